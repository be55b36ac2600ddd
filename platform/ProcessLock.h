#pragma once

#include <QString>

// What keeps one program running per user, and its channel the user's alone:
// a lock the system lets go of with the process, a private folder for it,
// and who is at the other end of a local socket.
namespace Platform {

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
// Lets the program at the other end of a connected local socket bring its
// window forward with the keyboard, as this program, which the user just
// started, may: Windows gives that leave only to the program in front and
// those it names. Elsewhere the desktop's activation token does it.
void letPeerComeForward(qintptr socket);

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
