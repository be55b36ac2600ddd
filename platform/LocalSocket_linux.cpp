#include "platform/LocalSocket.h"

#include "platform/Files.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

// Read from a peer in pieces of this size, and no more than this far ahead
// of the reader.
constexpr qsizetype ReadPiece = 4096;
constexpr qsizetype ReadAhead = 64 * 1024;

QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The socket address of a path, or false when the path is too long for one.
bool socketAddress(const QString &path, sockaddr_un *address)
{
    const QByteArray native = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, native.constData(), size_t(native.size()));
    return true;
}

// Waits until the descriptor is ready for events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd watched = {fd, events, 0};
    for (;;) {
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(&watched, 1, left < 0 ? -1 : int(qMin<qint64>(left, INT_MAX)));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

struct LocalConnection::Private
{
    int fd = -1;
    QSocketNotifier *reader = nullptr;
    QSocketNotifier *writer = nullptr;
    QByteArray in;
    // What is queued goes from outSent on: taking what went off the front of
    // a big reply at every send would move all the rest each time.
    QByteArray out;
    qsizetype outSent = 0;
    bool closing = false;
    bool announcing = false;

    void readWaiting(LocalConnection *q);
    void announce(LocalConnection *q);
    void writeWaiting(LocalConnection *q);
    void finish(LocalConnection *q);
};

struct LocalServer::Private
{
    QString path;
    int fd = -1;
    QSocketNotifier *notifier = nullptr;
};

LocalServer::LocalServer(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

LocalServer::~LocalServer()
{
    if (d->fd < 0)
        return;
    ::close(d->fd);
    ::unlink(QFile::encodeName(d->path).constData());
}

void LocalServer::close()
{
    if (d->fd >= 0) {
        delete d->notifier;
        d->notifier = nullptr;
        // The connections still waiting to be let in are reset with it.
        ::close(d->fd);
        d->fd = -1;
        ::unlink(QFile::encodeName(d->path).constData());
    }
    for (LocalConnection *connection : findChildren<LocalConnection *>(Qt::FindDirectChildrenOnly))
        connection->abort();
}

bool LocalServer::pathFits(const QString &path)
{
    sockaddr_un address;
    return socketAddress(path, &address);
}

bool LocalServer::listen(const QString &path, QString *error)
{
    sockaddr_un address;
    if (!socketAddress(path, &address))
        return failWith(error,
                        QStringLiteral("The path \"%1\" is too long for a socket.").arg(path));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return failWith(error, systemError());
    // The caller holds the lock that goes with the path: a socket still there
    // is a program's that ended.
    ::unlink(address.sun_path);
    // Only the user may connect, whatever folder the socket lies in.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, 50) != 0) {
        const QString reason = systemError();
        ::close(fd);
        return failWith(error, QStringLiteral("\"%1\": %2").arg(path, reason));
    }
    d->fd = fd;
    d->path = path;
    d->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int accepted = ::accept4(d->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (accepted >= 0) {
                auto connection = std::make_unique<LocalConnection::Private>();
                connection->fd = accepted;
                emit newConnection(new LocalConnection(std::move(connection), this));
            } else if (errno != EINTR && errno != ECONNABORTED) {
                return;
            }
        }
    });
    return true;
}

LocalConnection::LocalConnection(std::unique_ptr<Private> p, QObject *parent)
    : QObject(parent), d(std::move(p))
{
    d->reader = new QSocketNotifier(d->fd, QSocketNotifier::Read, this);
    d->writer = new QSocketNotifier(d->fd, QSocketNotifier::Write, this);
    d->writer->setEnabled(false);
    connect(d->reader, &QSocketNotifier::activated, this, [this] { d->readWaiting(this); });
    connect(d->writer, &QSocketNotifier::activated, this, [this] { d->writeWaiting(this); });
}

LocalConnection::~LocalConnection()
{
    if (d->fd >= 0)
        ::close(d->fd);
}

qintptr LocalConnection::descriptor() const
{
    return d->fd;
}

qsizetype LocalConnection::bytesAvailable() const
{
    return d->in.size();
}

QByteArray LocalConnection::read(qsizetype max)
{
    const QByteArray taken = d->in.first(qBound<qsizetype>(0, max, d->in.size()));
    d->in.remove(0, taken.size());
    if (d->fd >= 0 && !d->closing && d->in.size() < ReadAhead)
        d->reader->setEnabled(true);
    return taken;
}

void LocalConnection::Private::readWaiting(LocalConnection *q)
{
    bool arrived = false;
    while (fd >= 0 && in.size() < ReadAhead) {
        char piece[ReadPiece];
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got > 0) {
            in.append(piece, got);
            arrived = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The peer went, or the connection failed: what it sent is still
        // handed on, then the connection ends.
        if (arrived)
            announce(q);
        finish(q);
        return;
    }
    // The reader has enough to be going on with; reading goes on once it
    // has taken some.
    if (fd >= 0 && in.size() >= ReadAhead)
        reader->setEnabled(false);
    if (arrived)
        announce(q);
}

