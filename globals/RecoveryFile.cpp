#include "globals/RecoveryFile.h"

#include "globals/SettingsText.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace {

const QByteArray Header = QByteArrayLiteral("Jotbin recovery 1");
const QByteArray Trailer = QByteArrayLiteral("end");
// Header, file name, the single-line fields, the memo, trailer.
constexpr qsizetype LineCount = 1 + 1 + ClipLineFieldCount + 1 + 1;

// One text on one line: backslash, CR and LF are escaped.
QByteArray escaped(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(QByteArrayView line)
{
    QByteArray utf8;
    utf8.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\r' || c == '\n')
            return std::nullopt;
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        if (++i == line.size())
            return std::nullopt;
        switch (line[i]) {
        case '\\':
            utf8 += '\\';
            break;
        case 'r':
            utf8 += '\r';
            break;
        case 'n':
            utf8 += '\n';
            break;
        default:
            return std::nullopt;
        }
    }
    // A field may begin with a byte-order mark of its own: kept as it is.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(utf8);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QByteArray RecoveryBytes(const RecoveryContent &content)
{
    QByteArray bytes = Header + "\r\n" + escaped(content.clipFileName) + "\r\n";
    for (const QString &field : content.fields)
        bytes += escaped(field) + "\r\n";
    bytes += escaped(content.memoText) + "\r\n";
    bytes += Trailer + "\r\n";
    return bytes;
}

std::optional<RecoveryContent> ParseRecovery(QByteArrayView bytes)
{
    if (!bytes.endsWith("\r\n"))
        return std::nullopt;
    QList<QByteArrayView> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", from);
        lines << bytes.sliced(from, end - from);
        from = end + 2;
        if (lines.size() > LineCount)
            return std::nullopt;
    }
    if (lines.size() != LineCount || lines.first() != Header || lines.last() != Trailer)
        return std::nullopt;

    RecoveryContent content;
    qsizetype line = 1;
    QString *texts[LineCount - 2];
    qsizetype n = 0;
    texts[n++] = &content.clipFileName;
    for (QString &field : content.fields)
        texts[n++] = &field;
    texts[n++] = &content.memoText;
    for (QString *text : texts) {
        const std::optional<QString> value = unescaped(lines[line++]);
        if (!value)
            return std::nullopt;
        *text = *value;
    }
    return content;
}

std::optional<RecoveryContent> ReadRecoveryFile(const QString &path)
{
    // Escaping at most doubles a byte; the file name is one path.
    constexpr qint64 MaxSize = 2 * MaxClipFileSize + 64 * 1024;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.size() > MaxSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(MaxSize + 1);
    if (bytes.size() > MaxSize)
        return std::nullopt;
    std::optional<RecoveryContent> content = ParseRecovery(bytes);
    // Typing kept from before the fields had their limits, or written by
    // hand, would stall the window as it did then.
    if (content && CheckFieldLimits(*content) != ClipFileError::None)
        return std::nullopt;
    return content;
}

bool WriteRecoveryFile(const QString &path, const RecoveryContent &content,
                       const MemoPieces &memoPieces, QString *errorString)
{
    const auto write = [&](QIODevice &file) {
        QByteArray bytes = Header + "\r\n" + escaped(content.clipFileName) + "\r\n";
        for (const QString &field : content.fields)
            bytes += escaped(field) + "\r\n";
        // The memo goes out a mebibyte at a time, escaped as it comes; the
        // encoder keeps half a surrogate pair for the next piece.
        constexpr qsizetype SendSize = 1 << 20;
        constexpr qsizetype Slice = 1 << 16;
        QStringEncoder utf8(QStringEncoder::Utf8);
        bool failed = false;
        const auto send = [&] {
            if (!failed && !Platform::writeAll(file, bytes))
                failed = true;
            bytes.truncate(0);
        };
        bytes.reserve(SendSize + 6 * Slice);
        QByteArray encoded(3 * Slice, Qt::Uninitialized);
        QString separators;
        memoPieces([&](QStringView piece) {
            while (!piece.isEmpty()) {
                QStringView slice = piece.first(std::min(piece.size(), Slice));
                piece = piece.sliced(slice.size());
                // A line or a paragraph separator is a line break, as the memo
                // shows it.
                if (slice.contains(QChar::LineSeparator) ||
                    slice.contains(QChar::ParagraphSeparator)) {
                    separators = slice.toString();
                    for (QChar &c : separators) {
                        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                            c = u'\n';
                    }
                    slice = separators;
                }
                const char *const from = encoded.constData();
                const char *const to = utf8.appendToBuffer(encoded.data(), slice);
                // Escaped: at most twice the bytes.
                const qsizetype used = bytes.size();
                bytes.resize(used + 2 * (to - from));
                char *out = bytes.data() + used;
                // Runs of plain bytes are copied whole. A backslash or a CR
                // is rare; a line feed ends every line, found with memchr.
                const size_t size = size_t(to - from);
                const bool rare = std::memchr(from, '\\', size) || std::memchr(from, '\r', size);
                const char *run = from;
                const auto escapeAt = [&](const char *c, char code) {
                    std::memcpy(out, run, size_t(c - run));
                    out += c - run;
                    *out++ = '\\';
                    *out++ = code;
                    run = c + 1;
                };
                if (!rare) {
                    while (const auto *lineFeed =
                               static_cast<const char *>(std::memchr(run, '\n', size_t(to - run))))
                        escapeAt(lineFeed, 'n');
                } else {
                    for (const char *c = from; c != to; ++c) {
                        if (*c == '\\' || *c == '\r' || *c == '\n')
                            escapeAt(c, *c == '\\' ? '\\' : *c == '\r' ? 'r' : 'n');
                    }
                }
                std::memcpy(out, run, size_t(to - run));
                out += to - run;
                bytes.truncate(out - bytes.constData());
                if (bytes.size() >= SendSize)
                    send();
            }
            return !failed;
        });
        bytes += utf8(QStringView()) + "\r\n" + Trailer + "\r\n";
        send();
        return !failed;
    };
    // Unsaved snippets are as personal as the saved ones: the user's alone.
    return WriteFileAtomically(path, write, Platform::FileAccess::Private, errorString);
}

bool WriteRecoveryFile(const QString &path, const RecoveryContent &content, QString *errorString)
{
    // Unsaved snippets are as personal as the saved ones: the user's alone.
    return WriteFileAtomically(path, RecoveryBytes(content), Platform::FileAccess::Private,
                               errorString);
}
