#include "document/DiskStamp.h"

#include "platform/Files.h"

namespace {

// The digest of the file, or none when its marks changed while it was read:
// the bytes read may be half of one version and half of another.
QByteArray digestOf(const QString &path, const QByteArray &marks)
{
    const QByteArray digest = Platform::fileHash(path);
    return Platform::fileStamp(path) == marks ? digest : QByteArray();
}

} // namespace

DiskStamp DiskStamp::of(const QString &path)
{
    DiskStamp stamp;
    stamp.m_marks = Platform::fileStamp(path);
    if (stamp.m_marks.isEmpty())
        return stamp;
    stamp.m_hash = std::async(std::launch::async, digestOf, path, stamp.m_marks).share();
    return stamp;
}

QByteArray DiskStamp::hash() const
{
    return m_hash.valid() ? m_hash.get() : QByteArray();
}

void DiskStamp::letGo() const
{
    if (m_hash.valid())
        m_hash.wait();
}

bool DiskStamp::sameBytes(const DiskStamp &other) const
{
    const QByteArray mine = hash();
    return !mine.isEmpty() && mine == other.hash();
}

DiskStamp::Now DiskStamp::compare(const QString &path) const
{
    DiskStamp copy = *this;
    return copy.follow(path);
}

DiskStamp::Now DiskStamp::follow(const QString &path)
{
    const QByteArray marksNow = Platform::fileStamp(path);
    if (marksNow.isEmpty())
        return Now::Gone;
    if (!isNull() && marksNow == m_marks)
        return Now::Same;
    DiskStamp now;
    now.m_marks = marksNow;
    now.m_hash = std::async(std::launch::deferred, digestOf, path, marksNow).share();
    if (isNull() || !sameBytes(now))
        return Now::Changed;
    m_marks = now.m_marks;
    return Now::Same;
}
