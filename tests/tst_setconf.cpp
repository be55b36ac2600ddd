// The settings dialog: picking colours, storing them on OK, and switching
// start-at-login on and off.
#include "About.h"
#include "ChildWin9.h"
#include "ColorSwatch.h"
#include "ColorValue.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Jotbin.h"
#include "Platform.h"
#include "SetConf.h"
#include "SettingsFiles.h"
#include "Shader.h"
#include "TrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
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

#include "TestFiles.h"

#include <memory>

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
    void untickAndTickAgain();
    void tickAndUntickBeforeOk();
    void existingCopyKept();
    void copyFailureIsReported();
    void entryQuoting();
    void clipFolderThenCancel();
    void cancelAfterEdits();
    void fixedFolderCannotBeCreated();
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
    std::unique_ptr<TJotbin1> m_window;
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
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"share"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(u"config"_s)));
    *AppGlobals = TGlobals();
    SetDefaultColors();
    AppGlobals->DataDir = app();
    AppGlobals->ClipDir = app() + u"/ClipBoards"_s;
    AppGlobals->HelpDir = app() + u"/HELP/"_s;
    m_messages.clear();
    m_colorAsked.clear();
    m_colorAnswer.reset();
    Dialogs::setFileAnswerForTesting({});
    TrayIcon::setAvailableForTesting(true);
    m_window = std::make_unique<TJotbin1>();
    Jotbin1 = m_window.get();
    m_dialog = std::make_unique<TSetConf1>();
    m_dialog->setExecutablePath(app() + u"/jotbin"_s);
}

void TestSetConf::cleanup()
{
    // Help viewers that a test opened.
    QList<TMDIChild9 *> viewers;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<TMDIChild9 *>(widget))
            viewers << viewer;
    }
    qDeleteAll(viewers);
    m_dialog.reset();
    Jotbin1 = nullptr;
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
    QCOMPARE(AppGlobals->StartupDir, m_dir.filePath(stored));
    QCOMPARE(readFile(m_dir.filePath(u"start/jotbin"_s)), QByteArray("the program"));
}

void TestSetConf::tickWithEmptyPath()
{
    open();
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    const QString startup = m_dir.filePath(u"config/autostart"_s);
    QCOMPARE(AppGlobals->StartupDir, startup);
    QVERIFY(AppGlobals->UseStartup);
    QCOMPARE(AppGlobals->DataDir, fixedFolder());
    QVERIFY(QFileInfo(fixedFolder()).isDir());
    // The colours go to the data folder in force after the switch.
    QVERIFY(QFile::exists(fixedFolder() + u"/Colors.Ini"_s));

    const QFileInfo copy(startup + u"/jotbin"_s);
    QVERIFY(copy.isFile());
    QVERIFY(copy.isExecutable());
    QCOMPARE(readFile(copy.filePath()), QByteArray("the program"));
    const QByteArray entry = readFile(startup + u"/jotbin.desktop"_s);
    QVERIFY(entry.contains("\nExec=" + QFile::encodeName(copy.filePath()) + "\n"));
    QVERIFY(m_messages.isEmpty());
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
    QCOMPARE(AppGlobals->DataDir, app());

    // Opened again and confirmed with the box still clear: no message.
    open();
    m_dialog->OKBtn1Click();
    QCOMPARE(m_messages.size(), 1);

    // Ticked again: the copy stays where it is at exit.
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
    QVERIFY(!QFile::exists(m_dir.filePath(u"start/jotbin"_s)));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!AppGlobals->RemoveFromStartup);
    QCOMPARE(AppGlobals->DataDir, app());
}

void TestSetConf::existingCopyKept()
{
    const QString start = m_dir.filePath(u"start"_s);
    QVERIFY(QDir().mkpath(start));
    writeFile(start + u"/jotbin"_s, "an older copy");
    AppGlobals->UseStartup = true;
    AppGlobals->StartupDir = start;
    open();
    m_dialog->OKBtn1Click();
    QCOMPARE(readFile(start + u"/jotbin"_s), QByteArray("an older copy"));
    // The entry that was missing is written all the same.
    QVERIFY(QFile::exists(start + u"/jotbin.desktop"_s));
    QCOMPARE(AppGlobals->DataDir, fixedFolder());
}

void TestSetConf::copyFailureIsReported()
{
    writeFile(m_dir.filePath(u"a file"_s), "not a folder");
    open();
    get<QLineEdit>("Text1")->setText(m_dir.filePath(u"a file/start"_s));
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(m_dir.filePath(u"a file/start"_s)), qPrintable(m_messages[0]));
    QVERIFY(AppGlobals->UseStartup);
    QVERIFY(!m_dialog->isVisible());
}

void TestSetConf::entryQuoting()
{
    const QString start = m_dir.filePath(u"my 100% start"_s);
    QString error;
    QVERIFY2(Platform::addToStartup(app() + u"/jotbin"_s, start, &error), qPrintable(error));
    const QByteArray entry = readFile(start + u"/jotbin.desktop"_s);
    const QByteArray quoted = "\"" + QFile::encodeName(start).replace("%", "%%") + "/jotbin\"";
    QVERIFY2(entry.contains("\nExec=" + quoted + "\n"), entry.constData());

    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QProcess validate;
    validate.start(validator, {start + u"/jotbin.desktop"_s});
    QVERIFY(validate.waitForFinished());
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    QCOMPARE(validate.readAllStandardOutput(), QByteArray());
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
    QCOMPARE(AppGlobals->ClipDir, m_dir.filePath(u"elsewhere"_s));
    QCOMPARE(get<QLineEdit>("Text2")->text(), m_dir.filePath(u"elsewhere"_s));
    get<QAbstractButton>("CancelBtn")->click();
    QCOMPARE(AppGlobals->ClipDir, m_dir.filePath(u"elsewhere"_s));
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

void TestSetConf::fixedFolderCannotBeCreated()
{
    writeFile(m_dir.filePath(u"share"_s), "a file where the data folder's parent must go");
    AppGlobals->StartupDir = m_dir.filePath(u"start"_s);
    open();
    get<ColorSwatch>("BText1")->setColor(255);
    get<QCheckBox>("CHKSTARTUP")->setChecked(true);
    m_dialog->OKBtn1Click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(u"Not a directory"_s), qPrintable(m_messages[0]));
    QVERIFY(m_dialog->isVisible());
    // Stored so far: the colours and the options; not applied, not saved.
    QCOMPARE(AppGlobals->MainColor, TColor(255));
    QVERIFY(AppGlobals->UseStartup);
    QCOMPARE(AppGlobals->DataDir, fixedFolder());
    QVERIFY(m_window->findChild<Shader *>(u"Frame1"_s)->FromColor != TColor(255));
    QVERIFY(!QFile::exists(app() + u"/Colors.Ini"_s));
}

void TestSetConf::help()
{
    open();
    get<QAbstractButton>("HelpBtn")->click();
    QCOMPARE(AppGlobals->HelpPage, app() + u"/HELP/setting_colors_and_options.htm"_s);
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
    // As the program makes them: the dialog belongs to the main window; the
    // About window and the help viewer stand on their own.
    m_dialog = std::make_unique<TSetConf1>(m_window.get());
    SetConf1 = m_dialog.get();
    TAbout1 about;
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
    SetConf1 = nullptr;
    if (QTest::currentTestFailed())
        return;
    emit m_window->trayIcon()->systemTrayIcon()->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(trayClicks.size(), 1);
}

QTEST_MAIN(TestSetConf)
#include "tst_setconf.moc"
