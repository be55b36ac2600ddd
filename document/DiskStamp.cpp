#include "document/DiskStamp.h"

#include "platform/Files.h"

DiskStamp DiskStamp::of(const QString &path)
{
    // The marks first: a write while the bytes are read shows as a change
    // at the next look, never as none.
    DiskStamp stamp;
    stamp.marks = Platform::fileStamp(path);
    if (!stamp.marks.isEmpty())
        stamp.hash = Platform::fileHash(path);
    if (stamp.hash.isEmpty())
        stamp.marks.clear();
    return stamp;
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
    if (!isNull() && marksNow == marks)
        return Now::Same;
    const DiskStamp now = of(path);
    if (now.isNull())
        return Now::Gone;
    if (isNull() || now.hash != hash)
        return Now::Changed;
    marks = now.marks;
    return Now::Same;
}
