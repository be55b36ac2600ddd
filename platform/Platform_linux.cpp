#include "Platform.h"

#include "Globals.h"
#include "SettingsText.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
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

// One argument of an Exec line, quoted as the desktop entry rules ask, then
// escaped as any string value of an entry.
static QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted = argument;
    if (std::any_of(argument.begin(), argument.end(),
                    [](QChar c) { return reserved.contains(c); })) {
        quoted.clear();
        for (const QChar c : argument) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        quoted = u'"' + quoted + u'"';
    }
    // A percent sign would start a field code.
    quoted.replace(u'%', QStringLiteral("%%"));
    // The string value level: backslashes and line breaks escaped.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\n', QStringLiteral("\\n"));
    quoted.replace(u'\t', QStringLiteral("\\t"));
    quoted.replace(u'\r', QStringLiteral("\\r"));
    return quoted;
}

QByteArray startupEntry(const QString &copy)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Jotbin\n"
           "Comment=Keeps reusable pieces of text at hand for copy and paste\n"
           "Exec=" +
           execArgument(copy).toUtf8() +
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

bool addToStartup(const QString &executable, const QString &folder, QString *error)
{
    try {
        if (!folderExists(folder))
            createFolder(folder);
    } catch (const FolderError &failure) {
        if (error)
            *error = failure.text();
        return false;
    }
    const QString copy = folder + u'/' + executableFileName();
    if (!QFileInfo::exists(copy)) {
        QFile source(executable);
        if (!source.open(QIODevice::ReadOnly)) {
            if (error)
                *error = source.errorString();
            return false;
        }
        // Written whole or not at all, and only then made a program.
        if (!WriteFileAtomically(copy, source.readAll(), error))
            return false;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
    }
    // Autostart runs entries, not programs: without the entry nothing starts.
    const QString entry = folder + u'/' + startupEntryFileName();
    if (!QFileInfo::exists(entry))
        return WriteFileAtomically(entry, startupEntry(copy), error);
    return true;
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

} // namespace Platform
