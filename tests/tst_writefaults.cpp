// Writes that fail: the settings files must keep their old bytes and no
// temporary file may be left behind. Root ignores permission bits, so the
// faults are ones root cannot override: a file where the folder should be, an
// immutable folder, a full file system and a read-only mount. The test runs in
// a mount namespace of its own, so its mounts never reach the machine.
#include "document/ClipFile.h"
#include "document/InterruptedSaves.h"
#include "globals/Globals.h"
#include "platform/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "tests/LinuxFiles.h"
#include "tests/TestFiles.h"

#include <cerrno>
#include <cstring>

#include <csignal>
#include <random>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray OldOptions("10\r\n20\r\n340\r\n483\r\n/old.cpb\r\n\r\n/c\r\n/h/\r\nTRUE\r\n");
const QByteArray OldColors("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n");
const QByteArray OldClip("a\r\nb\r\nc\r\nd\r\nmemo\r\n");

// Fills the file system under folder until no byte more fits.
void fill(const QString &folder)
{
    QFile filler(folder + u"/filler"_s);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) > 0) {
    }
    while (filler.write(block.constData(), 1) > 0) {
    }
}

void saveBoth()
{
    // Long enough that it cannot fit into a page left over.
    AppGlobals->ClipFileName = QString(20000, u'x');
    AppGlobals->UseStartup = false;
    SaveOptions(*AppGlobals, 1, 2, 3, 4);
    AppGlobals->MainColor = 255;
    SaveColors(*AppGlobals);
}

} // namespace

class TestWriteFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsOldFiles_data();
    void keepsOldFiles();
    void parentIsAFile();
    void readOnlyExecutableFolder();
    void saveInAFolderThatTakesNoFile_data();
    void saveInAFolderThatTakesNoFile();
    void killedSaveInPlaceIsFound();

private:
    bool m_namespace = false;
};

void TestWriteFaults::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("these faults are made as root");
    // Our own mount namespace, with nothing shared back to the machine.
    m_namespace = ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!m_namespace)
        qWarning("no mount namespace here: %s", strerror(errno));
}

void TestWriteFaults::keepsOldFiles_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("immutable folder") << u"immutable"_s;
    QTest::newRow("full file system") << u"full"_s;
    QTest::newRow("read-only mount") << u"readonly"_s;
}

void TestWriteFaults::keepsOldFiles()
{
    QFETCH(QString, fault);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(u"data"_s);
    QVERIFY(QDir().mkpath(data));
    bool mounted = false;
    if (fault != u"immutable"_s) {
        if (!m_namespace)
            QSKIP("needs a mount namespace");
        QVERIFY(::mount("tmpfs", QFile::encodeName(data).constData(), "tmpfs", 0, "size=64k") == 0);
        mounted = true;
    }
    const auto cleanup = qScopeGuard([&] {
        setImmutable(data, false);
        if (mounted)
            ::umount2(QFile::encodeName(data).constData(), MNT_DETACH);
    });

    writeFile(data + u"/Options.ini"_s, OldOptions);
    writeFile(data + u"/Colors.Ini"_s, OldColors);
    writeFile(data + u"/notes.cpb"_s, OldClip);
    if (fault == u"immutable"_s) {
        if (!setImmutable(data, true))
            QSKIP("this file system has no immutable flag");
    } else if (fault == u"full"_s) {
        fill(data);
    } else {
        QVERIFY(::mount(nullptr, QFile::encodeName(data).constData(), nullptr,
                        MS_REMOUNT | MS_RDONLY, "size=64k") == 0);
    }
    const QStringList before =
        QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    AppGlobals->DataDir = data;
    saveBoth();
    // A memo of some mebibytes goes out in pieces: a failure on the way
    // still keeps the old file.
    ClipFileContent clip;
    clip.memoText = QString(3 << 20, u'm');
    QVERIFY(!WriteClipFile(data + u"/notes.cpb"_s, clip));

    QCOMPARE(readFile(data + u"/Options.ini"_s), OldOptions);
    QCOMPARE(readFile(data + u"/Colors.Ini"_s), OldColors);
    QCOMPARE(readFile(data + u"/notes.cpb"_s), OldClip);
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TestWriteFaults::parentIsAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notAFolder = dir.filePath(u"data"_s);
    writeFile(notAFolder, "a file, not a folder");

    AppGlobals->DataDir = notAFolder;
    saveBoth();

    QCOMPARE(readFile(notAFolder), QByteArray("a file, not a folder"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"data"_s});
}

