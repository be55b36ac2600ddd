// The remover: its data folder, what OK deletes and how Options.ini is
// rewritten, and the folders it refuses.
#include "globals/Globals.h"
#include "platform/Platform.h"
#include "unjot/RemoveStartUp.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/TestFiles.h"

#ifdef Q_OS_UNIX
#include "tests/LinuxFiles.h"

#include <unistd.h>
#endif

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the remover's window through real files in a temporary folder and checks what is left on
// disk. Before each test init() lays out a start-up folder, a tools folder and a fixed folder; the
// test changes what it needs and calls run(), which shows the window, answers its folder dialog
// through a hook and presses OK. The test then compares files, the global StartupCopyPath and the
// collected messages. AppGlobals, StartupCopyPath and the dialog hook outlive a test, so init()
// and cleanup() reset them.
const QByteArray Options("120\r\n90\r\n400\r\n600\r\n/c/last.cpb\r\n/s\r\n/c\r\n/h/\r\nTRUE\r\n");

} // namespace

class TestUnjot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dataFolder_data();
    void dataFolder();
    void removesCopyAndEntry();
    void entryAloneIsRemoved();
    void nothingToRemoveIsSaid();
    void missingOptionsWrittenNew();
    void damagedOptionsLeftAlone();
    void deletionFailing();
    void folderOutsideRefused();
    void subfolderAccepted();
    void cancelledDialog();
    void linksAtDeletion_data();
    void linksAtDeletion();
    void runningCopyIsKept_data();
    void runningCopyIsKept();

private:
    // An answer of nullopt stands for a cancelled dialog. beforeOk runs when the folder has been
    // chosen and the label checked, just before OK, so a test can change the files in between.
    void run(const QList<std::optional<QString>> &answers,
             const std::function<void()> &beforeOk = {});
    QString startup() const { return m_dir.filePath(u"config/autostart"_s); }
    QString fixed() const { return m_dir.filePath(u"share/Jotbin2"_s); }
    QString tools() const { return m_dir.filePath(u"tools"_s); }
    QString options() const { return tools() + u"/Options.ini"_s; }
    // The program copy an earlier version left, and today's entry, in a folder.
    static QString copyIn(const QString &folder)
    {
        return folder + u'/' + Platform::executableFileName();
    }
    static QString entryIn(const QString &folder)
    {
        return folder + u'/' + Platform::startupEntryFileName();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TUnjotUp1> m_window;
    QStringList m_messages;
    // The path the window is told it runs from, which decides the data folder. No file is made
    // there.
    QString m_executable;
};

void TestUnjot::initTestCase()
{
    QApplication::setApplicationName(u"Remove Jotbin from Startup Folder"_s);
    Dialogs::setMessageSinkForTesting(
        [this](QMessageBox::Icon, const QString &, const QString &text) { m_messages << text; });
}

void TestUnjot::init()
{
    // This removes m_dir itself as well; the mkpath calls below make it again. It needs a start-up
    // folder that is no longer immutable, which cleanup() sees to.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(startup()));
    QVERIFY(QDir().mkpath(fixed()));
    QVERIFY(QDir().mkpath(tools()));
    useUserFolders(m_dir.path());
    writeFile(copyIn(startup()), "the copy");
    writeFile(entryIn(startup()), "[Desktop Entry]\n");
    // A Jotbin beside the remover, and a fixed folder that an earlier
    // version made.
    writeFile(tools() + u"/Options.ini"_s, Options);
    // Both files start with the same bytes, so a test can tell the one that was left alone by
    // comparing it with Options.
    writeFile(fixed() + u"/Options.ini"_s, Options);
    m_executable = tools() + u'/' + Platform::removerFileName();
    *AppGlobals = TGlobals();
    StartupCopyPath.clear();
    m_messages.clear();
}

void TestUnjot::cleanup()
{
    // The window goes first, while the dialog hook is still in place.
    m_window.reset();
    Dialogs::setFileAnswerForTesting({});
#ifdef Q_OS_UNIX
    // A start-up folder left immutable would keep init() from emptying m_dir for the next test,
    // and the temporary folder from being deleted at the end.
    setImmutable(startup(), false);
#endif
}

