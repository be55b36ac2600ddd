#include "globals/RecoveryFile.h"

#include "globals/SettingsText.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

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

bool WriteRecoveryFile(const QString &path, const RecoveryContent &content, QString *errorString)
{
    // Unsaved snippets are as personal as the saved ones: the user's alone.
    return WriteFileAtomically(path, RecoveryBytes(content), Platform::FileAccess::Private,
                               errorString);
}
