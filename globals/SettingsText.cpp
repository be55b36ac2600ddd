#include "globals/SettingsText.h"
#include "platform/Platform.h"

#include <QIODevice>
#include <QMetaMethod>
#include <QStringDecoder>

#include <limits>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;
constexpr char EndOfFileMark = 26;
constexpr qsizetype MaxNumberLength = 32;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five codes it
// leaves free map to the control characters of the same value, as Windows does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParseSettingsNumber(QByteArrayView token, qint32 &value)
{
    qsizetype i = 0;
    const qsizetype n = token.size();
    bool negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return false;

    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = hexDigit(token[i]);
        if (digit < 0 || digit >= base)
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return false;
    }
    if (!negative && magnitude == limit)
        return false;
    value = qint32(negative ? -magnitude : magnitude);
    return true;
}

QString DecodeSettingsText(QByteArrayView bytes)
{
    // Keep a byte-order mark inside the file: only the one at its start is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;

    text.resize(bytes.size());
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

SettingsReader::SettingsReader(QIODevice *device) : m_device(device) {}

void SettingsReader::setLimits(qint64 maxBytes, qsizetype maxLineLength)
{
    m_maxBytes = maxBytes;
    m_maxLineLength = maxLineLength;
}

bool SettingsReader::fill()
{
    if (m_end)
        return false;
    m_buffer.resize(ChunkSize);
    m_pos = 0;
    qint64 got = 0;
    // At the start, gather enough to recognise a byte-order mark.
    const qint64 wanted = m_started ? 1 : 3;
    while (got < wanted) {
        const qint64 n = m_device->read(m_buffer.data() + got, ChunkSize - got);
        if (n < 0)
            m_error = true;
        if (n <= 0)
            break;
        got += n;
    }
    m_buffer.resize(got);
    m_bytesRead += got;
    if (m_maxBytes >= 0 && m_bytesRead > m_maxBytes) {
        m_pastLimit = Limit::File;
        m_error = true;
        m_end = true;
        m_buffer.clear();
        m_pos = 0;
        return false;
    }
    if (!m_started) {
        m_started = true;
        if (m_buffer.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
    }
    if (m_pos >= m_buffer.size()) {
        m_end = true;
        m_buffer.clear();
        return false;
    }
    return true;
}

int SettingsReader::peek()
{
    if (m_pos >= m_buffer.size() && !fill())
        return -1;
    const char c = m_buffer[m_pos];
    if (c == EndOfFileMark) {
        m_end = true;
        m_buffer.clear();
        m_pos = 0;
        return -1;
    }
    return static_cast<unsigned char>(c);
}

bool SettingsReader::atEnd()
{
    return peek() < 0;
}

bool SettingsReader::readNumber(qint32 &value)
{
    int c;
    while ((c = peek()) >= 0 && c <= 32)
        ++m_pos;
    if (c < 0) {
        value = 0;
        return true;
    }
    char token[MaxNumberLength];
    qsizetype length = 0;
    while (length < MaxNumberLength && (c = peek()) > 32) {
        token[length++] = char(c);
        ++m_pos;
    }
    return ParseSettingsNumber(QByteArrayView(token, length), value);
}

QString SettingsReader::readText()
{
    if (m_pastLimit != Limit::None)
        return {};
    QByteArray line;
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill())
            break;
        // Take the run of plain bytes up to the next line end or end mark at once.
        const char *begin = m_buffer.constData() + m_pos;
        const char *end = m_buffer.constData() + m_buffer.size();
        const char *stop = begin;
        while (stop != end && *stop != '\n' && *stop != EndOfFileMark)
            ++stop;
        line.append(begin, stop - begin);
        m_pos += stop - begin;
        // A UTF-16 character takes at most three bytes of UTF-8 (a pair of
        // them four), and one byte of Windows-1252; the CR of the line end
        // is not the line's.
        if (m_maxLineLength >= 0 && line.size() > 3 * m_maxLineLength + 1) {
            m_pastLimit = Limit::Line;
            m_error = true;
            return {};
        }
        if (stop != end) {
            peek(); // notes an end mark
            break;
        }
    }
    if (line.endsWith('\r') && peek() == '\n')
        line.chop(1);
    QString text = DecodeSettingsText(line);
    if (m_maxLineLength >= 0 && text.size() > m_maxLineLength) {
        m_pastLimit = Limit::Line;
        m_error = true;
        return {};
    }
    return text;
}

void SettingsReader::skipLine()
{
    if (m_pastLimit != Limit::None)
        return;
    int c;
    while ((c = peek()) >= 0) {
        ++m_pos;
        if (c == '\n')
            break;
    }
}

bool SettingsReader::readNumberLine(qint32 &value)
{
    const bool ok = readNumber(value);
    skipLine();
    return ok;
}

QString SettingsReader::readTextLine()
{
    QString text = readText();
    skipLine();
    return text;
}

QByteArray SettingsReader::readRest()
{
    QByteArray rest;
    if (m_pastLimit != Limit::None)
        return rest;
    // Grown once to the size the file says, not step by step.
    if (!m_device->isSequential()) {
        rest.reserve(m_buffer.size() - m_pos + qMax<qint64>(0, m_device->bytesAvailable()));
        Platform::preferLargePages(rest.data(), rest.capacity());
    }
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill())
            break;
        const QByteArrayView chunk(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
        const qsizetype mark = chunk.indexOf(EndOfFileMark);
        rest += mark < 0 ? chunk : chunk.first(mark);
        m_pos += mark < 0 ? chunk.size() : mark;
        if (mark >= 0) {
            peek(); // notes the end mark
            break;
        }
    }
    return rest;
}

bool WriteSettingsLines(const QString &path, const QStringList &lines, QString *error)
{
    return WriteSettingsLines(path, lines, Platform::FileAccess::KeepExisting, error);
}

bool WriteSettingsLines(const QString &path, const QStringList &lines, Platform::FileAccess access,
                        QString *error)
{
    QByteArray content;
    for (const QString &line : lines)
        content += line.toUtf8() + "\r\n";
    return WriteFileAtomically(path, content, access, error);
}

bool WriteFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    return WriteFileAtomically(path, content, Platform::FileAccess::KeepExisting, error);
}

bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                         Platform::LinkRule links, QString *error)
{
    return Platform::writeFileAtomically(path, write, Platform::FileAccess::KeepExisting, links,
                                         error);
}

RefusedWrites &RefusedWrites::notices()
{
    static RefusedWrites notices;
    return notices;
}

void RefusedWrites::tellOnce(const QString &key, const QString &reason)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&RefusedWrites::writeRefused)) ||
        m_told.contains(key))
        return;
    m_told << key;
    emit writeRefused(reason);
}

bool WriteFileAtomically(const QString &path, const QByteArray &content,
                         Platform::FileAccess access, QString *error)
{
    return WriteFileAtomically(
        path, [&content](QIODevice &file) { return Platform::writeAll(file, content); }, access,
        error);
}

bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                         Platform::FileAccess access, QString *error)
{
    // The program's own files follow only the user's own links.
    const Platform::LinkRule links = access == Platform::FileAccess::Private
                                         ? Platform::LinkRule::OwnLink
                                         : Platform::LinkRule::Follow;
    if (Platform::writeFileAtomically(path, write, access, links, error))
        return true;
    // Written again at every trip to the tray: told of once a run.
    QString refusal;
    if (!Platform::linksAllowWriting(path, links, &refusal))
        RefusedWrites::notices().tellOnce(
            path, QStringLiteral("Nothing was written through a link among Jotbin's files: "
                                 "%1")
                      .arg(refusal));
    return false;
}