// Shows the window, answering the folder dialog in turn, and presses OK.
void TestUnjot::run(const QList<std::optional<QString>> &answers,
                    const std::function<void()> &beforeOk)
{
    // The hook stays installed after run() returns, until cleanup() or the next run(), so it
    // shares ownership of the list instead of referring to a local one.
    auto remaining = std::make_shared<QList<std::optional<QString>>>(answers);
    Dialogs::setFileAnswerForTesting([this, remaining](const Dialogs::FileRequest &request) {
        // The check macros return without a value when they fail, which a function returning an
        // answer cannot do. The inner lambda takes that return: the failure is recorded and the
        // dialog still gets its answer.
        [&] {
            QVERIFY(request.directory);
            QCOMPARE(request.title, u"Click on StartUp Folder"_s);
            QCOMPARE(request.folder, nativePath(startup()));
        }();
        // When the answers are used up the dialog counts as cancelled, so a window that keeps
        // asking comes to an end.
        return remaining->isEmpty() ? std::nullopt : remaining->takeFirst();
    });
    m_window = std::make_unique<TUnjotUp1>(*AppGlobals);
    // The label is compared right after the window shows, so the hook and this path have to be set
    // before show().
    m_window->setExecutablePath(m_executable);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *label = m_window->findChild<QLabel *>(u"Label2"_s);
    // The label names the start-up entry beside the copy, not the copy: on Linux, a
    // StartupCopyPath ending in autostart/jotbin gives a label ending in autostart/jotbin.desktop.
    // With no folder accepted both are empty.
    QCOMPARE(label->text(), StartupCopyPath.isEmpty()
                                ? QString()
                                : nativePath(QFileInfo(StartupCopyPath).path() + u'/' +
                                             Platform::startupEntryFileName()));
    QCOMPARE(label->height(), 85);
    QCOMPARE(label->width(), m_window->width() - 80);
    if (beforeOk)
        beforeOk();
    m_window->OKBtnClick();
    // The window closes whatever came of OK, also after a failed deletion or a cancelled dialog. A
    // check that fails in run() ends run() alone; the calling test goes on, but counts as failed.
    QVERIFY(!m_window->isVisible());
}

void TestUnjot::dataFolder_data()
{
    QTest::addColumn<bool>("installed"); // in a folder the user cannot write to
    QTest::addColumn<bool>("fixedExists");
    QTest::newRow("portable, with an earlier version's fixed folder") << false << true;
    QTest::newRow("portable, no fixed folder") << false << false;
    QTest::newRow("installed") << true << true;
}

void TestUnjot::dataFolder()
{
    // The Options.ini of the Jotbin beside the remover, by Jotbin's own rule.
    QFETCH(bool, installed);
    QFETCH(bool, fixedExists);
    if (!fixedExists)
        QDir(fixed()).removeRecursively();
    // This folder is never made, so nothing can be written in it, not even by root, who would pass
    // permission bits.
    if (installed)
        m_executable = m_dir.filePath(u"not writable/"_s) + Platform::removerFileName();
    run({startup()});
    const QString used = installed ? fixed() : tools();
    QCOMPARE(AppGlobals->DataDir, nativePath(used));
    QVERIFY(readFile(used + u"/Options.ini"_s).endsWith("\r\nFALSE\r\n"));
    // A portable Jotbin's options are those beside it; the fixed folder's file must keep its bytes
    // even though it exists.
    if (fixedExists && !installed)
        QCOMPARE(readFile(fixed() + u"/Options.ini"_s), Options);
    // The remover creates no folder.
    QCOMPARE(QFileInfo::exists(fixed()), fixedExists);
}

void TestUnjot::removesCopyAndEntry()
{
    run({startup()});
    QCOMPARE(StartupCopyPath, nativePath(copyIn(startup())));
    QVERIFY(!QFile::exists(copyIn(startup())));
    QVERIFY(!QFile::exists(entryIn(startup())));
    QByteArray expected = Options;
    // TRUE stands once in Options, on the last line, so the eight lines before it are expected
    // back byte for byte.
    expected.replace("TRUE\r\n", "FALSE\r\n");
    QCOMPARE(readFile(options()), expected);
    QVERIFY(m_messages.isEmpty());
}

void TestUnjot::entryAloneIsRemoved()
{
    // Today's start at login is the entry alone; its program may be gone too.
    QFile::remove(copyIn(startup()));
    // TryExec and Exec name a program that does not exist: the entry has to go without its program
    // being found.
    writeFile(entryIn(startup()),
              "[Desktop Entry]\nType=Application\nName=Jotbin\nTryExec=/gone/jotbin\n"
              "Exec=/gone/jotbin\n");
    run({startup()});
    QVERIFY(!QFile::exists(entryIn(startup())));
    QVERIFY(readFile(options()).endsWith("\r\nFALSE\r\n"));
    QVERIFY(m_messages.isEmpty());
}

