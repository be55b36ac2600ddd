// The list of clipboard files opened or saved last: its order and length,
// and its file, which may be damaged or edited by hand.
#include "document/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "tests/TestFiles.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

// Checks the list of recent clipboard files as data, as bytes and as a file on disk. The two table
// tests feed WithRecentFile and ParseRecentFiles from their _data functions, and adding() also
// sends its result through RecentFilesBytes and back. Bytes that cannot be a list parse to
// nullopt, while ReadRecentFiles turns that case, a missing file and a folder in its place into an
// empty list.
class TestRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void adding_data();
    void adding();
    void parsing_data();
    void parsing();
    void fileRoundTrip();
};

void TestRecentFiles::adding_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("after");

    // Newest first, and exactly as many as the list may hold. first(7) leaves out /c/1, the
    // oldest, which is what both rows below need: one pushes it off the end, the other takes it
    // from there to the front.
    const QStringList eight{u"/c/8"_s, u"/c/7"_s, u"/c/6"_s, u"/c/5"_s,
                            u"/c/4"_s, u"/c/3"_s, u"/c/2"_s, u"/c/1"_s};
    QTest::newRow("first") << QStringList() << u"/c/a.cpb"_s << QStringList{u"/c/a.cpb"_s};
    QTest::newRow("newest in front") << QStringList{u"/c/a"_s, u"/c/b"_s} << u"/c/n"_s
                                     << QStringList{u"/c/n"_s, u"/c/a"_s, u"/c/b"_s};
    QTest::newRow("again: moved to the front, once")
        << QStringList{u"/c/a"_s, u"/c/b"_s, u"/c/c"_s} << u"/c/c"_s
        << QStringList{u"/c/c"_s, u"/c/a"_s, u"/c/b"_s};
    // The dot segments collapse: /c/./x/../b.cpb is /c/b.cpb. The list must compare and store the
    // cleaned path, or one file would take two places.
    QTest::newRow("one file spelled two ways")
        << QStringList{u"/c/a"_s, u"/c/b.cpb"_s} << u"/c/./x/../b.cpb"_s
        << QStringList{u"/c/b.cpb"_s, u"/c/a"_s};
    QTest::newRow("ninth: the oldest goes")
        << eight << u"/c/9"_s << QStringList{u"/c/9"_s} + eight.first(7);
    QTest::newRow("eighth again: nothing goes")
        << eight << u"/c/1"_s << QStringList{u"/c/1"_s} + eight.first(7);
    // A path the list cannot keep leaves it as it was; the call reports nothing. The same holds
    // for the line break below, since the file has one path per line and such a name would come
    // back as two.
    QTest::newRow("relative path")
        << QStringList{u"/c/a"_s} << u"a.cpb"_s << QStringList{u"/c/a"_s};
    QTest::newRow("line break in the name")
        << QStringList{u"/c/a"_s} << u"/c/two\nlines.cpb"_s << QStringList{u"/c/a"_s};
}

void TestRecentFiles::adding()
{
    QFETCH(QStringList, before);
    QFETCH(QString, file);
    QFETCH(QStringList, after);
    QCOMPARE(WithRecentFile(before, file), after);
    // What the list holds, its file holds.
    QCOMPARE(ParseRecentFiles(RecentFilesBytes(after)), std::optional<QStringList>(after));
}

