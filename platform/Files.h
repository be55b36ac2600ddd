#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

class QFileDevice;

// The files the programs write and read: written in one step, never through
// a link someone else planted, and read without blocking on what is not a
// plain file. The per-system part is in the per-system source files.
namespace Platform {

// The one way a call that can fail says so: it returns false (or an empty
// optional), and gives the reason, in words the user can read, to the error
// its caller passed, if any. This is its last step.
inline bool failWith(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// What tells one state of a file from another: the file itself (its device
// and number), its size and the time it was last written. Empty when the
// file cannot be looked at.
QByteArray fileStamp(const QString &path);

// A digest of what a plain file holds, read a part at a time: what tells
// two states of a file apart when a program that wrote it kept its size and
// time (a sync engine does). 64 bits of Qt's own hash, which reads gigabytes
// a second, chained from part to part: a change by chance goes unseen once
// in 2^64, and the digest is only ever compared within one run. Empty when
// it is no plain file or cannot be read.
QByteArray fileHash(const QString &path);
// The same for bytes in memory, as a file of them would give.
size_t chainedHash(QByteArrayView part, size_t before);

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
    // A new file under a name of the program's choosing: nothing there is
    // replaced, also what appeared under the name while it was written.
    NewOnly,
};

// Whether the rule lets a write go ahead at the path; error is told why
// not. target is then the plain file to replace (the path, or where its
// links lead).
bool linksAllowWriting(const QString &path, LinkRule links, QString *error = nullptr,
                       QString *target = nullptr);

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

// The same for a small note of the program's own (the user's alone, nothing
// written through a link), without waiting for the disk: a power cut may
// lose it, or leave the one before, which is all a note may cost.
bool writeNoteFile(const QString &path, const QByteArray &content, QString *error = nullptr);

// Writes all the bytes, again after a write that took only a part of them:
// a full disk takes what still fits and refuses the rest, and only the
// refusal tells why (the device's errorString() then does).
bool writeAll(QIODevice &device, QByteArrayView bytes);

// The longest file name the systems take, in bytes of UTF-8 (Windows counts
// UTF-16 units, never more).
constexpr qsizetype MaxFileNameBytes = 255;
// The name cut to at most maxBytes bytes of UTF-8, whole characters only,
// keeping a short extension at its end.
QString shortenedFileName(const QString &name, qsizetype maxBytes);

// Writes a file whose folder takes no new file, though the file itself may be
// written (a folder the user may only read, holding a file of theirs): the
// old bytes are first kept in backupPath, then the file is written over in
// place and synced; a failure on the way writes the old bytes back. The
// backup goes once the file is whole, old or new. False, with the reason.
bool rewriteFileInPlace(const QString &path, const std::function<bool(QIODevice &)> &write,
                        const QString &backupPath, QString *error = nullptr);

// Writes the bytes over the file where it is, and syncs it: for a file in a
// folder that takes no new file. A failure on the way leaves it cut short.
bool overwriteFileInPlace(const QString &path, QByteArrayView bytes, QString *error = nullptr);

// The system's part of writeFileAtomically, on a file open for writing and
// on the folder of a file: each false, with the reason, on failure.
bool restrictToUser(QFileDevice &file, QString *error);
// Gives the new file the mode of the one it replaces.
bool copyMode(QFileDevice &file, const QString &from, QString *error);
// Renames the file over another, which is replaced in one step (a link there
// is replaced itself, never followed).
bool replaceFile(const QString &from, const QString &to, QString *error);
// The same where nothing is there to replace: false when something is.
bool moveToFreeName(const QString &from, const QString &to, QString *error);
bool syncFile(QFileDevice &file, QString *error);
// Has the system begin to write what the file holds so far to the disk,
// while more is made ready: a sync at the end then waits for less.
void startWriteBack(QIODevice &device);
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

} // namespace Platform
