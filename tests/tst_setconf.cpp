// The settings dialog: picking colours, storing them on OK, and switching
// start-at-login on and off.
#include "globals/Globals.h"
#include "globals/SettingsFiles.h"
#include "jotbin/about/About.h"
#include "jotbin/help/ChildWin9.h"
#include "jotbin/setconf/SetConf.h"
#include "platform/Platform.h"
#include "tests/MainWindowUnderTest.h"
#include "widgets/ColorSwatch.h"
#include "widgets/ColorValue.h"
#include "widgets/Dialogs.h"
#include "widgets/Shader.h"
#include "widgets/TrayIcon.h"
#include "widgets/WindowRole.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "tests/TestFiles.h"

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const char *const SwatchNames[12] = {nullptr,  "BText1", "BText2", "BText3", "BText4", "EText1",
                                     "EText2", "EText3", "TText1", "TText2", "TText3", "TText4"};
const QString RemoveMessage = u"You have choosen to Remove Jotbin from Start Up. You must remove "
                              u"Jotbin from your Start Up Folder by running the program - Remove "
                              u"Jotbin from System Start Up on the Jotbin Menu on the Windows "
                              u"Start Menu."_s;

} // namespace

class TestSetConf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void swatchPick_data();
    void swatchPick();
    void okStoresEverySlot();
    void startupDirTrailingSlash_data();
    void startupDirTrailingSlash();
    void tickWithEmptyPath();
    void tickRefusedForLinkAtEntry();
    void untickAndTickAgain();
    void tickAndUntickBeforeOk();
    void existingEntry_data();
    void existingEntry();
    void entryFailureIsReported();
    void entryStartsTheProgram_data();
    void entryStartsTheProgram();
    void launchPathKeepsTheCommand();
    void clipFolderThenCancel();
    void cancelAfterEdits();
    void tickKeepsTheDataFolder();
    void help();
    void helpBesideTheDialog();

private:
    template <typename T> T *get(const char *name) const
    {
        return m_dialog->findChild<T *>(QString::fromLatin1(name));
    }
    void open();
    QString app() const { return m_dir.filePath(u"app"_s); }
    QString fixedFolder() const { return m_dir.filePath(u"share/Jotbin2"_s); }

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowUnderTest> m_window;
    std::unique_ptr<TSetConf1> m_dialog;
    QStringList m_messages;
    QList<QColor> m_colorAsked;
    std::optional<QColor> m_colorAnswer;
};

void TestSetConf::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::setMessageSinkForTesting(
        [this](QMessageBox::Icon, const QString &title, const QString &text) {
            QCOMPARE(title, u"Jotbin"_s);
            m_messages << text;
        });
    Dialogs::setColorAnswerForTesting([this](const QColor &current) {
        m_colorAsked << current;
        return m_colorAnswer;
    });
}

void TestSetConf::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(app()));
    writeFile(app() + u"/jotbin"_s, "the program");
    useUserFolders(m_dir.path());
    *AppGlobals = TGlobals();
    SetDefaultColors(*AppGlobals);
    AppGlobals->DataDir = nativePath(app());
    AppGlobals->ClipDir = nativePath(app() + u"/ClipBoards"_s);
    AppGlobals->HelpDir = nativePath(app() + u"/HELP/"_s);
    m_messages.clear();
    m_colorAsked.clear();
    m_colorAnswer.reset();
    Dialogs::setFileAnswerForTesting({});
    TrayIcon::setAvailableForTesting(true);
    m_window = std::make_unique<MainWindowUnderTest>();
    m_dialog = std::make_unique<TSetConf1>(m_window->settings());
    QObject::connect(m_dialog.get(), &TSetConf1::helpRequested, m_window.get(),
                     &TJotbin1::ShowHelpPage);
    m_dialog->setExecutablePath(app() + u"/jotbin"_s);
}

