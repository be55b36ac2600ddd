// The line reader shared by the settings files and the clipboard files, and
// the writer that replaces a file in one step.
#include "globals/SettingsText.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsText : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void numberAfterLongToken();
    void lines_data();
    void lines();
    void textThenLineEnd();
    void readErrorIsReported();
    void writerBytes();
    void writerReplacesFile();
};

void TestSettingsText::numbers_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << QByteArray("483\r\n") << true << 483;
    QTest::newRow("unit after blank") << QByteArray("120 px\r\n") << true << 120;
    QTest::newRow("blanks before") << QByteArray("  -40\r\n") << true << -40;
    QTest::newRow("blank lines before") << QByteArray("\r\n\n\t \r\n7") << true << 7;
    QTest::newRow("plus sign") << QByteArray("+7") << true << 7;
    QTest::newRow("dollar hex") << QByteArray("$78") << true << 120;
    QTest::newRow("x hex") << QByteArray("x78") << true << 120;
    QTest::newRow("0x hex") << QByteArray("0X1f") << true << 31;
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("system colour") << QByteArray("-16777211") << true << -16777211;
    QTest::newRow("end of file") << QByteArray("") << true << 0;
    QTest::newRow("only blanks") << QByteArray(" \r\n \r\n") << true << 0;
    QTest::newRow("end mark") << QByteArray("\x1a"
                                            "5")
                              << true << 0;
    QTest::newRow("end mark after blanks") << QByteArray("\r\n\x1a"
                                                         "5")
                                           << true << 0;
    QTest::newRow("end mark ends token") << QByteArray("12\x1a"
                                                       "5")
                                         << true << 12;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("too big") << QByteArray("99999999999") << false << 0;
    QTest::newRow("one past largest") << QByteArray("2147483648") << false << 0;
    QTest::newRow("hex past largest") << QByteArray("$FF000005") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("hex digit in decimal") << QByteArray("12a") << false << 0;
    QTest::newRow("comma") << QByteArray("1,000") << false << 0;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "42")
                                     << true << 42;
    QTest::newRow("accented") << QByteArray("4\xE9") << false << 0;
}

void TestSettingsText::numbers()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, ok);
    QFETCH(int, value);

    QBuffer buffer(&input);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SettingsReader reader(&buffer);
    qint32 read = -99;
    QCOMPARE(reader.readNumber(read), ok);
    if (ok)
        QCOMPARE(read, value);
    else
        QCOMPARE(read, -99); // a failed read leaves the value alone
}

void TestSettingsText::numberAfterLongToken()
{
    // A number takes at most 32 characters; the rest of its line is skipped.
    QByteArray input = QByteArray(32, '0') + "12\r\n5\r\n";
    QBuffer buffer(&input);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SettingsReader reader(&buffer);
    qint32 value = -1;
    QVERIFY(reader.readNumberLine(value));
    QCOMPARE(value, 0);
    QVERIFY(reader.readNumberLine(value));
    QCOMPARE(value, 5);
    QVERIFY(reader.atEnd());
}

void TestSettingsText::lines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QStringList{QString(), QString()};
    QTest::newRow("lone CR stays") << QByteArray("a\rb\r\n") << QStringList{u"a\rb"_s};
    QTest::newRow("end mark") << QByteArray("a\r\nb\x1a"
                                            "c\r\nd\r\n")
                              << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("end mark before CR LF") << QByteArray("a\x1a\r\nb\r\n") << QStringList{u"a"_s};
    QTest::newRow("UTF-8") << QByteArray("Jos\xC3\xA9 \xE2\x82\xAC\r\n")
                           << QStringList{u"José €"_s};
    QTest::newRow("Windows-1252") << QByteArray("Jos\xE9 \x80 \x93q\x94\r\n")
                                  << QStringList{u"José € “q”"_s};
    QTest::newRow("encoding per line")
        << QByteArray("caf\xC3\xA9\r\ncaf\xE9\r\n") << QStringList{u"café"_s, u"café"_s};
    QTest::newRow("cut UTF-8 sequence") << QByteArray("a\xC3\r\n") << QStringList{u"aÃ"_s};
    QTest::newRow("leading byte-order mark")
        << QByteArray("\xEF\xBB\xBFhi\r\n") << QStringList{u"hi"_s};
    QTest::newRow("byte-order mark inside")
        << QByteArray("a\r\n\xEF\xBB\xBFhi\r\n") << QStringList{u"a"_s, u"\uFEFFhi"_s};
    QTest::newRow("no UTF-16 guess") << QByteArray("\xFF\xFE"
                                                   "a\r\n")
                                     << QStringList{u"ÿþa"_s};
    QTest::newRow("line over buffer size")
        << QByteArray(200000, 'x') + "\r\nb" << QStringList{QString(200000, u'x'), u"b"_s};
}

void TestSettingsText::lines()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, lines);

    QBuffer buffer(&input);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SettingsReader reader(&buffer);
    QStringList read;
    while (!reader.atEnd())
        read << reader.readTextLine();
    QCOMPARE(read, lines);
    // Reading on at the end gives empty texts and zero, without an error.
    QCOMPARE(reader.readTextLine(), QString());
    qint32 value = -1;
    QVERIFY(reader.readNumberLine(value));
    QCOMPARE(value, 0);
    QVERIFY(!reader.hasError());
}

void TestSettingsText::textThenLineEnd()
{
    // A text read leaves the line break; a number read skips blank lines.
    QByteArray input("first\r\n\r\n9\r\n");
    QBuffer buffer(&input);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SettingsReader reader(&buffer);
    QCOMPARE(reader.readText(), u"first"_s);
    QCOMPARE(reader.readText(), QString());
    qint32 value = 0;
    QVERIFY(reader.readNumber(value));
    QCOMPARE(value, 9);
}

// A device that fails after its first bytes, as a disk read error would.
class FailingDevice : public QIODevice
{
public:
    FailingDevice() { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_done)
            return -1;
        m_done = true;
        const QByteArray start("1\r\n2\r\n");
        const qint64 n = qMin<qint64>(maxSize, start.size());
        memcpy(data, start.constData(), n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool m_done = false;
};

void TestSettingsText::readErrorIsReported()
{
    FailingDevice device;
    SettingsReader reader(&device);
    qint32 value = 0;
    QVERIFY(reader.readNumberLine(value));
    QCOMPARE(value, 1);
    QVERIFY(reader.readNumberLine(value));
    QCOMPARE(value, 2);
    reader.readTextLine();
    QVERIFY(reader.hasError());
}

void TestSettingsText::writerBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"out.txt"_s);
    QVERIFY(WriteSettingsLines(path, {u"José"_s, QString(), u"€"_s}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // UTF-8 without a byte-order mark, CR LF after every line.
    QCOMPARE(file.readAll(), QByteArray("Jos\xC3\xA9\r\n\r\n\xE2\x82\xAC\r\n"));
}

void TestSettingsText::writerReplacesFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"out.txt"_s);
    QVERIFY(WriteSettingsLines(path, {u"a much longer first version"_s}));
    QVERIFY(WriteSettingsLines(path, {u"b"_s}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("b\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.txt"_s});

    // A folder that is not there: false with a reason, and nothing created.
    QString error;
    QVERIFY(!WriteSettingsLines(dir.filePath(u"missing/out.txt"_s), {u"x"_s}, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsText)
#include "tst_settingstext.moc"
