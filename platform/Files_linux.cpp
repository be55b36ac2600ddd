#include "platform/Files.h"

#include "platform/Posix.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Platform {

using namespace Posix;

QByteArray fileStamp(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(quint64(info.st_dev)) + ':' +
           QByteArray::number(quint64(info.st_ino)) + ':' +
           QByteArray::number(qint64(info.st_size)) + ':' +
           QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(qint64(info.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_ctim.tv_nsec));
}

QByteArray fileHash(const QString &path)
{
    // Not blocking on a pipe put in the file's place.
    const Descriptor file{
        ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat info;
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Whole parts of a fixed size, however the reads come: the same bytes
    // give the same digest.
    size_t hash = 0;
    QByteArray part(1 << 20, Qt::Uninitialized);
    for (bool end = false; !end;) {
        qsizetype filled = 0;
        while (filled < part.size()) {
            const ssize_t n = ::read(file.fd, part.data() + filled, size_t(part.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return {};
            if (n == 0) {
                end = true;
                break;
            }
            filled += n;
        }
        hash = chainedHash(QByteArrayView(part).first(filled), hash);
    }
    return QByteArray::number(quint64(hash), 16);
}

bool restrictToUser(QFileDevice &file, QString *error)
{
    if (::fchmod(file.handle(), UserOnlyFile) == 0)
        return true;
    return failWith(error, systemError());
}

bool linksAllowWriting(const QString &path, LinkRule links, QString *error, QString *target)
{
    if (target)
        *target = path;
    // Hop by hop, each link looked at itself: whose it is, and where it leads.
    QString current = path;
    bool throughLink = false;
    for (int hop = 0;; ++hop) {
        if (hop == 40)
            return failWith(
                error, QStringLiteral("\"%1\" is a chain of symbolic links too long to follow.")
                           .arg(path));
        struct stat info;
        if (::lstat(nativePath(current).constData(), &info) != 0) {
            if (errno != ENOENT)
                return true; // the write itself says what is wrong
            if (throughLink && links == LinkRule::OwnLink)
                return failWith(
                    error,
                    QStringLiteral("\"%1\" is a symbolic link that leads to nothing.").arg(path));
            break; // a new file
        }
        if (links == LinkRule::NewOnly)
            return failWith(error, QStringLiteral("\"%1\" is there already.").arg(path));
        if (S_ISLNK(info.st_mode)) {
            if (links == LinkRule::Refuse)
                return failWith(
                    error, QStringLiteral("\"%1\" is a symbolic link, which Jotbin does not write "
                                          "through.")
                               .arg(path));
            if (links == LinkRule::OwnLink && info.st_uid != ::geteuid())
                return failWith(
                    error,
                    QStringLiteral("\"%1\" is a symbolic link of another account (user id %2).")
                        .arg(path)
                        .arg(info.st_uid));
            const QString next = QFileInfo(current).symLinkTarget();
            if (next.isEmpty())
                return failWith(
                    error,
                    QStringLiteral("\"%1\" is a symbolic link that cannot be followed.").arg(path));
            current = next;
            throughLink = true;
            continue;
        }
        if (!S_ISREG(info.st_mode))
            return failWith(error, QStringLiteral("\"%1\" is not a plain file.").arg(current));
        if (throughLink && links == LinkRule::OwnLink && info.st_uid != ::geteuid())
            return failWith(
                error,
                QStringLiteral("\"%1\" leads to \"%2\", a file of another account (user id %3).")
                    .arg(path, current)
                    .arg(info.st_uid));
        break;
    }
    if (target)
        *target = current;
    return true;
}

bool copyMode(QFileDevice &file, const QString &from, QString *error)
{
    struct stat info;
    if (::stat(nativePath(from).constData(), &info) == 0 &&
        ::fchmod(file.handle(), info.st_mode & 07777) == 0)
        return true;
    return failWith(error, systemError());
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) == 0)
        return true;
    return failWith(error, systemError());
}

bool moveToFreeName(const QString &from, const QString &to, QString *error)
{
    if (::renameat2(AT_FDCWD, nativePath(from).constData(), AT_FDCWD, nativePath(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return failWith(error, systemError());
    // A file system without the flag: a second name, which is never made
    // over another, and the first one taken away.
    if (::link(nativePath(from).constData(), nativePath(to).constData()) != 0)
        return failWith(error, systemError());
    ::unlink(nativePath(from).constData());
    return true;
}

bool syncFile(QFileDevice &file, QString *error)
{
    // EINVAL: a file system that has nothing to sync.
    if (::fdatasync(file.handle()) == 0 || errno == EINVAL)
        return true;
    return failWith(
        error, QStringLiteral("The file could not be written to the disk: %1").arg(systemError()));
}

void startWriteBack(QIODevice &device)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file || file->handle() < 0 || !file->flush())
        return;
    // A hint: the sync at the end waits for whatever did not go yet.
    ::sync_file_range(file->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool syncFolder(const QString &folder, QString *error)
{
    const Descriptor dir{
        ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0 && (::fsync(dir.fd) == 0 || errno == EINVAL))
        return true;
    if (error) {
        *error = QStringLiteral("The folder \"%1\" could not be written to the disk: %2")
                     .arg(folder, systemError());
    }
    return false;
}

FileRead readRegularFile(const QString &path, qint64 maxSize, QByteArray *content, QString *error)
{
    const auto result = [error](FileRead read, const QString &reason = QString()) {
        if (error)
            *error = reason;
        return read;
    };
    const QByteArray native = nativePath(path);
    struct stat info;
    if (::stat(native.constData(), &info) != 0)
        return result(FileRead::Failed, systemError());
    if (!S_ISREG(info.st_mode))
        return result(FileRead::NotAFile);
    // Not blocking, in case a pipe was put in the file's place meanwhile; the
    // file opened is looked at again.
    const Descriptor file{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return result(FileRead::Failed, systemError());
    if (::fstat(file.fd, &info) != 0)
        return result(FileRead::Failed, systemError());
    if (!S_ISREG(info.st_mode))
        return result(FileRead::NotAFile);
    if (info.st_size > maxSize)
        return result(FileRead::TooLarge);
    // One byte more than allowed tells a file that grew meanwhile.
    QByteArray bytes(maxSize + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return result(FileRead::Failed, systemError());
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxSize)
        return result(FileRead::TooLarge);
    bytes.truncate(got);
    *content = bytes;
    return result(FileRead::Done);
}

HeldFolder::HeldFolder(const QString &path)
{
    m_handle = ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_handle < 0) {
        m_handle = -1;
        m_error = systemError();
    }
}

HeldFolder::~HeldFolder()
{
    if (isOpen())
        ::close(int(m_handle));
}

QString HeldFolder::resolvedPath() const
{
    if (!isOpen())
        return {};
    // The kernel's own name of the folder held, links resolved.
    const QFileInfo link(QStringLiteral("/proc/self/fd/%1").arg(m_handle));
    const QString target = link.symLinkTarget();
    // A folder removed meanwhile is named "... (deleted)": no place to check.
    struct stat held, named;
    if (target.isEmpty() || ::fstat(int(m_handle), &held) != 0 ||
        ::stat(nativePath(target).constData(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
        return {};
    }
    return target;
}

// A name is looked up in the folder itself, never along a path.
static bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

bool HeldFolder::contains(const QString &name) const
{
    struct stat info;
    return isOpen() && plainName(name) &&
           ::fstatat(int(m_handle), nativePath(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool HeldFolder::isRunning(const QString &name) const
{
    struct stat entry;
    if (!isOpen() || !plainName(name) ||
        ::fstatat(int(m_handle), nativePath(name).constData(), &entry, 0) != 0)
        return false;
    const QByteArray path = nativePath(resolvedPath() + u'/' + name);
    const QByteArray device = QByteArray::number(major(entry.st_dev), 16).rightJustified(2, '0') +
                              ':' +
                              QByteArray::number(minor(entry.st_dev), 16).rightJustified(2, '0');
    const QByteArray inode = QByteArray::number(quint64(entry.st_ino));
    // Every process whose program we may look at: the user's own, or all
    // of them for root.
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &process : processes) {
        if (process.isEmpty() || !process.front().isDigit())
            continue;
        struct stat program;
        if (::stat(nativePath(QStringLiteral("/proc/%1/exe").arg(process)).constData(), &program) ==
                0 &&
            program.st_dev == entry.st_dev && program.st_ino == entry.st_ino)
            return true;
        // A program started through the dynamic loader names the loader as
        // its program; what it runs is mapped to be executed. Matched by
        // device and number, and by path where a layered file system shows
        // another number.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
        if (!maps.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 6 || !fields[1].contains('x'))
                continue;
            const QByteArray mapped = line.mid(line.indexOf('/'));
            if ((fields[3] == device && fields[4] == inode) || mapped == path)
                return true;
        }
    }
    return false;
}

bool HeldFolder::remove(const QString &name, QString *error) const
{
    if (!isOpen() || !plainName(name)) {
        return failWith(error, isOpen() ? systemError(EINVAL) : m_error);
    }
    if (::unlinkat(int(m_handle), nativePath(name).constData(), 0) == 0)
        return true;
    return failWith(error, systemError());
}

} // namespace Platform
