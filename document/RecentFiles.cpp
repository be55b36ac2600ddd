#include "document/RecentFiles.h"

#include "globals/SettingsText.h"
#include "platform/Files.h"

#include <QDir>
#include <QStringDecoder>

namespace {

const QByteArray Header = QByteArrayLiteral("Jotbin recent files 1");

// A path is stored in Qt's spelling, cleaned, so that one file is one entry.
std::optional<QString> storable(const QString &file)
{
    if (file.isEmpty() || !QDir::isAbsolutePath(file) || file.contains(u'\n') ||
        file.contains(u'\r') || file.contains(QChar(0)))
        return std::nullopt;
    return QDir::cleanPath(file);
}

} // namespace

QStringList WithRecentFile(const QStringList &files, const QString &file)
{
    const std::optional<QString> path = storable(file);
    if (!path)
        return files;
    QStringList list{*path};
    for (const QString &other : files) {
        if (list.size() == MaxRecentFiles)
            break;
        if (other != *path)
            list << other;
    }
    return list;
}

QStringList WithoutRecentFile(const QStringList &files, const QString &file)
{
    QStringList list = files;
    list.removeAll(storable(file).value_or(file));
    return list;
}

QByteArray RecentFilesBytes(const QStringList &files)
{
    QByteArray bytes = Header + "\r\n";
    for (const QString &file : files)
        bytes += file.toUtf8() + "\r\n";
    return bytes;
}

std::optional<QStringList> ParseRecentFiles(QByteArrayView bytes)
{
    if (bytes.size() > MaxRecentFilesSize)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Line ends as written (CR LF) or as an editor may leave them (LF); the
    // last line may lack one.
    QStringList lines = text.split(u'\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    if (lines.isEmpty() || lines.constFirst() != QString::fromLatin1(Header))
        return std::nullopt;
    QStringList files;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::optional<QString> path = storable(lines.at(i));
        if (!path)
            return std::nullopt;
        // A list lengthened or doubled by hand keeps its first entries.
        if (files.size() < MaxRecentFiles && !files.contains(*path))
            files << *path;
    }
    return files;
}

QStringList ReadRecentFiles(const QString &path)
{
    QByteArray bytes;
    if (Platform::readRegularFile(path, MaxRecentFilesSize, &bytes) != Platform::FileRead::Done)
        return {};
    return ParseRecentFiles(bytes).value_or(QStringList());
}

bool WriteRecentFiles(const QString &path, const QStringList &files, QString *error)
{
    // Which files the user works with is the user's own business.
    return WriteFileAtomically(path, RecentFilesBytes(files), Platform::FileAccess::Private, error);
}
