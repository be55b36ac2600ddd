#include "globals/ClipFile.h"

#include "globals/SettingsText.h"

#include <QFile>
#include <QFileInfo>

std::optional<ClipFileContent> ReadClipFile(const QString &path, ClipFileError *error)
{
    const auto fail = [error](ClipFileError why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return fail(ClipFileError::Unreadable);
    // The size before a single byte is read; the reader below stops a file
    // that grows meanwhile.
    if (info.size() > MaxClipFileSize || file.size() > MaxClipFileSize)
        return fail(ClipFileError::TooLarge);
    SettingsReader reader(&file);
    reader.setLimits(MaxClipFileSize, MaxClipLineLength);
    ClipFileContent content;
    for (QString &field : content.fields)
        field = reader.readTextLine();
    // One text for the memo, grown in place: a list of a million short
    // strings costs far more memory than the text, and leaves it behind.
    while (!reader.atEnd() && !reader.hasError()) {
        content.memoText += reader.readTextLine();
        content.memoText += u'\n';
    }
    if (reader.pastLimit() == SettingsReader::Limit::File)
        return fail(ClipFileError::TooLarge);
    if (reader.pastLimit() == SettingsReader::Limit::Line)
        return fail(ClipFileError::LineTooLong);
    if (reader.hasError())
        return fail(ClipFileError::Unreadable);
    if (error)
        *error = ClipFileError::None;
    return content;
}

bool WriteClipFile(const QString &path, const ClipFileContent &content, QString *errorString)
{
    QByteArray bytes;
    for (const QString &field : content.fields)
        bytes += field.toUtf8() + "\r\n";
    bytes += MemoFileBytes(content.memoText);
    return WriteFileAtomically(path, bytes, errorString);
}

QByteArray MemoFileBytes(QStringView text)
{
    // The lines as the user sees them, each ended by CR LF: a line break at
    // the very end starts no line of its own. One pass over the text.
    if (text.isEmpty())
        return {};
    QByteArray utf8 = text.toUtf8();
    if (!utf8.endsWith('\n'))
        utf8 += '\n';
    QByteArray bytes;
    bytes.reserve(utf8.size() + utf8.count('\n'));
    for (const char c : std::as_const(utf8)) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}