void TestSetConf::cleanup()
{
    m_dialog.reset();
    m_window.reset();
    TrayIcon::setAvailableForTesting(std::nullopt);
}

void TestSetConf::open()
{
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestSetConf::swatchPick_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("confirm");
    for (int n = 1; n <= 11; n += 5) {
        QTest::addRow("%s confirmed", SwatchNames[n]) << n << true;
        QTest::addRow("%s cancelled", SwatchNames[n]) << n << false;
    }
}

void TestSetConf::swatchPick()
{
    QFETCH(int, n);
    QFETCH(bool, confirm);

    AppGlobals->ListTextColor = 0x123456;
    open();
    auto *swatch = get<ColorSwatch>(SwatchNames[n]);
    const TColor before = swatch->color();
    if (confirm)
        m_colorAnswer = QColor(10, 20, 30);
    QTest::mouseDClick(swatch, Qt::LeftButton);
    // The colour dialog starts from the swatch's own colour.
    QCOMPARE(m_colorAsked, QList<QColor>{ToQColor(before)});
    QCOMPARE(swatch->color(), confirm ? TColor(0x1E140A) : before);
    // Nothing is stored before OK.
    QCOMPARE(AppGlobals->MainColor, TColor(-16777211));
    QCOMPARE(AppGlobals->ListTextColor, TColor(0x123456));
}

void TestSetConf::okStoresEverySlot()
{
    // An About window open meanwhile follows the new colours too.
    TAbout1 about(m_window->settings());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    open();
    // Swatch n gets colour n, a different one for each.
    for (int n = 1; n <= 11; ++n)
        get<ColorSwatch>(SwatchNames[n])->setColor(n);
    get<QCheckBox>("CHKBOLD")->setChecked(true);
    get<QAbstractButton>("OKBtn1")->click();
    QVERIFY(!m_dialog->isVisible());

    const TGlobals &g = *AppGlobals;
    QCOMPARE((QList<TColor>{g.MainColor, g.ToolbarColor, g.ButtonColor, g.ListColor, g.MainColorTo,
                            g.ToolbarColorTo, g.ButtonColorTo, g.MainTextColor, g.ToolbarTextColor,
                            g.ButtonTextColor, g.ListTextColor}),
             (QList<TColor>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QVERIFY(g.BoldText);
    // Applied to the main window and written to the colours file.
    QCOMPARE(m_window->findChild<Shader *>(u"Frame1"_s)->FromColor, TColor(1));
    QCOMPARE(about.palette().color(QPalette::Window), ToQColor(1));
    QCOMPARE(readFile(app() + u"/Colors.Ini"_s),
             QByteArray("1\r\n5\r\n8\r\n2\r\n6\r\n9\r\n3\r\n7\r\n10\r\n4\r\n11\r\n"));
}

void TestSetConf::startupDirTrailingSlash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one") << u"start/"_s << u"start"_s;
    QTest::newRow("two") << u"start//"_s << u"start/"_s;
    QTest::newRow("none") << u"start"_s << u"start"_s;
}

void TestSetConf::startupDirTrailingSlash()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    open();
    get<QLineEdit>("Text1")->setText(m_dir.filePath(typed));
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QCOMPARE(AppGlobals->StartupDir, nativePath(m_dir.filePath(stored)));
    QVERIFY(QFile::exists(m_dir.filePath(u"start/"_s) + Platform::startupEntryFileName()));
}

