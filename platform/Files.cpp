// The file-system helpers that read the same on every system; what they ask
// of the system itself is in the per-system files.
#include "platform/Files.h"
#include "platform/Platform.h"

#include <QStandardPaths>

#include <QProcess>

#include <QFileInfo>
#include <QHashFunctions>
#include <QTemporaryFile>

namespace Platform {

size_t chainedHash(QByteArrayView part, size_t before)
{
    // A fixed seed: the same bytes give the same digest in every process.
    return qHashBits(part.data(), size_t(part.size()), before ^ 0x6a6f7462696e0001ULL);
}

bool writeAll(QIODevice &device, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

QString shortenedFileName(const QString &name, qsizetype maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot > 0 && name.size() - dot <= 16 ? name.sliced(dot) : QString();
    QString stem = name.first(name.size() - suffix.size());
    const qsizetype room = maxBytes - suffix.toUtf8().size();
    while (!stem.isEmpty() && stem.toUtf8().size() > room) {
        stem.chop(1);
        // Never half of a surrogate pair.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + suffix;
}

bool writeFileAtomically(const QString &path, const QByteArray &content, FileAccess access,
                         LinkRule links, QString *error)
{
    return writeFileAtomically(
        path, [&content](QIODevice &file) { return writeAll(file, content); }, access, links,
        error);
}

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                         FileAccess access, LinkRule links, QString *error)
{
    QString target;
    if (!linksAllowWriting(path, links, error, &target))
        return false;
    QString reason;
    const QFileInfo info(target);
    const bool existed = info.exists();

    // Our own new file beside the one it replaces, made for us alone
    // (QTemporaryFile opens it exclusively, 0600), and renamed over it at the
    // end. QSaveFile would do the same, but it looks for links again when it
    // opens and writes through one planted after the check above.
    QString written;
    {
        // Named after the file, shortened where its name leaves no room for
        // the letters that make the new one's name unique.
        QTemporaryFile file(info.absolutePath() + u'/' +
                            shortenedFileName(info.fileName(), MaxFileNameBytes - 7) +
                            QStringLiteral(".XXXXXX"));
        const auto fail = [&] {
            return failWith(error, reason.isEmpty() ? file.errorString() : reason);
        };
        if (!file.open())
            return fail();
        // A file already there keeps its mode unless it is to be private; any
        // other is the user's alone.
        const bool keepMode = existed && access == FileAccess::KeepExisting;
        if (keepMode ? !copyMode(file, target, &reason) : !restrictToUser(file, &reason))
            return fail();
        // flush() reports what a buffered write could not put on the disk (a
        // full disk, say), which write() alone may not.
        if (!write(file) || !file.flush())
            return fail();
        if (!syncFile(file, &reason))
            return fail();
        // Kept once it goes out of scope: a temporary file's close() leaves
        // it open, and Windows renames no file that is open.
        written = file.fileName();
        file.setAutoRemove(false);
    }
    if (links == LinkRule::NewOnly ? !moveToFreeName(written, target, &reason)
                                   : !replaceFile(written, target, &reason)) {
        QFile::remove(written);
        return failWith(error, reason);
    }
    // The new file is in place; without this, a power cut can still bring the
    // old name back, or no file at all.
    return syncFolder(info.absolutePath(), error);
}

bool writeNoteFile(const QString &path, const QByteArray &content, QString *error)
{
    if (!linksAllowWriting(path, LinkRule::Refuse, error))
        return false;
    const QFileInfo info(path);
    QString reason;
    QString written;
    {
        QTemporaryFile file(info.absolutePath() + u'/' +
                            shortenedFileName(info.fileName(), MaxFileNameBytes - 7) +
                            QStringLiteral(".XXXXXX"));
        if (!file.open() || !restrictToUser(file, &reason) || !writeAll(file, content) ||
            !file.flush())
            return failWith(error, reason.isEmpty() ? file.errorString() : reason);
        written = file.fileName();
        file.setAutoRemove(false);
    }
    if (!replaceFile(written, path, &reason)) {
        QFile::remove(written);
        return failWith(error, reason);
    }
    return true;
}

bool rewriteFileInPlace(const QString &path, const std::function<bool(QIODevice &)> &write,
                        const QString &backupPath, QString *error)
{
    // Unbuffered: what the disk refused must not wait in a buffer to be
    // written again over the old bytes put back.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return failWith(error, file.errorString());
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failWith(error, file.errorString());
    QString reason;
    if (!writeFileAtomically(backupPath, old, FileAccess::Private, LinkRule::OwnLink, &reason))
        return failWith(error,
                        QStringLiteral("its old content could not be kept in \"%1\" first: %2")
                            .arg(backupPath, reason));
    const auto rewrite = [&file](const std::function<bool(QIODevice &)> &bytes, QString *why) {
        if (!file.seek(0) || !file.resize(0) || !bytes(file) || !file.flush()) {
            *why = file.errorString();
            return false;
        }
        return syncFile(file, why);
    };
    if (rewrite(write, &reason)) {
        QFile::remove(backupPath);
        return true;
    }
    // Back as it was, or at least the old bytes kept where the user is told.
    QString restoreReason;
    if (rewrite([&old](QIODevice &device) { return writeAll(device, old); }, &restoreReason)) {
        QFile::remove(backupPath);
        return failWith(error, reason);
    }
    return failWith(
        error, QStringLiteral("%1; its old content is kept in \"%2\"").arg(reason, backupPath));
}

bool overwriteFileInPlace(const QString &path, QByteArrayView bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered) ||
        !file.resize(0) || !writeAll(file, bytes)) {
        return failWith(error, file.errorString());
    }
    return syncFile(file, error);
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
