// Favorites mode: the switch between the two modes, the list on the user's
// favourites folder, going up, and opening what the list holds: web addresses
// at once, anything that could run a program only once the user agrees, and
// never something that is not a plain file.
#include "globals/Globals.h"
#include "jotbin/main/Favorites.h"
#include "jotbin/main/Pictures.h"
#include "tests/MainWindowUnderTest.h"
#include "widgets/Dialogs.h"
#include "widgets/ShellList.h"
#include "widgets/TrayIcon.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/TestFiles.h"
#include "tests/UrlCatcher.h"
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

class TestFavorites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void toggleStates();
    void upFromSubfolder();
    void keysEnterAndBackspace();
    void followsChangesInFolder();
    void opening_data();
    void opening();
    void longAddressQuestionFitsTheScreen();
    void notAPlainFile_data();
    void notAPlainFile();
    void namesShowAsTheyAre();
    void reshowInFavoritesMode();
    void withoutFavoritesFolder();

private:
    QString favorites() const { return m_home.filePath(u"Favorites"_s); }
    ShellList *list() const { return m_window->findChild<ShellList *>(u"PTShellList1"_s); }
    void showWindow();
    void waitForFolder(const QString &path);
    QVariantMap state() const;

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    std::unique_ptr<MainWindowUnderTest> m_window;
    UrlCatcher m_catcher;
    QStringList m_messages;
    QStringList m_questions;
    bool m_answer = false;
};

namespace {

// The address schemes the stand-in opener takes.
const char *const CaughtSchemes[] = {"https", "http", "ftp", "mailto", "file", "javascript", "smb"};

#ifdef Q_OS_UNIX
// Lets a reader blocked on a FIFO go after a while, by opening the FIFO for
// writing, so that a fault fails the test instead of hanging it.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo)
        : m_thread([this, path = QFile::encodeName(fifo)] {
              for (int tick = 0; !m_done; ++tick) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  if (tick < 100)
                      continue;
                  const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      m_released = true;
                      ::close(fd);
                  }
              }
          })
    {}
    ~FifoWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    bool released() const { return m_released; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};
#endif

} // namespace

void TestFavorites::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::setMessageSinkForTesting(
        [this](QMessageBox::Icon, const QString &, const QString &text) { m_messages << text; });
    Dialogs::setQuestionAnswerForTesting([this](const QString &, const QString &text) {
        m_questions << text;
        return m_answer;
    });
    for (const char *scheme : CaughtSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
    m_oldHome = qgetenv("HOME");
}

