// How the programs' files and folders land on disk: who may read them, and
// that a save is on the disk, folder entry included, before it counts as done.
#include "document/ClipFile.h"
#include "document/RecoveryFile.h"
#include "globals/Globals.h"
#include "globals/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "tests/TestFiles.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Stands between the programs and the disk's sync calls: this executable's
// own fsync and fdatasync take the place of the C library's.
struct SyncSpy
{
    bool failDataSync = false;
    QString folder;            // a folder whose sync is watched
    QString file;              // a file in it, read when the folder is synced
    QByteArrayList fileAtSync; // what that file held at each sync of the folder
    // Written by "another program" once the data of a file is synced: a
    // file that appears under the name being written.
    QString appearing;
} spy;

QString descriptorPath(int fd)
{
    // On Linux each entry of /proc/self/fd is a link to what the descriptor has open. It gives the
    // path with its symbolic links resolved, which is why spy.folder must be a canonical path.
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

template <typename Call> Call realCall(const char *name)
{
    // RTLD_NEXT looks past this executable to the next definition of the name. A plain call to
    // fsync from inside fsync would call itself without end.
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

int modeOf(const QString &path)
{
    struct stat info;
    // -1 stands for a path that cannot be examined. The mask 07777 keeps the setuid, setgid and
    // sticky bits, so a stray one would show up in a comparison.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

extern "C" int fdatasync(int fd)
{
    struct stat info;
    if (spy.failDataSync && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    if (!spy.appearing.isEmpty()) {
        QFile other(std::exchange(spy.appearing, QString()));
        if (other.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            other.write("another program's\r\n");
    }
    return realCall<int (*)(int)>("fdatasync")(fd);
}

extern "C" int fsync(int fd)
{
    struct stat info;
    if (!spy.folder.isEmpty() && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
        descriptorPath(fd) == spy.folder) {
        // The file is read at the moment of the sync. Old content here would mean that the folder
        // was synced before the new file took its name.
        spy.fileAtSync << readFile(spy.file);
    }
    return realCall<int (*)(int)>("fsync")(fd);
}

class TestSavedFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void clipFileBytes_data();
    void clipFileBytes();
    void fileModes_data();
    void fileModes();
    void folderModes_data();
    void folderModes();
    void folderSyncedAfterRename();
    void failingDataSyncKeepsOldFile();
    void fieldsAtTheirLimitsReadBack();
    void newFileNeverReplacesOne();
};

void TestSavedFiles::cleanup()
{
    // Runs after a failed test as well, so a failing sync or a watched folder does not carry over
    // into the next one.
    spy = SyncSpy();
}

void TestSavedFiles::clipFileBytes_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QByteArray>("bytes"); // after the four field lines

    QTest::newRow("empty") << QString() << QByteArray();
    // A missing break at the end is added, and one that is there is not doubled: this row and the
    // next give the same bytes.
    QTest::newRow("last line without a break") << u"a\nb"_s << QByteArray("a\r\nb\r\n");
    QTest::newRow("last line with a break") << u"a\nb\n"_s << QByteArray("a\r\nb\r\n");
    // A memo of one empty line is not an empty memo: it writes one line end, where the empty one
    // writes nothing.
    QTest::newRow("one empty line") << u"\n"_s << QByteArray("\r\n");
    // U+2028 and U+2029 end a line just as a line feed does, the last one included.
    QTest::newRow("line and paragraph separators")
        << u"a\u2028b\u2029c\u2028"_s << QByteArray("a\r\nb\r\nc\r\n");
    // The space that does not break stays what it is, C2 A0, and is not turned into a plain one.
    // The face takes two UTF-16 units and four bytes.
    QTest::newRow("beyond ASCII") << u"\u00e9\u00a0\u20ac \U0001F600!\n"_s
                                  << QByteArray(
                                         "\xc3\xa9\xc2\xa0\xe2\x82\xac \xf0\x9f\x98\x80!\r\n");
    // Big memos go out in pieces: a pair of surrogates across the edge of
    // one stays whole, and nothing is lost between them.
    const qsizetype piece = 1 << 18;
    // With 262143 letters in front, the first half of the pair is the last unit before 262144 and
    // the second half the first one after it. Converted separately, the halves would not give
    // these four bytes.
    QTest::newRow("surrogate pair across pieces")
        << QString(piece - 1, u'x') + u"\U0001F600"_s
        << QByteArray(piece - 1, 'x') + "\xf0\x9f\x98\x80\r\n";
    QString many;
    QByteArray manyBytes;
    // Each line carries its own number, so a line lost, doubled or moved changes the bytes.
    for (int i = 0; i < 200000; ++i) {
        many += u"line %1 \u00e9\n"_s.arg(i);
        manyBytes += "line " + QByteArray::number(i) + " \xc3\xa9\r\n";
    }
    QTest::newRow("several mebibytes") << many << manyBytes;
}

void TestSavedFiles::clipFileBytes()
{
    QFETCH(QString, memo);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"memo.cpb"_s);
    ClipFileContent content;
    content.fields = {u"1"_s, {}, u"\u00e9"_s, u"4"_s};
    content.memoText = memo;
    QVERIFY(WriteClipFile(path, content));
    // The empty second field still takes a line, or the ones after it would move up.
    QCOMPARE(readFile(path), "1\r\n\r\n\xc3\xa9\r\n4\r\n" + bytes);
}

void TestSavedFiles::fileModes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("before"); // -1: no file yet
    QTest::addColumn<int>("after");

    QTest::newRow("Options.ini new, umask 022") << u"Options.ini"_s << 022 << -1 << 0600;
    QTest::newRow("Options.ini new, umask 000") << u"Options.ini"_s << 0 << -1 << 0600;
    QTest::newRow("Options.ini 0644 tightened") << u"Options.ini"_s << 022 << 0644 << 0600;
    QTest::newRow("Colors.Ini new, umask 000") << u"Colors.Ini"_s << 0 << -1 << 0600;
    QTest::newRow("Colors.Ini 0664 tightened") << u"Colors.Ini"_s << 022 << 0664 << 0600;
    QTest::newRow("clipboard file new, umask 022") << u"notes.cpb"_s << 022 << -1 << 0600;
    QTest::newRow("clipboard file new, umask 000") << u"notes.cpb"_s << 0 << -1 << 0600;
    // A clipboard file already there keeps the mode it has, whereas the two .ini files are
    // tightened to 0600 even when they exist.
    QTest::newRow("clipboard file 0644 kept") << u"notes.cpb"_s << 022 << 0644 << 0644;
    QTest::newRow("clipboard file 0640 kept") << u"notes.cpb"_s << 022 << 0640 << 0640;
}

void TestSavedFiles::fileModes()
{
    QFETCH(QString, file);
    QFETCH(int, umask);
    QFETCH(int, before);
    QFETCH(int, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    if (before >= 0) {
        writeFile(path, "old\r\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
    }
    const mode_t oldMask = ::umask(mode_t(umask));
    const auto restore = qScopeGuard([&] { ::umask(oldMask); });

    AppGlobals->DataDir = dir.path();
    AppGlobals->ClipFileName = u"personal"_s;
    if (file == u"Options.ini"_s) {
        SaveOptions(*AppGlobals, 1, 2, 3, 4);
    } else if (file == u"Colors.Ini"_s) {
        SaveColors(*AppGlobals);
    } else {
        ClipFileContent content;
        content.fields[0] = u"personal"_s;
        QVERIFY(WriteClipFile(path, content));
    }
    QVERIFY2(readFile(path).contains("personal") || file == u"Colors.Ini"_s, readFile(path));
    QCOMPARE(QString::number(modeOf(path), 8), QString::number(after, 8));
}

void TestSavedFiles::folderModes_data()
{
    QTest::addColumn<bool>("fixed"); // the data folder is the fixed one, not the program's
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("ownMode");  // the program's folder, chosen by the user
    QTest::addColumn<int>("clipMode"); // -1: no ClipBoards folder yet

    QTest::newRow("fixed folder created, umask 022") << true << 022 << 0755 << -1;
    QTest::newRow("fixed folder created, umask 077") << true << 077 << 0755 << -1;
    QTest::newRow("fixed folder created, umask 000") << true << 0 << 0755 << -1;
    // Under this umask a folder asked for with 0700 would come out as 0500, and its owner could
    // not create the next one in it. The mode has to be set after creation.
    QTest::newRow("fixed folder created, umask 277") << true << 0277 << 0755 << -1;
    QTest::newRow("own folder kept, ClipBoards created") << false << 0 << 0755 << -1;
    QTest::newRow("own folder and its ClipBoards kept") << false << 022 << 0775 << 0755;
}

void TestSavedFiles::folderModes()
{
    QFETCH(bool, fixed);
    QFETCH(int, umask);
    QFETCH(int, ownMode);
    QFETCH(int, clipMode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath(fixed ? u"config/autostart"_s : u"app"_s);
    QVERIFY(QDir().mkpath(own));
    QVERIFY(::chmod(QFile::encodeName(own).constData(), mode_t(ownMode)) == 0);
    if (clipMode >= 0) {
        QVERIFY(QDir(own).mkdir(u"ClipBoards"_s));
        QVERIFY(::chmod(QFile::encodeName(own + u"/ClipBoards"_s).constData(), mode_t(clipMode)) ==
                0);
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"share/data"_s)));
    const auto unset = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    const mode_t oldMask = ::umask(mode_t(umask));
    const auto restore = qScopeGuard([&] { ::umask(oldMask); });

    ResolveFolders(*AppGlobals, own + u"/jotbin"_s);

    QMap<QString, int> modes;
    const QStringList folders =
        fixed ? QStringList{u"share"_s, u"share/data"_s, u"share/data/Jotbin2"_s,
                            u"share/data/Jotbin2/ClipBoards"_s}
              : QStringList{u"app"_s, u"app/ClipBoards"_s};
    for (const QString &folder : folders)
        modes[folder] = modeOf(dir.filePath(folder));
    QMap<QString, int> expected;
    if (fixed) {
        // Every folder made on the way is the user's alone.
        for (const QString &folder : folders)
            expected[folder] = 0700;
    } else {
        expected[u"app"_s] = ownMode;
        expected[u"app/ClipBoards"_s] = clipMode >= 0 ? clipMode : 0700;
    }
    QCOMPARE(modes, expected);
    QCOMPARE(modeOf(own), ownMode);
}

void TestSavedFiles::folderSyncedAfterRename()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AppGlobals->DataDir = dir.path();
    spy.folder = QFileInfo(dir.path()).canonicalFilePath();
    spy.file = dir.filePath(u"Options.ini"_s);
    writeFile(spy.file, "old\r\n");

    AppGlobals->ClipFileName = u"/new.cpb"_s;
    SaveOptions(*AppGlobals, 1, 2, 3, 4);
    // The folder was synced once the new file stood under its name.
    QCOMPARE(spy.fileAtSync.size(), 1);
    QVERIFY2(spy.fileAtSync[0].contains("/new.cpb"), spy.fileAtSync[0]);
}

void TestSavedFiles::failingDataSyncKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"notes.cpb"_s);
    writeFile(path, "old\r\n");
    spy.failDataSync = true;

    QString error;
    QVERIFY(!WriteSettingsLines(path, {u"new"_s}, &error));
    QVERIFY2(error.contains(u"Input/output error"_s), qPrintable(error));
    QCOMPARE(readFile(path), QByteArray("old\r\n"));
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"notes.cpb"_s});
}