void LocalConnection::Private::announce(LocalConnection *q)
{
    // Not again while the reader is still at it, in an event loop of its
    // own: what comes meanwhile waits for it in the buffer.
    if (announcing)
        return;
    announcing = true;
    const QPointer<LocalConnection> alive(q);
    emit q->readyRead();
    if (alive)
        announcing = false;
}

void LocalConnection::write(const QByteArray &bytes)
{
    if (d->fd < 0 || bytes.isEmpty())
        return;
    if (d->outSent == d->out.size()) {
        d->out.clear();
        d->outSent = 0;
    }
    d->out += bytes;
    d->writeWaiting(this);
}

qsizetype LocalConnection::bytesToWrite() const
{
    return d->out.size() - d->outSent;
}

void LocalConnection::Private::writeWaiting(LocalConnection *q)
{
    bool wentOut = false;
    while (fd >= 0 && outSent < out.size()) {
        const ssize_t sent = ::send(fd, out.constData() + outSent, size_t(out.size() - outSent),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            outSent += sent;
            wentOut = true;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        finish(q);
        return;
    }
    if (fd < 0)
        return;
    if (outSent == out.size()) {
        out.clear();
        outSent = 0;
    } else if (outSent > out.size() / 2) {
        // What went is let go now and then, never byte by byte.
        out.remove(0, outSent);
        outSent = 0;
    }
    writer->setEnabled(outSent < out.size());
    if (outSent == out.size() && closing) {
        finish(q);
        return;
    }
    if (wentOut)
        emit q->bytesWritten();
}

void LocalConnection::closeWhenWritten()
{
    if (d->fd < 0)
        return;
    d->closing = true;
    d->reader->setEnabled(false);
    d->in.clear();
    d->writeWaiting(this);
}

void LocalConnection::abort()
{
    d->out.clear();
    d->outSent = 0;
    d->finish(this);
}

void LocalConnection::Private::finish(LocalConnection *q)
{
    if (fd < 0)
        return;
    reader->setEnabled(false);
    writer->setEnabled(false);
    ::close(fd);
    fd = -1;
    emit q->disconnected();
}

struct LocalClient::Private
{
    int fd = -1;
    QString error;
    bool timedOut = false;

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

LocalClient::LocalClient() : d(std::make_unique<Private>()) {}

LocalClient::~LocalClient()
{
    d->close();
}

qintptr LocalClient::descriptor() const
{
    return d->fd;
}

QString LocalClient::errorString() const
{
    return d->error;
}

bool LocalClient::timedOut() const
{
    return d->timedOut;
}

LocalClient::Connect LocalClient::connectTo(const QString &path, int timeout)
{
    d->close();
    sockaddr_un address;
    if (!socketAddress(path, &address)) {
        d->error = QStringLiteral("The path \"%1\" is too long for a socket.").arg(path);
        return Connect::Failed;
    }
    d->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d->fd < 0) {
        d->error = systemError();
        return Connect::Failed;
    }
    // A listener whose queue is full keeps the connection waiting, for as
    // long as the send timeout allows.
    const timeval patience = {timeout / 1000, (timeout % 1000) * 1000};
    ::setsockopt(d->fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    int result;
    do {
        result = ::connect(d->fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return Connect::Connected;
    const int code = errno;
    d->close();
    if (code == ENOENT || code == ECONNREFUSED)
        return Connect::NoOne;
    if (code == EAGAIN) {
        d->error = QStringLiteral("it did not let the connection in.");
        return Connect::Busy;
    }
    d->error = systemError(code);
    return Connect::Failed;
}

bool LocalClient::write(const QByteArray &bytes, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    qsizetype done = 0;
    while (d->fd >= 0 && done < bytes.size()) {
        const ssize_t sent = ::send(d->fd, bytes.constData() + done, size_t(bytes.size() - done),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += sent;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(d->fd, POLLOUT, deadline)) {
                d->error = QStringLiteral("it did not take the request.");
                return false;
            }
        } else {
            d->error = systemError();
            return false;
        }
    }
    return d->fd >= 0;
}

bool LocalClient::readMore(QByteArray &bytes, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    d->timedOut = false;
    while (d->fd >= 0) {
        char piece[ReadPiece];
        const ssize_t got = ::recv(d->fd, piece, sizeof piece, MSG_DONTWAIT);
        if (got > 0) {
            bytes.append(piece, got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitFor(d->fd, POLLIN, deadline))
                continue;
            d->timedOut = true;
            d->error = QStringLiteral("no answer came in time.");
            return false;
        }
        d->error = got == 0 ? QStringLiteral("it closed the connection.") : systemError();
        return false;
    }
    return false;
}

} // namespace Platform
