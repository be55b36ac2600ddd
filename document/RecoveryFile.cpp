#include "document/RecoveryFile.h"

#include "document/MemoUtf8.h"
#include "globals/SettingsText.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <cstring>

namespace {

const QByteArray Header = QByteArrayLiteral("Jotbin recovery 1");
const QByteArray Trailer = QByteArrayLiteral("end");
// Header, file name, the single-line fields, the memo, trailer.
constexpr qsizetype LineCount = 1 + 1 + ClipLineFieldCount + 1 + 1;

// One text on one line: backslash, CR and LF are escaped.
// Appends the bytes with backslash, CR and LF escaped, so that a text keeps
// to one line; runs of plain bytes are copied whole.
void appendEscaped(QByteArray &out, QByteArrayView utf8)
{
    const qsizetype used = out.size();
    out.resize(used + 2 * utf8.size());
    char *to = out.data() + used;
    const char *run = utf8.begin();
    for (const char *c = utf8.begin(); c != utf8.end(); ++c) {
        const char code = *c == '\\' ? '\\' : *c == '\r' ? 'r' : *c == '\n' ? 'n' : 0;
        if (!code)
            continue;
        std::memcpy(to, run, size_t(c - run));
        to += c - run;
        *to++ = '\\';
        *to++ = code;
        run = c + 1;
    }
    std::memcpy(to, run, size_t(utf8.end() - run));
    to += utf8.end() - run;
    out.truncate(to - out.constData());
}

// One text on one line.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    appendEscaped(out, text.toUtf8());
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
                       const MemoPieces &memoPieces, QString *error)
{
    const auto write = [&](QIODevice &file) {
        QByteArray bytes = Header + "\r\n" + escaped(content.clipFileName) + "\r\n";
        for (const QString &field : content.fields)
            bytes += escaped(field) + "\r\n";
        // The memo goes out a mebibyte at a time, escaped as it comes; the
        // escaper keeps half a surrogate pair for the next piece.
        constexpr qsizetype SendSize = 1 << 20;
        constexpr qsizetype Slice = 1 << 16;
        bool failed = false;
        const auto send = [&] {
            if (!failed && !Platform::writeAll(file, bytes))
                failed = true;
            if (!failed)
                Platform::startWriteBack(file);
            bytes.truncate(0);
        };
        bytes.reserve(SendSize + MemoUtf8::mostBytes(Slice));
        MemoUtf8 memo(MemoUtf8::Form::Escaped);
        memoPieces([&](QStringView piece) {
            while (!piece.isEmpty()) {
                memo.append(bytes, piece.first(std::min(piece.size(), Slice)));
                piece = piece.sliced(std::min(piece.size(), Slice));
                if (bytes.size() >= SendSize)
                    send();
            }
            return !failed;
        });
        memo.finish(bytes);
        bytes += "\r\n" + Trailer + "\r\n";
        send();
        return !failed;
    };
    // Unsaved snippets are as personal as the saved ones: the user's alone.
    return WriteFileAtomically(path, write, Platform::FileAccess::Private, error);
}

bool WriteRecoveryFile(const QString &path, const RecoveryContent &content, QString *error)
{
    // Unsaved snippets are as personal as the saved ones: the user's alone.
    return WriteFileAtomically(path, RecoveryBytes(content), Platform::FileAccess::Private, error);
}
