#include "jotbin/main/SingleInstance.h"

#include "platform/Platform.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// The session's runtime folder when it is there and the user's alone;
// otherwise one fixed folder in the user's cache. Never the shared temporary
// folder, where another account could plant a lock first, and never a random
// name, which a later start could not find.
QString lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && Platform::isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/jotbin");
}

const QByteArray ShowRequest("show\n");

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent), m_folder(lockFolder()),
      m_socketPath(m_folder + QStringLiteral("/jotbin.socket")),
      m_lock(m_folder + QStringLiteral("/jotbin.lock"))
{}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    const auto fail = [this](const QString &reason) {
        m_error = tr("Jotbin cannot start: the lock that keeps it to one running copy cannot be "
                     "taken in \"%1\". %2")
                      .arg(m_folder, reason);
        return Claim::Failed;
    };
    // Only this user may put anything where the lock lies.
    QString reason;
    if (!Platform::claimPrivateFolder(m_folder, &reason))
        return fail(reason);
    // A lock left by a program that died is taken over (QLockFile knows the
    // holder's process), so a crash never keeps Jotbin from starting.
    if (!m_lock.tryLock(200)) {
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            return Claim::Running;
        case QLockFile::PermissionError:
            return fail(tr("The folder cannot be written to."));
        default:
            return fail(tr("The lock file cannot be used."));
        }
    }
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
    return Claim::First;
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