void TestFavorites::cleanupTestCase()
{
    for (const char *scheme : CaughtSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    Dialogs::setQuestionAnswerForTesting({});
    qputenv("HOME", m_oldHome);
}

void TestFavorites::init()
{
    QVERIFY(m_home.isValid());
    QDir(m_home.path()).removeRecursively();
    QVERIFY(QDir().mkpath(favorites() + u"/News/Deep"_s));
    QVERIFY(QDir().mkpath(m_home.filePath(u"app"_s)));
    writeFile(favorites() + u"/Example.url"_s,
              "[InternetShortcut]\r\nURL=https://example.org/a,b;c\r\n");
    writeFile(favorites() + u"/Link.desktop"_s,
              "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.net/\n");
    writeFile(favorites() + u"/Empty.url"_s, "[InternetShortcut]\r\n");
    writeFile(favorites() + u"/App.desktop"_s, "[Desktop Entry]\nType=Application\nExec=true\n");
    writeFile(favorites() + u"/notes.txt"_s, "notes");
    writeFile(favorites() + u"/News/Paper.url"_s, "[InternetShortcut]\nURL=https://paper.test/\n");
    useUserFolders(m_home.path());
    *AppGlobals = TGlobals();
    TrayIcon::setAvailableForTesting(true);
    m_catcher.opened.clear();
    m_messages.clear();
    m_questions.clear();
    m_answer = false;
    m_window = std::make_unique<MainWindowUnderTest>();
    m_window->setExecutablePath(m_home.filePath(u"app/jotbin"_s));
}

void TestFavorites::cleanup()
{
    m_window.reset();
    TrayIcon::setAvailableForTesting(std::nullopt);
}

void TestFavorites::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestFavorites::waitForFolder(const QString &path)
{
    QTRY_COMPARE(list()->Folder(), QDir::cleanPath(path));
    QFileSystemModel *model = list()->fileSystemModel();
    QTRY_VERIFY(model->rowCount(model->index(list()->Folder())) > 0 ||
                QDir(list()->Folder()).isEmpty());
}

QVariantMap TestFavorites::state() const
{
    const auto visible = [this](const char *name) {
        return m_window->findChild<QWidget *>(QString::fromLatin1(name))->isVisible();
    };
    const QImage down = ImageList1(10).pixmap(16).toImage();
    const QImage shown =
        m_window->findChild<QAbstractButton *>(u"TTpggleBtn"_s)->icon().pixmap(16).toImage();
    const QImage menuShown =
        m_window->findChild<QAction *>(u"mnuToggle1"_s)->icon().pixmap(16).toImage();
    return {
        {u"labels"_s, visible("Label1") && visible("Label2") && visible("Label6")},
        {u"anyLabel"_s, visible("Label1") || visible("Label2") || visible("Label3") ||
                            visible("Label4") || visible("Label5") || visible("Label6")},
        {u"fields"_s, visible("Edit1") && visible("Edit4") && visible("Memo1")},
        {u"list"_s, visible("PTShellList1")},
        {u"up"_s, m_window->findChild<QAbstractButton *>(u"TUpBtn"_s)->isEnabled()},
        {u"picture"_s, shown == down ? 10 : 11},
        {u"menuPicture"_s, menuShown == down ? 10 : 11},
        {u"favoritesMode"_s, m_window->FavoritesMode},
    };
}

void TestFavorites::toggleStates()
{
    showWindow();
    m_window->findChild<QLineEdit *>(u"Edit2"_s)->setText(u"kept"_s);
    const QVariantMap paste{{u"labels"_s, true},    {u"anyLabel"_s, true},      {u"fields"_s, true},
                            {u"list"_s, false},     {u"up"_s, false},           {u"picture"_s, 10},
                            {u"menuPicture"_s, 10}, {u"favoritesMode"_s, false}};
    const QVariantMap favoritesState{{u"labels"_s, false},   {u"anyLabel"_s, false},
                                     {u"fields"_s, false},   {u"list"_s, true},
                                     {u"up"_s, true},        {u"picture"_s, 11},
                                     {u"menuPicture"_s, 11}, {u"favoritesMode"_s, true}};

    QCOMPARE(state(), paste);
    m_window->findChild<QAbstractButton *>(u"TTpggleBtn"_s)->click();
    QCOMPARE(state(), favoritesState);
    QCOMPARE(list()->Folder(), favorites());
    m_window->findChild<QAction *>(u"mnuToggle1"_s)->trigger();
    QCOMPARE(state(), paste);
    QCOMPARE(m_window->findChild<QLineEdit *>(u"Edit2"_s)->text(), u"kept"_s);
}

void TestFavorites::upFromSubfolder()
{
    showWindow();
    m_window->mnuToggle1Click();
    list()->openItem(favorites() + u"/News"_s);
    QCOMPARE(list()->Folder(), favorites() + u"/News"_s);

    // Paste mode and back: the list stays where it was.
    m_window->mnuToggle1Click();
    m_window->mnuToggle1Click();
    QCOMPARE(list()->Folder(), favorites() + u"/News"_s);

    auto *up = m_window->findChild<QAbstractButton *>(u"TUpBtn"_s);
    up->click();
    QCOMPARE(list()->Folder(), favorites());
    up->click();
    QCOMPARE(list()->Folder(), m_home.path());

    // At the root, up does nothing.
    list()->setFolder(u"/"_s);
    up->click();
    QCOMPARE(list()->Folder(), u"/"_s);

    // Hidden, the list is not moved.
    list()->setFolder(favorites());
    m_window->mnuToggle1Click();
    m_window->TUpBtnClick();
    QCOMPARE(list()->Folder(), favorites());
}

void TestFavorites::keysEnterAndBackspace()
{
    showWindow();
    m_window->mnuToggle1Click();
    waitForFolder(favorites());
    QFileSystemModel *model = list()->fileSystemModel();
    list()->setFocus();
    list()->setCurrentIndex(model->index(favorites() + u"/News"_s));
    QTest::keyClick(list(), Qt::Key_Return);
    QCOMPARE(list()->Folder(), favorites() + u"/News"_s);
    QTest::keyClick(list(), Qt::Key_Backspace);
    QCOMPARE(list()->Folder(), favorites());
}

void TestFavorites::followsChangesInFolder()
{
    showWindow();
    m_window->mnuToggle1Click();
    waitForFolder(favorites());
    QFileSystemModel *model = list()->fileSystemModel();
    const QModelIndex root = model->index(favorites());
    const int before = model->rowCount(root);
    writeFile(favorites() + u"/New.url"_s, "[InternetShortcut]\nURL=https://new.test/\n");
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), before + 1, 10000);
}