void TestRecentFiles::parsing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QStringList>>("files");

    // Empty optional: the bytes are refused as a whole. This differs from the "no files" row,
    // where a bare header is a valid list of length zero.
    const std::optional<QStringList> damaged;
    QTest::newRow("as written")
        << QByteArray("Jotbin recent files 1\r\n/home/u/n\xC3\xB6tes.cpb\r\n/tmp/a & b.cpb\r\n")
        << std::optional(QStringList{u"/home/u/nötes.cpb"_s, u"/tmp/a & b.cpb"_s});
    QTest::newRow("line feeds, the last one missing")
        << QByteArray("Jotbin recent files 1\n/a.cpb\n/b.cpb")
        << std::optional(QStringList{u"/a.cpb"_s, u"/b.cpb"_s});
    QTest::newRow("no files") << QByteArray("Jotbin recent files 1\r\n")
                              << std::optional(QStringList());
    // Thirteen lines: /x/2, then /x/1 to /x/12. The second /x/2 is dropped, which leaves twelve,
    // and the cut to eight comes after that, so the result ends at /x/8 and not at /x/7.
    QByteArray longer("Jotbin recent files 1\r\n/x/2\r\n");
    for (int n = 1; n <= 12; ++n)
        longer += "/x/" + QByteArray::number(n) + "\r\n";
    QTest::newRow("doubled and lengthened by hand: the first eight")
        << longer
        << std::optional(QStringList{u"/x/2"_s, u"/x/1"_s, u"/x/3"_s, u"/x/4"_s, u"/x/5"_s,
                                     u"/x/6"_s, u"/x/7"_s, u"/x/8"_s});
    QTest::newRow("zero bytes") << QByteArray() << damaged;
    QTest::newRow("another header") << QByteArray("Jotbin recent files 2\r\n/a\r\n") << damaged;
    QTest::newRow("relative path")
        << QByteArray("Jotbin recent files 1\r\nnotes.cpb\r\n") << damaged;
    QTest::newRow("blank line") << QByteArray("Jotbin recent files 1\r\n/a\r\n\r\n/b\r\n")
                                << damaged;
    // The length is given because a plain C string would end at the NUL: 23 bytes of header line
    // and 6 for "/a", the NUL, "b" and the line break make 29.
    QTest::newRow("NUL in a path")
        << QByteArray("Jotbin recent files 1\r\n/a\0b\r\n", 29) << damaged;
    // E9 opens a three-byte sequence in UTF-8, and the dot after it cannot continue one.
    QTest::newRow("not UTF-8") << QByteArray("Jotbin recent files 1\r\n/caf\xE9.cpb\r\n")
                               << damaged;
    // Header line, slash and line break add 26 bytes to MaxRecentFilesSize, so the size alone is
    // enough to refuse an otherwise well-formed list.
    QByteArray oversized("Jotbin recent files 1\r\n/");
    oversized += QByteArray(MaxRecentFilesSize, 'x') + "\r\n";
    QTest::newRow("oversized") << oversized << damaged;
    QTest::newRow("a clipboard file in its place")
        << QByteArray("name\r\n\r\n\r\n42\r\nmemo\r\n") << damaged;
}

void TestRecentFiles::parsing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QStringList>, files);
    QCOMPARE(ParseRecentFiles(bytes), files);
}

void TestRecentFiles::fileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(RecentFilesFileName);
    // No file yet is the normal state of a first start and gives an empty list.
    QCOMPARE(ReadRecentFiles(path), QStringList());

    const QStringList files{u"/c/a b.cpb"_s, u"/c/é.cpb"_s};
#ifdef Q_OS_UNIX
    // Which files the user works with is nobody else's business, whatever
    // the umask.
    const mode_t oldMask = ::umask(0);
    // Kept in a variable so that the umask is back before a failing QVERIFY can leave the
    // function. With umask 0 nothing is masked off, so the 0600 below must come from the writer
    // itself.
    const bool written = WriteRecentFiles(path, files);
    ::umask(oldMask);
    QVERIFY(written);
    QCOMPARE(ReadRecentFiles(path), files);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
#else
    // Windows: the file takes the access list of the user's folder.
    QVERIFY(WriteRecentFiles(path, files));
    QCOMPARE(ReadRecentFiles(path), files);
#endif

    // Damaged, the list reads as empty; a folder in its place too.
    writeFile(path, "Jotbin recent files 1\r\n/c/a b.cpb\r\nhalf");
    // "half" is no absolute path, so the parser refuses the whole file and the good line before it
    // is not returned either.
    QCOMPARE(ReadRecentFiles(path), QStringList());
    // The file has to go first: mkdir fails while its name is taken.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir.path()).mkdir(RecentFilesFileName));
    QCOMPARE(ReadRecentFiles(path), QStringList());
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
