// The raw line reader on any bytes: every line it gives can be written and
// read back unchanged, and reading numbers always moves on and ends.
#include "fuzz/FuzzCheck.h"
#include "document/ClipFile.h"
#include "globals/SettingsText.h"

#include <QBuffer>

static QStringList readLines(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SettingsReader reader(&buffer);
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.readTextLine();
    return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QStringList lines = readLines(bytes);
    QByteArray written;
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.contains(u'\n'));
        FUZZ_CHECK(!line.contains(QChar(26)));
        written += line.toUtf8() + "\r\n";
    }
    QStringList expected = lines;
    // A byte-order mark at the very start of a file is taken for one.
    if (!expected.isEmpty() && expected.first().startsWith(QChar(0xFEFF)))
        expected.first().remove(0, 1);
    FUZZ_CHECK(readLines(written) == expected);

    // The memo after four field lines, read in one piece, is what reading it
    // line by line gives.
    {
        QByteArray lineCopy = bytes;
        QBuffer lineBuffer(&lineCopy);
        lineBuffer.open(QIODevice::ReadOnly);
        SettingsReader byLine(&lineBuffer);
        QByteArray restCopy = bytes;
        QBuffer restBuffer(&restCopy);
        restBuffer.open(QIODevice::ReadOnly);
        SettingsReader inOne(&restBuffer);
        for (int field = 0; field < 4; ++field)
            FUZZ_CHECK(byLine.readTextLine() == inOne.readTextLine());
        QString memo;
        while (!byLine.atEnd())
            memo += byLine.readTextLine() + u'\n';
        FUZZ_CHECK(DecodeMemoLines(inOne.readRest()) == memo);
    }

    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    SettingsReader reader(&buffer);
    size_t rounds = 0;
    while (!reader.atEnd()) {
        FUZZ_CHECK(++rounds <= size + 1);
        qint32 value = 0;
        if (reader.readNumberLine(value)) {
            qint32 again = 0;
            FUZZ_CHECK(ParseSettingsNumber(QByteArray::number(value), again) && again == value);
        }
    }
    return 0;
}
