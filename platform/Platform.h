#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QObject;

// What the programs need to know of the operating system: its folders, start
// at login, the remover, the command line's output and the end of a session.
// The files written and read are in Files.h, the lock of the one running
// program in ProcessLock.h. Each system has its own source file; nothing else
// in the programs asks the system these questions.
namespace Platform {

QChar pathSeparator();
// Whether the system tells file names apart by case.
Qt::CaseSensitivity nameCase();
// Part of every path inside the user's start-at-login folder.
QString startupMarker();
// The one per-user data folder of a start-at-login copy and of an installed
// program, whose own folder the user cannot write to.
QString fixedDataDir();
// The user's start-at-login folder (it may not exist yet).
QString startupDir();
// The user's cache folder, for what a program may lose (it may not exist
// yet).
QString cacheDir();
// A folder with a short path for a program's sockets, when the user's own
// folders have only long ones: one named for the user in the system's
// temporary folder (it may not exist yet, or be someone else's: claim it).
QString shortSocketFolder();
// The user's web favourites folder, or an empty text when there is none.
QString favoritesDir();
// The user's desktop folder, or the home folder when there is no desktop.
QString desktopDir();
// File names of the two programs as they lie in a folder.
QString executableFileName();
// The program's arguments as the user gave them, its own name first: on
// Windows from the command line in UTF-16, so that a file name in any
// language comes whole, not through the code page of argv.
QStringList commandLineArguments(int argc, char *argv[]);
// Where the running program's file is, links resolved; also before the
// application object is made.
QString programPath();
QString removerFileName();

// The path to start this program by: the command it was started as when
// that leads to the program (a link such as /usr/bin/jotbin, which package
// upgrades keep pointing at the current program), else the program itself.
QString launchPath(const QString &program, const QString &command);
// Whether the program can be started at login from that path; error is
// told why not.
bool startableAtLogin(const QString &program, QString *error = nullptr);
// Makes the program start at login from the folder (created when missing):
// writes the entry that starts it, unless one that starts this very program
// is there already. No copy of the program is made, so an upgrade reaches
// what starts at login. False, with the reason, when that cannot be done.
bool addToStartup(const QString &program, const QString &folder, QString *error);
// The text of the entry that starts the program at login; empty where the
// desktop needs none.
QByteArray startupEntry(const QString &program);
// The file name of that entry in the start-at-login folder; empty where
// there is none.
QString startupEntryFileName();
// Hands heap memory freed by a big job back to the system, where the C
// library keeps it otherwise.
void releaseFreedMemory();
// Qt's file and colour dialogs keep the folders visited and the colours
// chosen in a settings file of the toolkit's own; made the user's alone
// before a dialog opens, it stays so when the toolkit writes it again.
// Nothing where it is kept in the user's own part of the registry.
void protectToolkitSettings();
// Asks for a big buffer about to be filled to be backed by large pages where
// the system offers them: filled page by page, tens of mebibytes take
// thousands of page faults, which some virtual machines make costly.
void preferLargePages(void *buffer, qsizetype size);
// Starts the remover, looked for in the folders in turn and then on the PATH,
// with the one argument (an argument list, never a command line for a
// shell). False when it was found nowhere or did not start.
bool startRemover(const QStringList &folders, const QString &argument);
// Removes the entry from the folder; true when it is gone (or never was).
bool removeStartupEntry(const QString &folder, QString *error);

bool folderExists(const QString &path);
bool folderWritable(const QString &path);
// Creates the folder with its missing parents; false, with the system's
// reason and the folder, when it cannot. The folders it creates are the
// user's alone (0700) whatever the umask: the data folders hold personal
// text. A folder already there keeps its permissions.
bool createFolder(const QString &path, QString *error = nullptr);

// Makes standard output and standard error reach the caller before a
// command-line answer is written: a program without a console of its own
// (Windows' GUI programs) takes its caller's console when its output is not
// redirected. The bytes go out as they are, line ends included.
void prepareCommandOutput();

// The leave to bring a window forward that the desktop gave this start
// (XDG_ACTIVATION_TOKEN on Wayland; else the startup notification's id,
// DESKTOP_STARTUP_ID, which X11 launchers give), as it is; empty when there
// is none. Not handed on to the programs started later.
QByteArray takeActivationToken();

// Runs handler on the event loop once something outside asks the program to
// end as a logout would: SIGTERM, SIGHUP and SIGINT (which end the program
// at once unless caught), or Windows' end of the session, which may end the
// program as soon as the handler returns. Once only: a later request while
// the program ends changes nothing. The context object owns the watch.
void onEndRequest(QObject *context, std::function<void()> handler);

} // namespace Platform
