#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

const QByteArray ShowRequest("show\n");

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent), m_socketPath(runtimeFolder() + QStringLiteral("/jotbin.socket")),
      m_lock(runtimeFolder() + QStringLiteral("/jotbin.lock"))
{}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // A lock left by a program that died is taken over (QLockFile knows the
    // holder's process), so a crash never keeps Jotbin from starting.
    if (!m_lock.tryLock(200))
        return false;
    // We hold the lock: a socket still there is a dead program's.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(ShowRequest))
                    emit showRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::notifyFirst()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(ShowRequest);
    const bool written = socket.waitForBytesWritten(2000);
    socket.waitForDisconnected(2000);
    return written;
}