void TestFavorites::opening_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("content"); // empty: the file init() made
    QTest::addColumn<bool>("answer");        // the user's answer, when asked
    QTest::addColumn<QString>("question");   // what the question shows; empty: none asked
    QTest::addColumn<QString>("opened");     // empty: nothing opened
    QTest::addColumn<QString>("message");    // part of the message; empty: none

    const auto url = [](const QByteArray &address) {
        return "[InternetShortcut]\r\nURL=" + address + "\r\n";
    };
    const QString path = u"<favorites>/"_s;
    // Web pages, FTP and mail open at once.
    QTest::newRow("https") << u"Example.url"_s << QByteArray() << false << QString()
                           << u"https://example.org/a,b;c"_s << QString();
    QTest::newRow("http") << u"Plain.url"_s << url("http://plain.test/") << false << QString()
                          << u"http://plain.test/"_s << QString();
    QTest::newRow("ftp") << u"Files.url"_s << url("ftp://ftp.test/pub/") << false << QString()
                         << u"ftp://ftp.test/pub/"_s << QString();
    QTest::newRow("mailto") << u"Mail.url"_s << url("mailto:someone@example.org") << false
                            << QString() << u"mailto:someone@example.org"_s << QString();
    QTest::newRow("mailto with what a person reads")
        << u"Note.url"_s << url("mailto:a@example.org?Subject=hi&body=text&cc=b@example.org")
        << false << QString() << u"mailto:a@example.org?Subject=hi&body=text&cc=b@example.org"_s
        << QString();
    QTest::newRow("mailto attaching a file, no")
        << u"Attach.url"_s << url("mailto:a@example.org?attach=/etc/passwd") << false
        << u"mailto:a@example.org?attach=/etc/passwd"_s << QString() << QString();
    QTest::newRow("scheme in capitals") << u"Loud.url"_s << url("HTTPS://example.org/") << false
                                        << QString() << u"https://example.org/"_s << QString();
    QTest::newRow(".desktop link") << u"Link.desktop"_s << QByteArray() << false << QString()
                                   << u"https://example.net/"_s << QString();
    // Any other address is shown in a question first; No opens nothing.
    QTest::newRow("file address, no") << u"Term.url"_s << url("file:///usr/bin/xterm") << false
                                      << u"file:///usr/bin/xterm"_s << QString() << QString();
    QTest::newRow("file address, yes")
        << u"Term.url"_s << url("file:///usr/bin/xterm") << true << u"file:///usr/bin/xterm"_s
        << u"file:///usr/bin/xterm"_s << QString();
    QTest::newRow("javascript, no") << u"Script.url"_s << url("javascript:alert(1)") << false
                                    << u"javascript:alert(1)"_s << QString() << QString();
    QTest::newRow("smb share, no") << u"Share.url"_s << url("smb://host/share/payload.sh") << false
                                   << u"smb://host/share/payload.sh"_s << QString() << QString();
    QTest::newRow("smb share, yes")
        << u"Share.url"_s << url("smb://host/share/payload.sh") << true
        << u"smb://host/share/payload.sh"_s << u"smb://host/share/payload.sh"_s << QString();
    // So is a file that is no favourite: a program entry, a script, a document.
    QTest::newRow("application entry, no") << u"App.desktop"_s << QByteArray() << false
                                           << path + u"App.desktop"_s << QString() << QString();
    QTest::newRow("application entry, yes")
        << u"App.desktop"_s << QByteArray() << true << path + u"App.desktop"_s
        << u"file:App.desktop"_s << QString();
    QTest::newRow("script, no") << u"payload.sh"_s << QByteArray("#!/bin/sh\nrm -rf ~\n") << false
                                << path + u"payload.sh"_s << QString() << QString();
    QTest::newRow("document, yes") << u"notes.txt"_s << QByteArray() << true
                                   << path + u"notes.txt"_s << u"file:notes.txt"_s << QString();
    // A name that turns round what follows it shows what it holds.
    QTest::newRow("script named right to left, no")
        << u"invoice\u202efdp.sh"_s << QByteArray("#!/bin/sh\n") << false
        << path + u"invoice<U+202E>fdp.sh"_s << QString() << QString();
    QTest::newRow("address with a zero-width space, no")
        << u"Hidden.url"_s << url("file:///usr/bin/\xe2\x80\x8bxterm") << false
        << u"file:///usr/bin/<U+200B>xterm"_s << QString() << QString();
    // Refused with a reason, nothing asked.
    QTest::newRow(".url without address")
        << u"Empty.url"_s << QByteArray() << false << QString() << QString() << u"no web address"_s;
    QTest::newRow("address over the limit")
        << u"Long.url"_s << url("https://long.test/" + QByteArray(70000, 'a')) << false << QString()
        << QString() << u"64 KiB"_s;
    QTest::newRow("no scheme") << u"Words.url"_s << url("just words") << false << QString()
                               << QString() << u"not a web address"_s;
}