void TestSavedFiles::fieldsAtTheirLimitsReadBack()
{
    // Whatever the fields may hold is saved and opened again, and kept and
    // brought back as unsaved typing: every field at its limit in the
    // characters that take the most bytes.
    QTemporaryDir dir;
    RecoveryContent content;
    for (QString &field : content.fields)
        field = QString(MaxLineFieldLength, u'\u20ac');
    const QString line = QString(MaxClipLineLength, u'\u20ac') + u'\n';
    content.memoText.reserve(MaxMemoLength);
    // Whole lines go in while they fit. What is left then is at most MaxClipLineLength characters,
    // so the last piece fills the memo exactly without passing the limit of a line.
    while (content.memoText.size() + line.size() <= MaxMemoLength)
        content.memoText += line;
    content.memoText += QString(MaxMemoLength - content.memoText.size(), u'\u20ac');
    QCOMPARE(content.memoText.size(), MaxMemoLength);
    QCOMPARE(CheckFieldLimits(content), ClipFileError::None);

    const QString clip = dir.filePath(u"full.cpb"_s);
    QVERIFY(WriteClipFile(clip, content));
    // Starts with an error, so that None below proves the reader set it.
    ClipFileError error = ClipFileError::Unreadable;
    const std::optional<ClipFileContent> read = ReadClipFile(clip, &error);
    QCOMPARE(error, ClipFileError::None);
    QVERIFY(read && read->fields == content.fields && read->memoText == content.memoText);
    QVERIFY(QFile::remove(clip));

    const QString recovery = dir.filePath(RecoveryFileName);
    QVERIFY(WriteRecoveryFile(recovery, content));
    QVERIFY(ReadRecoveryFile(recovery) == content);

    // One character more anywhere, and the recovery file is not brought back.
    content.fields[3] += u'x';
    // Writing does not check the limits and succeeds; it is the reader that turns the content
    // down.
    QVERIFY(WriteRecoveryFile(recovery, content));
    QVERIFY(!ReadRecoveryFile(recovery));
}

QTEST_GUILESS_MAIN(TestSavedFiles)
// A copy under a name of the program's choosing (the typing kept before an
// Open) replaces nothing: a file a sync engine brought under that name while
// the copy was written stays, and the write says so.
void TestSavedFiles::newFileNeverReplacesOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Unsaved 2027-01-03 101010.cpb"_s);
    std::array<QString, ClipLineFieldCount> fields{u"typed"_s};
    spy.appearing = path;
    QString error;
    const auto noMemo = [](MemoFileWriter &) {};
    QVERIFY(!WriteClipFile(path, fields, noMemo, &error, Platform::LinkRule::NewOnly));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), QByteArray("another program's\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // With the name free, it is written.
    QVERIFY(QFile::remove(path));
    QVERIFY2(WriteClipFile(path, fields, noMemo, &error, Platform::LinkRule::NewOnly),
             qPrintable(error));
    QVERIFY(readFile(path).startsWith("typed\r\n"));
}

#include "tst_savedfiles.moc"
