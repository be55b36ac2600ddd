#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/ProcessLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr mode_t UserOnlyFolder = 0700;
constexpr mode_t UserOnlyFile = 0600;

QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QChar pathSeparator()
{
    return u'/';
}

Qt::CaseSensitivity nameCase()
{
    return Qt::CaseSensitive;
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

// One argument of an Exec line, quoted as the desktop entry rules ask: in
// double quotes, with the four characters that stay special there escaped.
// GLib's launcher and desktop-file-validate read it the same way.
static QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(),
                                            [](QChar c) { return reserved.contains(c); }))
        return argument;
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// Any value of an entry: backslashes and line breaks escaped, and a leading
// blank kept.
static QString entryValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    if (escaped.startsWith(u' '))
        escaped.replace(0, 1, QStringLiteral("\\s"));
    return escaped;
}

static QByteArray execLine(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return line;
    }
    return {};
}

QString launchPath(const QString &program, const QString &command)
{
    // The command the program was started by leads to it through a link
    // (/usr/bin/jotbin to /usr/lib/jotbin/jotbin): that command, not where it
    // leads today, is what an upgrade keeps pointing at this program.
    QString candidate;
    if (command.contains(u'/'))
        candidate = QDir::cleanPath(QFileInfo(command).absoluteFilePath());
    else if (!command.isEmpty())
        candidate = QStandardPaths::findExecutable(command);
    const QString target = QFileInfo(program).canonicalFilePath();
    if (!candidate.isEmpty() && !target.isEmpty() &&
        QFileInfo(candidate).canonicalFilePath() == target)
        return candidate;
    return program;
}

QString startupRefusal(const QString &program)
{
    // GLib's launcher refuses an Exec line holding a percent sign that is not
    // a field code, even written as "%%": the desktop would start nothing.
    if (program.contains(u'%'))
        return QStringLiteral("the program's path \"%1\" holds a %, which the desktop cannot "
                              "start at login; move Jotbin to a folder without one")
            .arg(program);
    if (!QFileInfo(program).isAbsolute())
        return QStringLiteral("the program's path \"%1\" is not absolute").arg(program);
    return {};
}

QByteArray startupEntry(const QString &program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Jotbin\n"
           "Comment=Keeps reusable pieces of text at hand for copy and paste\n"
           "TryExec=" +
           entryValue(program).toUtf8() +
           "\n"
           "Exec=" +
           entryValue(execArgument(program)).toUtf8() +
           "\n"
           "Icon=jotbin\n"
           "Terminal=false\n"
           "Categories=Utility;\n"
           "X-GNOME-Autostart-enabled=true\n";
}

QString startupEntryFileName()
{
    return QStringLiteral("jotbin.desktop");
}

bool addToStartup(const QString &program, const QString &folder, QString *error)
{
    const QString refusal = startupRefusal(program);
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (!folderExists(folder) && !createFolder(folder, error))
        return false;
    // Autostart runs entries: one that already starts this program is left
    // as it is (the user may have added to it); one that starts another (an
    // earlier version's copy, a build moved away) is replaced.
    // A link or anything but a plain file at the entry's name was put there
    // by someone: it is left alone, and nothing is written through it.
    const QString entry = folder + u'/' + startupEntryFileName();
    const QString planted = linkRefusal(entry, LinkRule::Refuse);
    if (!planted.isEmpty()) {
        if (error)
            *error = planted;
        return false;
    }
    const QByteArray wanted = startupEntry(program);
    QFile existing(entry);
    if (QFileInfo(entry).isFile() && existing.open(QIODevice::ReadOnly) &&
        execLine(existing.read(64 * 1024)) == execLine(wanted))
        return true;
    return writeFileAtomically(entry, wanted, FileAccess::Private, LinkRule::Refuse, error);
}