void TestSetConf::tickWithEmptyPath()
{
    open();
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    const QString startup = m_dir.filePath(u"config/autostart"_s);
    QCOMPARE(AppGlobals->StartupDir, nativePath(startup));
    QVERIFY(AppGlobals->UseStartup);
    // The entry starts this very program; nothing is copied, and the data
    // stays where it is.
    QCOMPARE(AppGlobals->DataDir, nativePath(app()));
    QVERIFY(QFile::exists(app() + u"/Colors.Ini"_s));
    QVERIFY(!QFile::exists(startup + u"/"_s + Platform::executableFileName()));
    QVERIFY(QFile::exists(startup + u"/"_s + Platform::startupEntryFileName()));
    QVERIFY(m_messages.isEmpty());
#ifdef Q_OS_UNIX
    const QByteArray entry = readFile(startup + u"/jotbin.desktop"_s);
    const QByteArray program = QFile::encodeName(app() + u"/jotbin"_s);
    QVERIFY2(entry.contains("\nExec=" + program + "\n") &&
                 entry.contains("\nTryExec=" + program + "\n"),
             entry.constData());
#endif
}

void TestSetConf::tickRefusedForLinkAtEntry()
{
#ifndef Q_OS_UNIX
    QSKIP("Symbolic links take a right that Windows accounts lack; Wine makes none.");
#endif
    // Someone's link where the entry goes: nothing is written through it,
    // start at login stays off, and the message says why.
    const QString startup = m_dir.filePath(u"config/autostart"_s);
    QVERIFY(QDir().mkpath(startup));
    const QString victim = m_dir.filePath(u"victim"_s);
    writeFile(victim, "precious");
    QVERIFY(QFile::link(victim, startup + u"/jotbin.desktop"_s));
    open();
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QCOMPARE(readFile(victim), QByteArray("precious"));
    QVERIFY(QFileInfo(startup + u"/jotbin.desktop"_s).isSymLink());
    QVERIFY(!AppGlobals->UseStartup);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(u"symbolic link"_s), qPrintable(m_messages[0]));
}

void TestSetConf::untickAndTickAgain()
{
    AppGlobals->UseStartup = true;
    AppGlobals->StartupDir = m_dir.filePath(u"start"_s);
    open();
    get<QCheckBox>("CHKSTARTUP")->setChecked(false);
    m_dialog->OKBtn1Click();
    QCOMPARE(m_messages, QStringList{RemoveMessage});
    QVERIFY(AppGlobals->RemoveFromStartup);
    QCOMPARE(AppGlobals->DataDir, nativePath(app()));

    // Opened again and confirmed with the box still clear: no message.
    open();
    m_dialog->OKBtn1Click();
    QCOMPARE(m_messages.size(), 1);

    // Ticked again: the entry stays where it is at exit.
    open();
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QVERIFY(!AppGlobals->RemoveFromStartup);
    QCOMPARE(m_messages.size(), 1);
}

void TestSetConf::tickAndUntickBeforeOk()
{
    AppGlobals->StartupDir = m_dir.filePath(u"start"_s);
    open();
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    get<QCheckBox>("CHKSTARTUP")->setChecked(false);
    m_dialog->OKBtn1Click();
    QVERIFY(!QFile::exists(m_dir.filePath(u"start/jotbin.desktop"_s)));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!AppGlobals->RemoveFromStartup);
    QCOMPARE(AppGlobals->DataDir, nativePath(app()));
}

void TestSetConf::existingEntry_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("rewritten");
    const QByteArray ours = Platform::startupEntry(m_dir.filePath(u"app/jotbin"_s));
    QTest::newRow("starts this program") << ours << false;
    QTest::newRow("starts it, with the user's own line") << ours + "X-GNOME-Autostart-Delay=5\n"
                                                         << false;
    QTest::newRow("an earlier version's copy")
        << QByteArray("[Desktop Entry]\nType=Application\nName=Jotbin\nExec=") +
               QFile::encodeName(m_dir.filePath(u"start/jotbin"_s)) + "\n"
        << true;
    QTest::newRow("a build moved away")
        << Platform::startupEntry(m_dir.filePath(u"gone/jotbin"_s)) << true;
}