void TestFavorites::longAddressQuestionFitsTheScreen()
{
    // The end of a long address is where it leads: it shows, the window fits
    // a 1280×800 screen, the whole address can be read in its box, and No is
    // what Enter presses.
    const QString address =
        u"file:///home/user/"_s + u"safe/"_s.repeated(3000) + u"../../../../usr/bin/xterm"_s;
    Dialogs::setQuestionAnswerForTesting({});
    const auto restore = qScopeGuard([this] {
        Dialogs::setQuestionAnswerForTesting([this](const QString &, const QString &text) {
            m_questions << text;
            return m_answer;
        });
    });
    QWidget parent;
    parent.resize(480, 340);
    parent.show();
    bool looked = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QRect screen = dialog->screen()->availableGeometry();
        QVERIFY2(dialog->frameGeometry().width() <= 1280 &&
                     dialog->frameGeometry().height() <= 800 && dialog->height() <= screen.height(),
                 qPrintable(u"%1×%2"_s.arg(dialog->width()).arg(dialog->height())));
        const QString question = dialog->findChild<QLabel *>(u"Question"_s)->text();
        QVERIFY2(question.contains(u"usr/bin/xterm"_s) && question.contains(u"file"_s),
                 qPrintable(question));
        QCOMPARE(dialog->findChild<QPlainTextEdit *>(u"Address"_s)->toPlainText(), address);
        looked = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(!Dialogs::askToOpen(&parent, u"Jotbin"_s, u"Open this address?"_s, address));
    QVERIFY(looked);
}

void TestFavorites::opening()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, content);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QString, opened);
    QFETCH(QString, message);

    const QString path = favorites() + u"/"_s + item;
    if (!content.isEmpty())
        writeFile(path, content);
    m_answer = answer;
    list()->setFolder(favorites());
    list()->openItem(path);

    if (question.isEmpty()) {
        QCOMPARE(m_questions, QStringList());
    } else {
        // A file of the favourites is shown by its path, as the system writes it.
        if (question.contains(u"<favorites>"_s))
            question = nativePath(question.replace(u"<favorites>"_s, favorites()));
        QCOMPARE(m_questions, QStringList{u"Open this address?\n\n"_s + question});
    }
    if (opened.isEmpty()) {
        QCOMPARE(m_catcher.opened, QList<QUrl>());
    } else {
        const QString expected =
            opened.startsWith(u"file:"_s) && !opened.startsWith(u"file://"_s)
                ? QUrl::fromLocalFile(favorites() + u"/"_s + opened.mid(5)).toString()
                : opened;
        QCOMPARE(m_catcher.opened.size(), 1);
        QCOMPARE(m_catcher.opened[0].toString(), expected);
    }
    if (message.isEmpty()) {
        QCOMPARE(m_messages, QStringList());
    } else {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(item) && m_messages[0].contains(message),
                 qPrintable(m_messages[0]));
    }
}

