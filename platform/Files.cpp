// The file-system helpers that read the same on every system; what they ask
// of the system itself is in the per-system files.
#include "platform/Platform.h"

#include <QStandardPaths>

#include <QProcess>

#include <QFileInfo>
#include <QSaveFile>

namespace Platform {

bool writeFileAtomically(const QString &path, const QByteArray &content, FileAccess access,
                         QString *error)
{
    return writeFileAtomically(
        path, [&content](QIODevice &file) { return file.write(content) == content.size(); }, access,
        error);
}

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                         FileAccess access, QString *error)
{
    // QSaveFile writes through a link to the file it points to: the folder to
    // sync is that file's.
    const QFileInfo info(path);
    const QString target =
        info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : path;
    const bool existed = info.exists();

    QSaveFile file(path);
    // Never fall back to writing over the old file in place: a failure must
    // leave it as it was.
    file.setDirectWriteFallback(false);
    QString reason;
    const auto fail = [&] {
        if (error)
            *error = reason.isEmpty() ? file.errorString() : reason;
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a failed write is seen here: Qt 6.4's commit()
    // ignores an error while flushing its write buffer (a full disk, say) and
    // renames the short temporary file over the old one (QTBUG-75077).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    // QSaveFile gives a new file the umask's mode and an old one its own: set
    // the mode while the temporary file is still empty.
    if ((access == FileAccess::Private || !existed) && !restrictToUser(file, &reason))
        return fail();
    if (!write(file))
        return fail();
    // commit() syncs too but ignores a failure, and would then put a file
    // that may not be on the disk in the old one's place.
    if (!syncFile(file, &reason))
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The new file is in place; without this, a power cut can still bring the
    // old name back, or no file at all.
    return syncFolder(QFileInfo(target).absolutePath(), error);
}

bool startRemover(const QStringList &folders, const QString &argument)
{
    const QString name = removerFileName();
    QString remover;
    for (const QString &folder : folders) {
        const QFileInfo info(folder + pathSeparator() + name);
        if (info.isFile() && info.isExecutable()) {
            remover = info.absoluteFilePath();
            break;
        }
    }
    if (remover.isEmpty())
        remover = QStandardPaths::findExecutable(name);
    return !remover.isEmpty() && QProcess::startDetached(remover, {argument});
}

} // namespace Platform
