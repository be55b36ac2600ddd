#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <string>

class QObject;
class QFileDevice;

// What the programs need to know of the operating system, in one place. Each
// system has its own source file; nothing else in the programs asks the system
// these questions.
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
// The user's web favourites folder, or an empty text when there is none.
QString favoritesDir();
// The user's desktop folder, or the home folder when there is no desktop.
QString desktopDir();
// File names of the two programs as they lie in a folder.
QString executableFileName();
QString removerFileName();

// The path to start this program by: the command it was started as when
// that leads to the program (a link such as /usr/bin/jotbin, which package
// upgrades keep pointing at the current program), else the program itself.
QString launchPath(const QString &program, const QString &command);
// Why the program cannot be started at login from that path; empty when it
// can.
QString startupRefusal(const QString &program);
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
// What tells one state of a file from another: the file itself (its device
// and number), its size and the time it was last written. Empty when the
// file cannot be looked at.
QByteArray fileStamp(const QString &path);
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

// Runs handler on the event loop once something outside asks the program to
// end as a logout would (here SIGTERM, SIGHUP and SIGINT, which end the
// program at once unless caught). The context object owns the watch.
void onEndRequest(QObject *context, std::function<void()> handler);

// Makes sure the folder is the user's alone before anything is kept in it:
// created as createFolder does when missing; otherwise it must be a real
// folder (not a link), owned by the user, and it is closed to others (0700)
// when it was open to them. False, with the reason, when it cannot be used.
bool claimPrivateFolder(const QString &path, QString *error);
// Whether the folder is there and the user's alone, without changing anything.
bool isPrivateFolder(const QString &path);
// Whether the program at the other end of a connected local socket (given by
// its descriptor) runs as this user: the single-instance channel answers no
// one else, and talks to no one else's program.
bool peerIsThisUser(qintptr socket);

// Who may read a file the programs write.
enum class FileAccess {
    // The user alone (0600), also when the file was open to others before.
    Private,
    // A new file is the user's alone (0600); a file already there keeps its
    // mode, which the user may have chosen.
    KeepExisting,
};

// What a write does when the file's name is a symbolic link.
enum class LinkRule {
    // Nothing is written through a link, nor over anything but a plain file:
    // a file others may have prepared (the start-at-login entry).
    Refuse,
    // A link is followed only when it and the plain file it leads to are the
    // user's own: a user may keep the data files elsewhere, but a link
    // planted by someone else leads nowhere.
    OwnLink,
    // The file the user chose, followed wherever its links lead.
    Follow,
};

// Why the rule keeps a write off the path, or an empty text when it may go
// ahead; target is then the plain file to replace (the path, or where its
// links lead).
QString linkRefusal(const QString &path, LinkRule links, QString *target = nullptr);

// Replaces the file with the bytes in one step: a new file beside it is
// written, synced to the disk and renamed over the file, and the folder is
// synced so that the rename survives a power cut. The rename replaces a link
// planted meanwhile rather than writing through it. False, with the reason in
// error (when given), on any failure: before the rename the file keeps what it
// held; a folder that cannot be synced leaves the new file in place, but not
// safe from a power cut.
bool writeFileAtomically(const QString &path, const QByteArray &content, FileAccess access,
                         LinkRule links, QString *error = nullptr);
// The same with the bytes written by write, which returns false when a write
// fails (the file's errorString() tells why): a big file need not be held whole.
bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                         FileAccess access, LinkRule links, QString *error = nullptr);

// Writes a file whose folder takes no new file, though the file itself may be
// written (a folder the user may only read, holding a file of theirs): the
// old bytes are first kept in backupPath, then the file is written over in
// place and synced; a failure on the way writes the old bytes back. The
// backup goes once the file is whole, old or new. False, with the reason.
bool rewriteFileInPlace(const QString &path, const std::function<bool(QIODevice &)> &write,
                        const QString &backupPath, QString *error = nullptr);

// The system's part of writeFileAtomically, on a file open for writing and
// on the folder of a file: each false, with the reason, on failure.
bool restrictToUser(QFileDevice &file, QString *error);
// Gives the new file the mode of the one it replaces.
bool copyMode(QFileDevice &file, const QString &from, QString *error);
// Renames the file over another, which is replaced in one step (a link there
// is replaced itself, never followed).
bool replaceFile(const QString &from, const QString &to, QString *error);
bool syncFile(QFileDevice &file, QString *error);
bool syncFolder(const QString &folder, QString *error);

enum class FileRead {
    Done,
    NotAFile, // a folder, a pipe, a device, a socket, or nothing there
    TooLarge, // more than the bytes asked for
    Failed,
};
// Reads a whole regular file of at most maxSize bytes. Anything else is
// refused without being opened in a way that could block: opening a FIFO for
// reading waits for a writer, for ever.
FileRead readRegularFile(const QString &path, qint64 maxSize, QByteArray *content,
                         QString *error = nullptr);

// A folder held open, so that what is done in it stays in it even when its
// path is changed meanwhile (a link swapped in for it): files are looked up
// in the folder held, never through a link.
class HeldFolder
{
public:
    explicit HeldFolder(const QString &path);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    bool isOpen() const { return m_handle != -1; }
    QString errorString() const { return m_error; }
    // Where the folder held really is, links resolved; empty when not open.
    QString resolvedPath() const;
    // Whether the folder holds an entry of that name (a link counts as itself).
    bool contains(const QString &name) const;
    // Whether a process runs the file of that name as its program.
    bool isRunning(const QString &name) const;
    // Removes the entry of that name; a link is removed, never what it points to.
    bool remove(const QString &name, QString *error) const;

private:
    qintptr m_handle = -1;
    QString m_error;
};

// A lock one process at a time holds, for as long as it runs: the system
// lets go of it when the process ends, however it ends, so no lock is ever
// left behind by a program that died. The file stays where it is.
class ProcessLock
{
public:
    enum class Result {
        Taken,
        Held,              // another process holds it
        FolderNotWritable, // the lock file cannot be made
        Unusable,          // the file there cannot be opened or locked
    };

    explicit ProcessLock(const QString &path);
    // Lets go of the lock.
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Takes the lock, trying again for up to patience milliseconds while
    // another process holds it.
    Result tryLock(int patience);

private:
    QString m_path;
    qintptr m_handle = -1;
};

} // namespace Platform