void TestFavorites::notAPlainFile_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("viaLink"); // a link of that name to the FIFO

    QTest::newRow("FIFO .url") << u"Stall.url"_s << false;
    QTest::newRow("FIFO .desktop") << u"Stall.desktop"_s << false;
    QTest::newRow("link to a FIFO .url") << u"Stall.url"_s << true;
    QTest::newRow("FIFO, no favourite") << u"stall.txt"_s << false;
}

void TestFavorites::notAPlainFile()
{
#ifndef Q_OS_UNIX
    QSKIP("Only Linux has FIFOs among the files of a folder.");
#else
    QFETCH(QString, item);
    QFETCH(bool, viaLink);

    const QString path = favorites() + u"/"_s + item;
    const QString fifo = viaLink ? m_home.filePath(u"fifo"_s) : path;
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    if (viaLink)
        QVERIFY(QFile::link(fifo, path));
    m_answer = true;

    FifoWatchdog watchdog(fifo);
    QCOMPARE(FavoriteAddress(path), QString());
    list()->openItem(path);
    QVERIFY2(!watchdog.released(), "reading the FIFO blocked");
    QCOMPARE(m_questions, QStringList());
    QCOMPARE(m_catcher.opened, QList<QUrl>());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(item) && m_messages[0].contains(u"not a regular file"_s),
             qPrintable(m_messages[0]));
#endif
}

// A name is shown as it is, never as markup: a favourite named like a link
// shows the link's text in its message, and a click on it opens nothing.
void TestFavorites::namesShowAsTheyAre()
{
#ifdef Q_OS_WIN
    QSKIP("a Windows file name holds no '<'");
#endif
    const QString name = u"<a href=file:%2Fusr%2Fbin%2Fxterm>Click here to repair.url"_s;
    const QString path = favorites() + u'/' + name;
    writeFile(path, "");
    Dialogs::setMessageSinkForTesting({});
    const auto restore = qScopeGuard([this] {
        Dialogs::setMessageSinkForTesting([this](QMessageBox::Icon, const QString &,
                                                 const QString &text) { m_messages << text; });
    });
    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
        QVERIFY(label);
        QVERIFY2(label->text().contains(name), qPrintable(label->text()));
        // Where the name starts, past its opening quote.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(30, label->fontMetrics().height() / 2));
        looked = true;
        box->accept();
    });
    list()->setFolder(favorites());
    list()->openItem(path);
    QVERIFY(looked);
    QCOMPARE(m_catcher.opened, QList<QUrl>());
}

void TestFavorites::reshowInFavoritesMode()
{
    showWindow();
    m_window->mnuToggle1Click();
    list()->openItem(favorites() + u"/News"_s);
    m_window->hide();
    m_window->LMDTrayIcon1Click();

    // Still the list, back on the favourites folder, but the flag is cleared.
    QVariantMap s = state();
    QCOMPARE(s[u"list"_s].toBool(), true);
    QCOMPARE(s[u"anyLabel"_s].toBool(), false);
    QCOMPARE(s[u"up"_s].toBool(), true);
    QCOMPARE(s[u"picture"_s].toInt(), 11);
    QCOMPARE(s[u"favoritesMode"_s].toBool(), false);
    QCOMPARE(list()->Folder(), favorites());

    // The first switch changes nothing that shows; the second goes to paste mode.
    m_window->mnuToggle1Click();
    s[u"favoritesMode"_s] = true;
    QCOMPARE(state(), s);
    m_window->mnuToggle1Click();
    QCOMPARE(state()[u"fields"_s].toBool(), true);
    QCOMPARE(state()[u"list"_s].toBool(), false);
}

void TestFavorites::withoutFavoritesFolder()
{
    QDir(favorites()).removeRecursively();
    showWindow();
#ifdef Q_OS_UNIX
    QCOMPARE(list()->Folder(), m_home.path()); // no desktop folder either: home
#endif
    QVERIFY(QDir(m_home.path()).mkdir(u"Desktop"_s));
    m_window->hide();
    m_window->show();
    QCOMPARE(list()->Folder(), m_home.filePath(u"Desktop"_s));
}

QTEST_MAIN(TestFavorites)
#include "tst_favorites.moc"
