#pragma once

// The yardstick of the in-process benchmarks: the bytes written plainly to a
// new file and synced to the disk, as fast as the system writes.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// Milliseconds to write the bytes to a new file at path and fdatasync it.
inline double RawWriteMs(const QByteArray &bytes, const QString &path, mode_t mode = 0644)
{
    QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
    return timer.nsecsElapsed() / 1e6;
}
