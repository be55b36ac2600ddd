#include "platform/ProcessLock.h"

#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Posix.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

using namespace Posix;

// Whether the folder is the user's alone; error is told why not.
static bool ownFolder(const QString &path, const struct stat &info, QString *error = nullptr)
{
    if (S_ISLNK(info.st_mode))
        return failWith(error,
                        QStringLiteral("\"%1\" is a symbolic link, not a folder.").arg(path));
    if (!S_ISDIR(info.st_mode))
        return failWith(error, QStringLiteral("\"%1\" is not a folder.").arg(path));
    if (info.st_uid != ::geteuid())
        return failWith(error,
                        QStringLiteral("The folder \"%1\" belongs to another account (user id %2).")
                            .arg(path)
                            .arg(info.st_uid));
    return true;
}

bool isPrivateFolder(const QString &path)
{
    struct stat info;
    return !path.isEmpty() && ::lstat(nativePath(path).constData(), &info) == 0 &&
           ownFolder(path, info) && (info.st_mode & 077) == 0;
}

bool peerIsThisUser(qintptr socket)
{
    struct ucred peer;
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

void letPeerComeForward(qintptr)
{
    // The request carries the desktop's activation token instead.
}

bool claimPrivateFolder(const QString &path, QString *error)
{
    const QByteArray native = nativePath(path);
    struct stat info;
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            return failWith(error, QStringLiteral("\"%1\": %2").arg(path, systemError()));
        if (!createFolder(path, error))
            return false;
        if (::lstat(native.constData(), &info) != 0)
            return failWith(error, QStringLiteral("\"%1\": %2").arg(path, systemError()));
    }
    if (!ownFolder(path, info, error))
        return false;
    // Our own folder, open to others: close it before anything goes in.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), UserOnlyFolder) != 0)
        return failWith(
            error,
            QStringLiteral("\"%1\" cannot be closed to others: %2").arg(path, systemError()));
    return true;
}

ProcessLock::ProcessLock(const QString &path) : m_path(path) {}

ProcessLock::~ProcessLock()
{
    // Closing lets go. The file is left: a process that opened it meanwhile
    // would otherwise lock a file no longer there while a third made anew.
    if (m_handle >= 0)
        ::close(int(m_handle));
}

ProcessLock::Result ProcessLock::tryLock(int patience)
{
    if (m_handle < 0) {
        const int fd = ::open(nativePath(m_path).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, UserOnlyFile);
        if (fd < 0) {
            return errno == EACCES || errno == EROFS || errno == EPERM || errno == ENOSPC ||
                           errno == EDQUOT
                       ? Result::FolderNotWritable
                       : Result::Unusable;
        }
        // A lock file someone else made, or one that is not a plain file,
        // is not ours to trust: another account could hold it for ever.
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            ::close(fd);
            return Result::Unusable;
        }
        m_handle = fd;
    }
    // The lock is the kernel's, not the file's content: nothing is written,
    // so nothing waits for the disk.
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (::flock(int(m_handle), LOCK_EX | LOCK_NB) == 0)
            return Result::Taken;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Result::Unusable;
        if (deadline.hasExpired())
            return Result::Held;
        QThread::msleep(10);
    }
}

} // namespace Platform
