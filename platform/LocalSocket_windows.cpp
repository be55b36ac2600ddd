#include "platform/LocalSocket.h"

#include "platform/Files.h"

#include <QLocalServer>
#include <QLocalSocket>

// On Windows a local socket is a named pipe, which Qt's local sockets speak;
// a pipe made with the user's access list alone lets no other account in.
namespace Platform {

struct LocalConnection::Private
{
    QLocalSocket *socket = nullptr;
};

struct LocalServer::Private
{
    QLocalServer *server = nullptr;
};

LocalServer::LocalServer(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

LocalServer::~LocalServer() = default;

void LocalServer::close()
{
    if (d->server)
        d->server->close();
    for (LocalConnection *connection : findChildren<LocalConnection *>(Qt::FindDirectChildrenOnly))
        connection->abort();
}

bool LocalServer::pathFits(const QString &)
{
    // A named pipe's name, which the path gives, has room for any path.
    return true;
}

bool LocalServer::listen(const QString &path, QString *error)
{
    d->server = new QLocalServer(this);
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!d->server->listen(path)) {
        return failWith(error, d->server->errorString());
    }
    connect(d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server->nextPendingConnection()) {
            auto connection = std::make_unique<LocalConnection::Private>();
            connection->socket = socket;
            emit newConnection(new LocalConnection(std::move(connection), this));
        }
    });
    return true;
}

LocalConnection::LocalConnection(std::unique_ptr<Private> p, QObject *parent)
    : QObject(parent), d(std::move(p))
{
    d->socket->setParent(this);
    connect(d->socket, &QLocalSocket::readyRead, this, &LocalConnection::readyRead);
    connect(d->socket, &QLocalSocket::disconnected, this, &LocalConnection::disconnected);
    connect(d->socket, &QLocalSocket::bytesWritten, this, &LocalConnection::bytesWritten);
}

LocalConnection::~LocalConnection() = default;

qintptr LocalConnection::descriptor() const
{
    return d->socket->socketDescriptor();
}

qsizetype LocalConnection::bytesAvailable() const
{
    return d->socket->bytesAvailable();
}

QByteArray LocalConnection::read(qsizetype max)
{
    return d->socket->read(max);
}

void LocalConnection::write(const QByteArray &bytes)
{
    d->socket->write(bytes);
    d->socket->flush();
}

qsizetype LocalConnection::bytesToWrite() const
{
    return d->socket->bytesToWrite();
}

void LocalConnection::closeWhenWritten()
{
    d->socket->disconnectFromServer();
}

void LocalConnection::abort()
{
    d->socket->abort();
}

struct LocalClient::Private
{
    QLocalSocket socket;
};

LocalClient::LocalClient() : d(std::make_unique<Private>()) {}

LocalClient::~LocalClient() = default;

qintptr LocalClient::descriptor() const
{
    return d->socket.socketDescriptor();
}

QString LocalClient::errorString() const
{
    return d->socket.errorString();
}

bool LocalClient::timedOut() const
{
    return d->socket.error() == QLocalSocket::SocketTimeoutError;
}

LocalClient::Connect LocalClient::connectTo(const QString &path, int timeout)
{
    d->socket.abort();
    d->socket.connectToServer(path);
    if (d->socket.waitForConnected(timeout))
        return Connect::Connected;
    const QLocalSocket::LocalSocketError error = d->socket.error();
    if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)
        return Connect::NoOne;
    // Every instance of the pipe taken, for as long as the time given.
    if (error == QLocalSocket::SocketTimeoutError)
        return Connect::Busy;
    return Connect::Failed;
}

bool LocalClient::write(const QByteArray &bytes, int timeout)
{
    d->socket.write(bytes);
    while (d->socket.bytesToWrite() > 0) {
        if (!d->socket.waitForBytesWritten(timeout))
            return false;
    }
    return true;
}

bool LocalClient::readMore(QByteArray &bytes, int timeout)
{
    if (d->socket.bytesAvailable() == 0 && !d->socket.waitForReadyRead(timeout))
        return false;
    bytes += d->socket.readAll();
    return true;
}

} // namespace Platform