void TestUnjot::nothingToRemoveIsSaid()
{
    QFile::remove(copyIn(startup()));
    QFile::remove(entryIn(startup()));
    run({startup()});
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(nativePath(startup())), qPrintable(m_messages[0]));
    // The option is turned off although there was nothing to delete, since nothing starts at login
    // any more.
    QVERIFY(readFile(options()).endsWith("\r\nFALSE\r\n"));
}

void TestUnjot::missingOptionsWrittenNew()
{
    QFile::remove(options());
    run({startup()});
    QVERIFY(!QFile::exists(copyIn(startup())));
    // Nine lines as in Options: four zeros, four empty texts and the start-up flag.
    QCOMPARE(readFile(options()), QByteArray("0\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\nFALSE\r\n"));
}

void TestUnjot::damagedOptionsLeftAlone()
{
    QByteArray damaged = Options;
    // The third line is no longer a number. The copy is still deleted, but the file keeps its
    // bytes, TRUE included, rather than being replaced by defaults.
    damaged.replace("400", "four hundred");
    writeFile(options(), damaged);
    run({startup()});
    QVERIFY(!QFile::exists(copyIn(startup())));
    QCOMPARE(readFile(options()), damaged);
}

void TestUnjot::deletionFailing()
{
#ifndef Q_OS_UNIX
    QSKIP("The folder is made immutable with Linux's flag.");
#else
    if (::geteuid() != 0)
        QSKIP("the folder is made immutable as root");
    if (!setImmutable(startup(), true))
        QSKIP("this file system has no immutable flag");
    run({startup()});
    // Cleared before the checks, as a failed one would leave the test at once.
    setImmutable(startup(), false);
    QVERIFY(QFile::exists(copyIn(startup())));
    // The copy is still there to start at login, so the option has to stay TRUE.
    QCOMPARE(readFile(options()), Options);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(startup()) && m_messages[0].contains(u"jotbin"_s),
             qPrintable(m_messages[0]));
#endif
}

void TestUnjot::folderOutsideRefused()
{
    const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    writeFile(copyIn(elsewhere), "someone else's program");
    // Refused with a word each time, the dialog asks again; then the user
    // gives up.
    run({elsewhere, m_dir.path(), std::nullopt});
    QCOMPARE(StartupCopyPath, QString());
    QVERIFY(QFile::exists(copyIn(elsewhere)));
    QVERIFY(QFile::exists(copyIn(startup())));
    QCOMPARE(readFile(options()), Options);
    QCOMPARE(m_messages.size(), 2);
    QVERIFY2(m_messages[0].contains(nativePath(elsewhere)) &&
                 m_messages[0].contains(nativePath(startup())),
             qPrintable(m_messages[0]));
}

void TestUnjot::subfolderAccepted()
{
    QVERIFY(QDir().mkpath(startup() + u"/sub"_s));
    writeFile(copyIn(startup() + u"/sub"_s), "a copy below");
    run({startup() + u"/sub"_s});
    QCOMPARE(StartupCopyPath, nativePath(copyIn(startup() + u"/sub"_s)));
    QVERIFY(!QFile::exists(copyIn(startup() + u"/sub"_s)));
    // Only the chosen folder is cleared; the copy in the folder above it stays.
    QVERIFY(QFile::exists(copyIn(startup())));
}

void TestUnjot::cancelledDialog()
{
    // run() presses OK here too, and with no folder chosen that deletes nothing and leaves the
    // options alone.
    run({std::nullopt});
    QCOMPARE(StartupCopyPath, QString());
    QVERIFY(QFile::exists(copyIn(startup())));
    QCOMPARE(readFile(options()), Options);
}

void TestUnjot::linksAtDeletion_data()
{
    QTest::addColumn<QString>("link"); // what becomes a link to another folder's files
    QTest::addColumn<bool>("removed"); // the copy in the start-up folder is gone
    QTest::addColumn<bool>("message");

    // Chosen and checked, then swapped for a link before OK.
    QTest::newRow("folder swapped for a link") << u"folder"_s << false << true;
    // The link itself is the copy: it goes, what it points to stays.
    QTest::newRow("copy is a link") << u"copy"_s << true << false;
    QTest::newRow("entry is a link") << u"entry"_s << true << false;
}

