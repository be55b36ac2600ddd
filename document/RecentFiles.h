#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The clipboard files opened or saved last, most recent first, kept in a
// small file of their own in the data folder: a header line, then one
// absolute path a line. A file that does not read as such a list (damaged,
// too big, edited by hand into something else) is passed over as an empty
// list, and the next change writes a good one in its place.
inline const QString RecentFilesFileName = QStringLiteral("Recent.jotbin");
constexpr int MaxRecentFiles = 8;
// Eight long paths and room to spare; anything bigger is no list of ours.
constexpr qint64 MaxRecentFilesSize = 64 * 1024;

// The list with file in front, each path once and at most MaxRecentFiles of
// them. A path the list file cannot hold (relative, or with a line break or
// a NUL in it) leaves the list as it is.
QStringList WithRecentFile(const QStringList &files, const QString &file);
QStringList WithoutRecentFile(const QStringList &files, const QString &file);

QByteArray RecentFilesBytes(const QStringList &files);
std::optional<QStringList> ParseRecentFiles(QByteArrayView bytes);

// Empty when the file is missing, unreadable or no list.
QStringList ReadRecentFiles(const QString &path);
bool WriteRecentFiles(const QString &path, const QStringList &files, QString *error = nullptr);
