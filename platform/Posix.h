#pragma once

// Small helpers the Linux sources of this module share; not for use outside
// platform/.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Posix {

constexpr mode_t UserOnlyFolder = 0700;
constexpr mode_t UserOnlyFile = 0600;

inline QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

inline QByteArray nativePath(const QString &path)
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

} // namespace Platform::Posix
