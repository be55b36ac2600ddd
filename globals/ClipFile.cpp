#include "ClipFile.h"

#include "SettingsText.h"

#include <QFile>
#include <QFileInfo>

std::optional<ClipFileContent> ReadClipFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    SettingsReader reader(&file);
    ClipFileContent content;
    for (QString &field : content.fields)
        field = reader.readTextLine();
    while (!reader.atEnd() && !reader.hasError())
        content.memoLines << reader.readTextLine();
    if (reader.hasError())
        return std::nullopt;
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
