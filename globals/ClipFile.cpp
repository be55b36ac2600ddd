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
    while (!reader.atEnd() && !reader.hasError())
        content.memoLines << reader.readTextLine();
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
    QStringList lines(content.fields.begin(), content.fields.end());
    lines += content.memoLines;
    return WriteSettingsLines(path, lines, errorString);
}

QStringList MemoLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString MemoText(const QStringList &lines)
{
    // Every line ends with a break, as lines added to a memo one by one do,
    // so that a last empty line survives the way back.
    if (lines.isEmpty())
        return {};
    return lines.join(u'\n') + u'\n';
}