void TestSetConf::existingEntry()
{
#ifndef Q_OS_UNIX
    QSKIP("The entries compared are desktop files; wine.sh reads the Windows shortcut.");
#endif
    QFETCH(QByteArray, before);
    QFETCH(bool, rewritten);
    const QString start = m_dir.filePath(u"start"_s);
    const QString entry = start + u"/jotbin.desktop"_s;
    QVERIFY(QDir().mkpath(start));
    writeFile(entry, before);
    struct stat old = {};
    QCOMPARE(::stat(QFile::encodeName(entry).constData(), &old), 0);
    writeFile(start + u"/jotbin"_s, "an older copy");
    AppGlobals->UseStartup = true;
    AppGlobals->StartupDir = start;
    open();
    m_dialog->OKBtn1Click();
    struct stat now = {};
    QCOMPARE(::stat(QFile::encodeName(entry).constData(), &now), 0);
    // Left alone means not even written again.
    QCOMPARE(now.st_ino != old.st_ino, rewritten);
    QCOMPARE(readFile(entry), rewritten ? Platform::startupEntry(app() + u"/jotbin"_s) : before);
    // An earlier version's copy is the remover's to delete.
    QCOMPARE(readFile(start + u"/jotbin"_s), QByteArray("an older copy"));
    QCOMPARE(AppGlobals->DataDir, nativePath(app()));
}

void TestSetConf::entryFailureIsReported()
{
    writeFile(m_dir.filePath(u"a file"_s), "not a folder");
    open();
    get<QLineEdit>("Text1")->setText(m_dir.filePath(u"a file/start"_s));
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(nativePath(m_dir.filePath(u"a file/start"_s))),
             qPrintable(m_messages[0]));
    // Nothing starts at login, so "on" is not recorded.
    QVERIFY(!AppGlobals->UseStartup);
    QVERIFY(!m_dialog->isVisible());
#ifdef Q_OS_UNIX

    // A program whose path holds a percent sign cannot be started by the
    // desktop: refused, and nothing is written.
    m_messages.clear();
    const QString odd = m_dir.filePath(u"100% portable/jotbin"_s);
    m_dialog->setExecutablePath(odd);
    open();
    get<QLineEdit>("Text1")->setText(m_dir.filePath(u"start"_s));
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(odd) && m_messages[0].contains(u"%"_s),
             qPrintable(m_messages[0]));
    QVERIFY(!QFile::exists(m_dir.filePath(u"start/jotbin.desktop"_s)));
    QVERIFY(!AppGlobals->UseStartup);
#endif
}

void TestSetConf::entryStartsTheProgram_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << u"plain"_s;
    QTest::newRow("blanks") << u"my  programs"_s;
    QTest::newRow("quotes") << u"it's \"here\""_s;
    QTest::newRow("dollar") << u"$HOME and ${x}"_s;
    QTest::newRow("backtick") << u"`true` $(false)"_s;
    QTest::newRow("backslash") << u"back\\slash\\\\two"_s;
    QTest::newRow("non-ASCII") << u"Программы é 日本"_s;
    QTest::newRow("shell signs") << u"a;b&c|d<e>f*?~#"_s;
}

void TestSetConf::entryStartsTheProgram()
{
    // The entry is read by two tools that must agree: the validator, and
    // GLib's launcher, which starts the entries at login on GNOME.
    QFETCH(QString, folder);
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    const QString gio = QStandardPaths::findExecutable(u"gio"_s);
    if (validator.isEmpty() || gio.isEmpty())
        QSKIP("desktop-file-validate or gio is not installed");

    // A stand-in program that notes the path it was started by.
    const QString notes = m_dir.filePath(u"started"_s);
    const QString program = m_dir.filePath(folder + u"/jotbin"_s);
    QVERIFY(QDir().mkpath(m_dir.filePath(folder)));
    writeFile(program, "#!/bin/sh\nprintf '%s' \"$0\" > '" + QFile::encodeName(notes) + "'\n");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
    const QString start = m_dir.filePath(u"start"_s);
    QString error;
    QVERIFY2(Platform::addToStartup(program, start, &error), qPrintable(error));
    const QString entry = start + u"/jotbin.desktop"_s;

    QProcess validate;
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished());
    QVERIFY2(validate.exitCode() == 0 && validate.readAllStandardOutput().isEmpty(),
             readFile(entry).constData());

    QProcess launch;
    launch.start(gio, {u"launch"_s, entry});
    QVERIFY(launch.waitForFinished());
    QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
    QTRY_COMPARE(QString::fromUtf8(readFile(notes)), program);
}

