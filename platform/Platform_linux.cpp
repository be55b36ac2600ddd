#include "platform/Platform.h"

#include "platform/Files.h"
#include "platform/Posix.h"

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

using namespace Posix;

QChar pathSeparator()
{
    return u'/';
}

namespace {

// A folder of the XDG base directories: the variable's value when it names
// an absolute path; otherwise, as the XDG rules say of one unset or
// relative, the default below home. (Qt 6.4 takes a relative one as it is,
// which puts the data wherever the program was started from.)
QString baseFolder(const char *variable, const char *belowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + u'/' + QLatin1String(belowHome);
}

} // namespace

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
    return baseFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Jotbin2");
}

QString startupDir()
{
    return baseFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/autostart");
}

QString cacheDir()
{
    return baseFolder("XDG_CACHE_HOME", ".cache");
}

QString shortSocketFolder()
{
    return QStringLiteral("/tmp/jotbin-%1").arg(::getuid());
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

QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString programPath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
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

bool startableAtLogin(const QString &program, QString *error)
{
    // GLib's launcher refuses an Exec line holding a percent sign that is not
    // a field code, even written as "%%": the desktop would start nothing.
    if (program.contains(u'%'))
        return failWith(error,
                        QStringLiteral("the program's path \"%1\" holds a %, which the desktop "
                                       "cannot start at login; move Jotbin to a folder without one")
                            .arg(program));
    if (!QFileInfo(program).isAbsolute())
        return failWith(error,
                        QStringLiteral("the program's path \"%1\" is not absolute").arg(program));
    return true;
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
    if (!startableAtLogin(program, error))
        return false;
    if (!folderExists(folder) && !createFolder(folder, error))
        return false;
    // Autostart runs entries: one that already starts this program is left
    // as it is (the user may have added to it); one that starts another (an
    // earlier version's copy, a build moved away) is replaced.
    // A link or anything but a plain file at the entry's name was put there
    // by someone: it is left alone, and nothing is written through it.
    const QString entry = folder + u'/' + startupEntryFileName();
    if (!linksAllowWriting(entry, LinkRule::Refuse, error))
        return false;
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
    return failWith(error, entry.errorString());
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

void protectToolkitSettings()
{
    const QString folder = baseFolder("XDG_CONFIG_HOME", ".config");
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
            *error =
                QStringLiteral("Cannot create the folder \"%1\": %2").arg(path, systemError(code));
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

QByteArray takeActivationToken()
{
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qgetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    return token;
}

} // namespace Platform
