#include "Platform.h"

#include "Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

QChar pathSeparator()
{
    return u'/';
}

QString startupMarker()
{
    return QStringLiteral("/autostart");
}

QString fixedDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Jotbin2");
}

QString startupDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString favoritesDir()
{
    const QString favorites = QDir::homePath() + QStringLiteral("/Favorites");
    return folderExists(favorites) ? favorites : QString();
}

QString desktopDir()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return folderExists(desktop) ? desktop : QDir::homePath();
}

QString executableFileName()
{
    return QStringLiteral("jotbin");
}

QString removerFileName()
{
    return QStringLiteral("unjot");
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool folderWritable(const QString &path)
{
    // access() rather than the permission bits: it also knows read-only mounts.
    return folderExists(path) && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

void createFolder(const QString &path)
{
    // mkdir one level at a time, so that the reason of the first failure is
    // the one reported.
    const QString clean = QDir::cleanPath(path);
    qsizetype from = clean.startsWith(u'/') ? 1 : 0;
    while (from <= clean.size()) {
        qsizetype next = clean.indexOf(u'/', from);
        if (next < 0)
            next = clean.size();
        const QByteArray level = QFile::encodeName(clean.left(next));
        if (::mkdir(level.constData(), 0777) != 0 && errno != EEXIST) {
            throw FolderError(QStringLiteral("Cannot create the folder \"%1\": %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        }
        from = next + 1;
    }
    if (!folderExists(clean)) {
        throw FolderError(QStringLiteral("Cannot create the folder \"%1\": %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    }
}

} // namespace Platform