void TestSetConf::launchPathKeepsTheCommand()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows starts the program itself: there is no link on the PATH to keep.");
#endif
    // Installed, the program lies in a folder of its own and is started by a
    // link on the PATH: the entry names the link, so an upgrade reaches it.
    const QString program = m_dir.filePath(u"lib/jotbin/jotbin"_s);
    const QString link = m_dir.filePath(u"bin/jotbin"_s);
    QVERIFY(QDir().mkpath(m_dir.filePath(u"lib/jotbin"_s)));
    QVERIFY(QDir().mkpath(m_dir.filePath(u"bin"_s)));
    writeFile(program, "#!/bin/sh\n");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
    QVERIFY(QFile::link(program, link));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir.filePath(u"bin"_s)) + ":" + path);
    const QString byName = Platform::launchPath(program, u"jotbin"_s);
    qputenv("PATH", path);
    QCOMPARE(byName, link);
    QCOMPARE(Platform::launchPath(program, link), link);
    // A command that leads elsewhere, or none: the program itself.
    QCOMPARE(Platform::launchPath(program, u"/bin/sh"_s), program);
    QCOMPARE(Platform::launchPath(program, QString()), program);
}

void TestSetConf::clipFolderThenCancel()
{
    open();
    Dialogs::setFileAnswerForTesting([this](const Dialogs::FileRequest &request) {
        [&] {
            QCOMPARE(request.folder, AppGlobals->ClipDir);
            QCOMPARE(request.filter, u"Clipboard Files (*.cpb)"_s);
        }();
        return std::optional<QString>(m_dir.filePath(u"elsewhere/list.cpb"_s));
    });
    QTest::mouseDClick(get<QLineEdit>("Text2"), Qt::LeftButton);
    QCOMPARE(AppGlobals->ClipDir, nativePath(m_dir.filePath(u"elsewhere"_s)));
    QCOMPARE(get<QLineEdit>("Text2")->text(), nativePath(m_dir.filePath(u"elsewhere"_s)));
    get<QAbstractButton>("CancelBtn")->click();
    QCOMPARE(AppGlobals->ClipDir, nativePath(m_dir.filePath(u"elsewhere"_s)));
}

void TestSetConf::cancelAfterEdits()
{
    const TGlobals before = *AppGlobals;
    open();
    get<ColorSwatch>("BText2")->setColor(255);
    get<QCheckBox>("CHKBOLD")->setChecked(true);
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    get<QLineEdit>("Text1")->setText(u"/somewhere"_s);
    get<QAbstractButton>("CancelBtn")->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(ColorsLines(*AppGlobals), ColorsLines(before));
    QCOMPARE(AppGlobals->BoldText, before.BoldText);
    QCOMPARE(AppGlobals->UseStartup, before.UseStartup);
    QCOMPARE(AppGlobals->StartupDir, before.StartupDir);
    QVERIFY(!QFile::exists(app() + u"/Colors.Ini"_s));

    // Shown again, the dialog shows what is stored.
    open();
    QCOMPARE(get<ColorSwatch>("BText2")->color(), before.ToolbarColor);
    QVERIFY(!get<QCheckBox>("CHKBOLD")->isChecked());
    QCOMPARE(get<QLineEdit>("Text1")->text(), QString());
}