void TestWriteFaults::readOnlyExecutableFolder()
{
    if (!m_namespace)
        QSKIP("needs a mount namespace");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString app = dir.filePath(u"app"_s);
    QVERIFY(QDir().mkpath(app));
    const QByteArray appPath = QFile::encodeName(app);
    QVERIFY(::mount(appPath.constData(), appPath.constData(), nullptr, MS_BIND, nullptr) == 0);
    const auto cleanup = qScopeGuard([&] { ::umount2(appPath.constData(), MNT_DETACH); });
    QVERIFY(::mount(nullptr, appPath.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                    nullptr) == 0);
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"share"_s)));

    // An installed program cannot write beside itself: its data goes to the
    // fixed folder, its help stays beside it.
    ResolveFolders(*AppGlobals, app + u"/jotbin"_s);
    QCOMPARE(AppGlobals->DataDir, dir.filePath(u"share/Jotbin2"_s));
    QCOMPARE(AppGlobals->HelpDir, app + u"/HELP/"_s);
    QVERIFY(QFileInfo(AppGlobals->ClipDir).isDir());
    qunsetenv("XDG_DATA_HOME");
}

void TestWriteFaults::saveInAFolderThatTakesNoFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("cause"); // with the folder's name for %1
    // What the system said, when the cause is the disk's.
    QTest::addColumn<QString>("reason");
    const QString notes = u"notes.cpb"_s;
    const QString noRoom = QString::fromLocal8Bit(strerror(ENOSPC));
    // The folder refuses a new file; the file is the user's to write.
    QTest::newRow("immutable folder")
        << u"immutable folder"_s << notes << true << QString() << QString();
    // What an earlier save that was cut short kept stays as it is.
    QTest::newRow("immutable folder, an earlier copy kept")
        << u"immutable folder kept"_s << notes << true << QString() << QString();
    // The name the user chose leads to a file in a folder that takes none.
    QTest::newRow("a link to a file in an immutable folder")
        << u"immutable folder link"_s << notes << true << QString() << QString();
    QTest::newRow("immutable folder, file too")
        << u"immutable file"_s << notes << false
        << u"the folder \"%1\" takes no new file, and the file cannot be written over"_s
        << QString();
    QTest::newRow("read-only mount")
        << u"readonly"_s << notes << false
        << u"the folder \"%1\" takes no new file, and the file cannot be written over"_s
        << QString();
    QTest::newRow("full disk") << u"full"_s << notes << false << u"the disk did not take it"_s
                               << noRoom;
    QTest::newRow("written in place on a full disk")
        << u"immutable full"_s << notes << false
        << u"the folder \"%1\" takes no new file, and writing the file in place failed"_s << noRoom;
    // Less than a write buffer holds: refused only when it is flushed.
    QTest::newRow("a little written in place on a full disk")
        << u"immutable small full"_s << notes << false
        << u"the folder \"%1\" takes no new file, and writing the file in place failed"_s << noRoom;
    QTest::newRow("no folder") << u"gone"_s << notes << false << u"the folder \"%1\" is not there"_s
                               << QString();
    // The longest names the system takes, leaving no room for more letters
    // in the name of the new file or of the copy kept meanwhile.
    const QString longest = QString(251, u'n') + u".cpb"_s;
    QTest::newRow("the longest name") << u"none"_s << longest << true << QString() << QString();
    QTest::newRow("the longest name in an immutable folder")
        << u"immutable folder"_s << QString(123, u'é') + u".cpb"_s << true << QString()
        << QString();
}

