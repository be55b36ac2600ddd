#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A clipboard file: the four single-line fields, one line each, then the lines
// of the multi-line field up to the end of the file. Read and written by the
// rules of the settings files.
struct ClipFileContent
{
    std::array<QString, 4> fields;
    QStringList memoLines;
};

// The whole file, or nullopt when it is not there or cannot be read to its
// end: a caller fills its fields only from a complete read.
std::optional<ClipFileContent> ReadClipFile(const QString &path);
bool WriteClipFile(const QString &path, const ClipFileContent &content,
                   QString *errorString = nullptr);

// The lines of a multi-line text as its user sees them: a line break at the
// very end starts no line of its own.
QStringList MemoLines(const QString &text);
// The text that shows those lines again; MemoLines gives them back unchanged.
QString MemoText(const QStringList &lines);