bool removeStartupEntry(const QString &folder, QString *error)
{
    QFile entry(folder + u'/' + startupEntryFileName());
    if (!QFileInfo(entry.fileName()).isSymLink() && !QFileInfo::exists(entry.fileName()))
        return true;
    if (entry.remove())
        return true;
    if (error)
        *error = entry.errorString();
    return false;
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QByteArray fileStamp(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) +
           ':' + QByteArray::number(qint64(info.st_size)) + ':' +
           QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(qint64(info.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_ctim.tv_nsec));
}

bool folderWritable(const QString &path)
{
    // access() rather than the permission bits: it also knows read-only mounts.
    return folderExists(path) && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

void protectToolkitSettings()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return;
    // A configuration folder is the user's alone (0700) when made; one that
    // is there is left as it is.
    ::mkdir(QFile::encodeName(folder).constData(), UserOnlyFolder);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/QtProject.conf"));
    // Not through a link, nor anything but a plain file of the user's.
    const int fd = ::open(path.constData(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, UserOnlyFile);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
}

bool createFolder(const QString &path, QString *error)
{
    const auto fail = [&path, error](int code) {
        if (error)
            *error = QStringLiteral("Cannot create the folder \"%1\": %2").arg(path, systemError(code));
        return false;
    };
    // mkdir one level at a time, so that the reason of the first failure is
    // the one reported.
    const QString clean = QDir::cleanPath(path);
    qsizetype from = clean.startsWith(u'/') ? 1 : 0;
    while (from <= clean.size()) {
        qsizetype next = clean.indexOf(u'/', from);
        if (next < 0)
            next = clean.size();
        const QByteArray level = nativePath(clean.left(next));
        if (::mkdir(level.constData(), UserOnlyFolder) == 0) {
            // The umask may have taken the user's own rights away.
            ::chmod(level.constData(), UserOnlyFolder);
        } else if (errno != EEXIST) {
            return fail(errno);
        }
        from = next + 1;
    }
    return folderExists(clean) || fail(ENOTDIR);
}

namespace {

// A signal handler may do next to nothing: it writes one byte that the event
// loop then reads.
int endRequestPipe[2] = {-1, -1};

void noteEndRequest(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(endRequestPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void prepareCommandOutput()
{
    // A program's output reaches its caller as it is.
}

void onEndRequest(QObject *context, std::function<void()> handler)
{
    if (endRequestPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, endRequestPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(endRequestPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [notifier, handler = std::move(handler)] {
                         char bytes[16];
                         while (::read(endRequestPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         // Once: a second signal during the save changes nothing.
                         notifier->setEnabled(false);
                         handler();
                     });
    struct sigaction action = {};
    action.sa_handler = noteEndRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

// Why the folder is not the user's alone, or an empty text when it is.
static QString privateFolderProblem(const QString &path, const struct stat &info)
{
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("\"%1\" is a symbolic link, not a folder.").arg(path);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("\"%1\" is not a folder.").arg(path);
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral("The folder \"%1\" belongs to another account (user id %2).")
            .arg(path)
            .arg(info.st_uid);
    }
    return {};
}

bool isPrivateFolder(const QString &path)
{
    struct stat info;
    return !path.isEmpty() && ::lstat(nativePath(path).constData(), &info) == 0 &&
           privateFolderProblem(path, info).isEmpty() && (info.st_mode & 077) == 0;
}

bool peerIsThisUser(qintptr socket)
{
    struct ucred peer;
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

bool claimPrivateFolder(const QString &path, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray native = nativePath(path);
    struct stat info;
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            return fail(QStringLiteral("\"%1\": %2").arg(path, systemError()));
        if (!createFolder(path, error))
            return false;
        if (::lstat(native.constData(), &info) != 0)
            return fail(QStringLiteral("\"%1\": %2").arg(path, systemError()));
    }
    const QString problem = privateFolderProblem(path, info);
    if (!problem.isEmpty())
        return fail(problem);
    // Our own folder, open to others: close it before anything goes in.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), UserOnlyFolder) != 0)
        return fail(
            QStringLiteral("\"%1\" cannot be closed to others: %2").arg(path, systemError()));
    return true;
}

bool restrictToUser(QFileDevice &file, QString *error)
{
    if (::fchmod(file.handle(), UserOnlyFile) == 0)
        return true;
    if (error)
        *error = systemError();
    return false;
}

QString linkRefusal(const QString &path, LinkRule links, QString *target)
{
    if (target)
        *target = path;
    // Hop by hop, each link looked at itself: whose it is, and where it leads.
    QString current = path;
    bool throughLink = false;
    for (int hop = 0;; ++hop) {
        if (hop == 40)
            return QStringLiteral("\"%1\" is a chain of symbolic links too long to follow.")
                .arg(path);
        struct stat info;
        if (::lstat(nativePath(current).constData(), &info) != 0) {
            if (errno != ENOENT)
                return {}; // the write itself says what is wrong
            if (throughLink && links == LinkRule::OwnLink)
                return QStringLiteral("\"%1\" is a symbolic link that leads to nothing.").arg(path);
            break; // a new file
        }
        if (S_ISLNK(info.st_mode)) {
            if (links == LinkRule::Refuse)
                return QStringLiteral("\"%1\" is a symbolic link, which Jotbin does not write "
                                      "through.")
                    .arg(path);
            if (links == LinkRule::OwnLink && info.st_uid != ::geteuid())
                return QStringLiteral("\"%1\" is a symbolic link of another account (user id %2).")
                    .arg(path)
                    .arg(info.st_uid);
            const QString next = QFileInfo(current).symLinkTarget();
            if (next.isEmpty())
                return QStringLiteral("\"%1\" is a symbolic link that cannot be followed.")
                    .arg(path);
            current = next;
            throughLink = true;
            continue;
        }
        if (!S_ISREG(info.st_mode))
            return QStringLiteral("\"%1\" is not a plain file.").arg(current);
        if (throughLink && links == LinkRule::OwnLink && info.st_uid != ::geteuid())
            return QStringLiteral("\"%1\" leads to \"%2\", a file of another account (user id %3).")
                .arg(path, current)
                .arg(info.st_uid);
        break;
    }
    if (target)
        *target = current;
    return {};
}

bool copyMode(QFileDevice &file, const QString &from, QString *error)
{
    struct stat info;
    if (::stat(nativePath(from).constData(), &info) == 0 &&
        ::fchmod(file.handle(), info.st_mode & 07777) == 0)
        return true;
    if (error)
        *error = systemError();
    return false;
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) == 0)
        return true;
    if (error)
        *error = systemError();
    return false;
}

bool syncFile(QFileDevice &file, QString *error)
{
    // EINVAL: a file system that has nothing to sync.
    if (::fdatasync(file.handle()) == 0 || errno == EINVAL)
        return true;
    if (error)
        *error = QStringLiteral("The file could not be written to the disk: %1").arg(systemError());
    return false;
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
    }
    return false;
}

bool HeldFolder::remove(const QString &name, QString *error) const
{
    if (!isOpen() || !plainName(name)) {
        if (error)
            *error = isOpen() ? systemError(EINVAL) : m_error;
        return false;
    }
    if (::unlinkat(int(m_handle), nativePath(name).constData(), 0) == 0)
        return true;
    if (error)
        *error = systemError();
    return false;
}

void releaseFreedMemory()
{
    ::malloc_trim(0);
}

void preferLargePages(void *buffer, qsizetype size)
{
    // Only whole large pages inside the buffer; a failure changes nothing.
    constexpr quintptr LargePage = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<quintptr>(buffer);
    const quintptr first = (begin + LargePage - 1) & ~(LargePage - 1);
    const quintptr last = (begin + quintptr(size)) & ~(LargePage - 1);
    if (size > 0 && last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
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