void TestWriteFaults::saveInAFolderThatTakesNoFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QFETCH(QString, cause);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(u"data"_s);
    const QString shelf = dir.filePath(u"shelf"_s);
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(shelf));
    bool mounted = false;
    if (fault == u"readonly"_s || fault.endsWith(u"full"_s)) {
        if (!m_namespace)
            QSKIP("needs a mount namespace");
        QVERIFY(::mount("tmpfs", QFile::encodeName(shelf).constData(), "tmpfs", 0, "size=64k") ==
                0);
        mounted = true;
    }
    const QString file = shelf + u'/' + name;
    const auto cleanup = qScopeGuard([&] {
        setImmutable(file, false);
        setImmutable(shelf, false);
        if (mounted)
            ::umount2(QFile::encodeName(shelf).constData(), MNT_DETACH);
    });
    writeFile(file, OldClip);
    const QString earlier = data + u"/Before saving notes.cpb"_s;
    if (fault.endsWith(u"kept"_s))
        writeFile(earlier, "only copy");
    QString saveAs = file;
    if (fault.endsWith(u"link"_s)) {
        saveAs = dir.filePath(u"notes link.cpb"_s);
        QVERIFY(QFile::link(file, saveAs));
    }
    if (fault.endsWith(u"full"_s))
        fill(shelf);
    if (fault == u"readonly"_s)
        QVERIFY(::mount(nullptr, QFile::encodeName(shelf).constData(), nullptr,
                        MS_REMOUNT | MS_RDONLY, "size=64k") == 0);
    if (fault.startsWith(u"immutable"_s) && !setImmutable(shelf, true))
        QSKIP("this file system has no immutable flag");
    if (fault == u"immutable file"_s)
        QVERIFY(setImmutable(file, true));
    if (fault == u"gone"_s)
        QVERIFY(QDir(shelf).removeRecursively());

    std::array<QString, ClipLineFieldCount> fields{u"new"_s, {}, {}, {}};
    const qsizetype memoSize = fault.contains(u"small"_s)  ? 10000
                               : fault.endsWith(u"full"_s) ? 200000
                                                           : 10;
    const QString memo(memoSize, u'm');
    QString error;
    const bool done = SaveClipFile(
        saveAs, fields, [&memo](MemoFileWriter &writer) { writer.add(memo); }, data, &error);
    QVERIFY2(done == saved, qPrintable(error));
    if (saved) {
        QVERIFY(readFile(file).startsWith("new\r\n"));
        QVERIFY(QFileInfo(saveAs).isSymLink() == fault.endsWith(u"link"_s));
    } else {
        QVERIFY2(error.startsWith(cause.arg(QDir::toNativeSeparators(shelf))), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        if (fault != u"gone"_s)
            QCOMPARE(readFile(file), OldClip);
    }
    // The copy of the old content kept meanwhile is gone, and so is the new
    // file written beside the old one.
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             fault.endsWith(u"kept"_s) ? QStringList{u"Before saving notes.cpb"_s} : QStringList());
    if (fault.endsWith(u"kept"_s))
        QCOMPARE(readFile(earlier), QByteArray("only copy"));
    if (fault != u"gone"_s && !fault.endsWith(u"full"_s))
        QCOMPARE(QDir(shelf).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
}

// A save in place killed at any moment: the file is whole (as it was, or as
// saved), or the save is found unfinished with the copy of what it held, and
// putting that back gives the file as it was. Never a cut file without a word.
void TestWriteFaults::killedSaveInPlaceIsFound()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(u"data"_s);
    const QString shelf = dir.filePath(u"shelf"_s);
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(shelf));
    const QString file = shelf + u"/notes.cpb"_s;
    const auto cleanup = qScopeGuard([&] { setImmutable(shelf, false); });

    // Some mebibytes each, so that a kill lands in every step of the save.
    QByteArray old;
    for (int i = 0; i < 40000; ++i)
        old += "an old line of the memo, number " + QByteArray::number(i) + "\r\n";
    writeFile(file, old);
    if (!setImmutable(shelf, true))
        QSKIP("this file system has no immutable flag");
    const std::array<QString, ClipLineFieldCount> fields{u"new"_s, {}, {}, {}};
    const QString memo = QString(3 << 20, u'n');
    QByteArray saved;
    // One save whole, to learn how long one takes.
    QElapsedTimer took;
    took.start();
    QString error;
    QVERIFY2(SaveClipFile(
                 file, fields, [&memo](MemoFileWriter &writer) { writer.add(memo); }, data, &error),
             qPrintable(error));
    const qint64 whole = std::max<qint64>(took.elapsed(), 10);
    saved = readFile(file);
    QVERIFY(Platform::overwriteFileInPlace(file, old));

    std::mt19937 random(20270101);
    std::uniform_int_distribution<qint64> when(0, whole * 1000 * 5 / 4);
    int found = 0, whole_old = 0, whole_new = 0;
    for (int round = 0; round < 50; ++round) {
        const pid_t saver = ::fork();
        QVERIFY(saver >= 0);
        if (saver == 0) {
            SaveClipFile(
                file, fields, [&memo](MemoFileWriter &writer) { writer.add(memo); }, data, nullptr);
            ::_exit(0);
        }
        ::usleep(useconds_t(when(random)));
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);

        const QByteArray now = readFile(file);
        const QList<InterruptedSave> open = InterruptedSaves(data);
        if (now != old && now != saved) {
            QVERIFY2(
                open.size() == 1 && open[0].file == file,
                qPrintable(
                    u"round %1: the file was cut to %2 bytes, and no save is open"_s.arg(round).arg(
                        now.size())));
            QCOMPARE(readFile(open[0].backup), old);
        }
        if (!open.isEmpty()) {
            ++found;
            QVERIFY2(PutBackInterruptedSave(data, open[0], &error), qPrintable(error));
            QCOMPARE(readFile(file), old);
            QVERIFY(InterruptedSaves(data).isEmpty());
        } else if (now == saved) {
            ++whole_new;
            QVERIFY(Platform::overwriteFileInPlace(file, old));
        } else {
            ++whole_old;
        }
        // What a kill left of the copy being written goes with the round.
        for (const QString &left : QDir(data).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(data + u'/' + left);
    }
    qInfo("50 kills: %d found unfinished, %d left the file as it was, %d as saved", found,
          whole_old, whole_new);
    QVERIFY(found > 0);
}

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
