#pragma once

#include <QByteArray>
#include <QString>

#include <future>

// What a clipboard file was on disk when the fields read or wrote it: the
// file's own marks (its number, size and times) and a digest of its bytes.
// The marks change with every write, also one that keeps the size and the
// time as a sync engine does; the digest tells whether the bytes changed
// with them, so that a file written again with what it held is no change.
class DiskStamp
{
public:
    DiskStamp() = default;

    // The file at path as it is now; a null stamp when there is no plain
    // file there. The digest is read beside the caller (a file of tens of
    // mebibytes takes a tenth of a second), and is waited for only when the
    // marks have changed; one the file changed under while it was read is
    // none, so the file counts as changed.
    static DiskStamp of(const QString &path);
    bool isNull() const { return m_marks.isEmpty(); }

    enum class Now {
        Same,    // the same bytes (the marks may have changed)
        Changed, // other bytes
        Gone,    // no plain file there to read
    };
    // The file at path now, against this stamp; a file whose marks changed
    // is read to tell. A null stamp is changed by any file.
    Now compare(const QString &path) const;
    // The same, and the stamp follows the marks of a file that is the same.
    Now follow(const QString &path);
    // Whether the two name the same bytes (waits for both digests).
    bool sameBytes(const DiskStamp &other) const;
    // Returns once the digest is read, and the file let go: Windows renames
    // nothing over a file another hand holds open.
    void letGo() const;

private:
    QByteArray hash() const;

    QByteArray m_marks;
    std::shared_future<QByteArray> m_hash;
};