void TestUnjot::linksAtDeletion()
{
#ifndef Q_OS_UNIX
    QSKIP("Symbolic links take a right that Windows accounts lack; Wine makes none.");
#else
    QFETCH(QString, link);
    QFETCH(bool, removed);
    QFETCH(bool, message);

    const QString sub = startup() + u"/sub"_s;
    const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(sub));
    QVERIFY(QDir().mkpath(elsewhere));
    // These bear the very names the remover deletes, so a deletion that followed a link would show
    // here.
    writeFile(elsewhere + u"/jotbin"_s, "someone else's program");
    writeFile(elsewhere + u"/jotbin.desktop"_s, "someone else's entry");
    if (link == u"copy"_s)
        QVERIFY(QFile::link(elsewhere + u"/jotbin"_s, sub + u"/jotbin"_s));
    else
        writeFile(sub + u"/jotbin"_s, "a copy below");
    if (link == u"entry"_s)
        QVERIFY(QFile::link(elsewhere + u"/jotbin.desktop"_s, sub + u"/jotbin.desktop"_s));

    run({sub}, [&] {
        if (link == u"folder"_s) {
            // From here on sub/jotbin leads to elsewhere/jotbin, while the copy that was chosen
            // lies in sub-old.
            QVERIFY(QDir().rename(sub, startup() + u"/sub-old"_s));
            QVERIFY(QFile::link(elsewhere, sub));
        }
    });
    QCOMPARE(StartupCopyPath, sub + u"/jotbin"_s);
    QCOMPARE(readFile(elsewhere + u"/jotbin"_s), QByteArray("someone else's program"));
    QCOMPARE(readFile(elsewhere + u"/jotbin.desktop"_s), QByteArray("someone else's entry"));
    const QString copy = (link == u"folder"_s ? startup() + u"/sub-old"_s : sub) + u"/jotbin"_s;
    // exists() follows a link and is false for one whose target is gone; isSymLink() finds the
    // link itself in that case.
    QCOMPARE(QFileInfo(copy).exists() || QFileInfo(copy).isSymLink(), !removed);
    QCOMPARE(QFileInfo(sub + u"/jotbin.desktop"_s).isSymLink(), false);
    QByteArray expected = Options;
    // After the swap the copy was not removed, so the option stays TRUE.
    if (removed)
        expected.replace("TRUE\r\n", "FALSE\r\n");
    QCOMPARE(readFile(options()), expected);
    QCOMPARE(m_messages.size(), message ? 1 : 0);
    if (message)
        QVERIFY2(m_messages[0].contains(sub), qPrintable(m_messages[0]));
#endif
}

void TestUnjot::runningCopyIsKept_data()
{
    // What starts the program: the program itself, or the system's dynamic
    // loader, whose process names the loader as its program.
    QTest::addColumn<QString>("loader");
    QTest::newRow("started itself") << QString();
    QTest::newRow("started by the dynamic loader") << u"/lib64/ld-linux-x86-64.so.2"_s;
}

void TestUnjot::runningCopyIsKept()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows itself refuses to delete a program that runs.");
#endif
    QFETCH(QString, loader);
    if (!loader.isEmpty() && !QFileInfo(loader).isExecutable())
        QSKIP("this system has its loader elsewhere");
    // A Jotbin started from a folder inside the start-up folder, with this
    // Unjot somewhere else: the program that runs is never deleted; once it
    // has ended, it goes.
    const QString sub = startup() + u"/sub"_s;
    QVERIFY(QDir().mkpath(sub));
    const QString copy = sub + u"/jotbin"_s;
    // QFile::copy takes the permissions along, so the copy can be run.
    QVERIFY(QFile::copy(u"/bin/sleep"_s, copy));
    QProcess running;
    if (loader.isEmpty())
        running.start(copy, {u"60"_s});
    else
        running.start(loader, {copy, u"60"_s});
    QVERIFY(running.waitForStarted());
    run({sub});
    QVERIFY(QFile::exists(copy));
    running.kill();
    // The process must have ended before the second run(), which expects the same file to be
    // deleted.
    running.waitForFinished();
    run({sub});
    QVERIFY(!QFile::exists(copy));
}

QTEST_MAIN(TestUnjot)
#include "tst_unjot.moc"