void TestSetConf::tickKeepsTheDataFolder()
{
    // Even where the fixed data folder cannot be made: the program keeps its
    // data beside itself whether it starts at login or not.
    writeFile(m_dir.filePath(u"share"_s), "a file where the fixed folder's parent would go");
    AppGlobals->StartupDir = m_dir.filePath(u"start"_s);
    open();
    get<ColorSwatch>("BText1")->setColor(255);
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(AppGlobals->DataDir, nativePath(app()));
    QVERIFY(AppGlobals->UseStartup);
    QCOMPARE(m_window->findChild<Shader *>(u"Frame1"_s)->FromColor, TColor(255));
    QVERIFY(QFile::exists(app() + u"/Colors.Ini"_s));
}

void TestSetConf::help()
{
    open();
    get<QAbstractButton>("HelpBtn")->click();
    QCOMPARE(AppGlobals->HelpPage, nativePath(app() + u"/HELP/setting_colors_and_options.htm"_s));
}

namespace {

// A click and keys as the window system delivers them, through the top-level
// window: a window that a modal dialog blocks never sees them.
void clickThroughWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(top, widget->rect().center()));
}

void typeThroughWindow(QWidget *top, const QByteArray &keys)
{
    for (char c : keys)
        QTest::keyClick(top->windowHandle(), c);
    QTest::keyClick(top->windowHandle(), Qt::Key_Return);
}

} // namespace

void TestSetConf::helpBesideTheDialog()
{
    // As the program makes them: the dialog is tied to the main window; the
    // About window and the help viewer stand on their own.
    m_dialog = std::make_unique<TSetConf1>(m_window->settings());
    TieToWindow(m_dialog.get(), m_window.get());
    QObject::connect(m_dialog.get(), &TSetConf1::helpRequested, m_window.get(),
                     &TJotbin1::ShowHelpPage);
    QObject::connect(m_window.get(), &TJotbin1::settingsRequested, m_dialog.get(), &QDialog::exec);
    TAbout1 about(m_window->settings());
    QObject::connect(&about, &TAbout1::helpRequested, m_window.get(), &TJotbin1::ShowHelpPage);
    m_window->show();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *mainHelp = m_window->findChild<QAbstractButton *>(u"THelpBtn"_s);
    QSignalSpy trayClicks(m_window->trayIcon(), &TrayIcon::clicked);
    TMDIChild9 *viewer = nullptr;

    QTimer::singleShot(0, this, [&] {
        const auto close = qScopeGuard([this] { m_dialog->reject(); });
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        QCOMPARE(QApplication::activeModalWidget(), m_dialog.get());

        clickThroughWindow(get<QAbstractButton>("HelpBtn"));
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<TMDIChild9 *>(widget))
                viewer = found;
        }
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        clickThroughWindow(viewer->findChild<QAbstractButton *>(u"TFindBtn"_s));
        QVERIFY(viewer->SearchShown);
        typeThroughWindow(viewer, "sav");
        auto *box = viewer->findChild<QComboBox *>(u"CMBINDEX"_s);
        QCOMPARE(box->currentText(), u"sav"_s);
        QCOMPARE(box->count(), 1);
        QCOMPARE(viewer->findChild<QListWidget *>(u"ListBox1"_s)->currentRow(), 3);

        clickThroughWindow(about.findChild<QAbstractButton *>(u"HelpBtn"_s));
        QCOMPARE(AppGlobals->HelpPage, AppGlobals->HelpDir + u"about_jotbin.htm"_s);

        // The main window stays out of reach, the tray icon included.
        clickThroughWindow(mainHelp);
        emit m_window->trayIcon()->systemTrayIcon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(AppGlobals->HelpPage, AppGlobals->HelpDir + u"about_jotbin.htm"_s);
        QCOMPARE(trayClicks.size(), 0);
    });
    m_window->SetOptions1Click();
    if (QTest::currentTestFailed())
        return;
    emit m_window->trayIcon()->systemTrayIcon()->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(trayClicks.size(), 1);
}

QTEST_MAIN(TestSetConf)
#include "tst_setconf.moc"
