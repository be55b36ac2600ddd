#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// A local socket between two programs of one user, on a path in a folder of
// the user's alone: the channel by which a later start reaches the running
// program. Qt's own local sockets would do, but they come with Qt's network
// library, which with the libraries it draws in costs every start several
// milliseconds to load; this needs Qt Core only.
namespace Platform {

class LocalConnection;

// The listening end, served from the event loop.
class LocalServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalServer(QObject *parent = nullptr);
    // Stops listening and removes the socket from its folder.
    ~LocalServer() override;

    // Listens on the path, replacing a socket a program that ended left
    // there; only the user may connect. False, with the reason, when it
    // cannot.
    bool listen(const QString &path, QString *error = nullptr);
    // Whether the system lets a socket lie at the path: a socket's path has
    // a length limit of its own (107 bytes on Linux).
    static bool pathFits(const QString &path);
    // Stops listening, removes the socket from its folder and ends every
    // connection still open, whatever it has not sent: later connections are
    // refused at once.
    void close();

signals:
    // A program connected. The connection is a child of the server until the
    // receiver takes it; it is deleted at the latest with the server.
    void newConnection(Platform::LocalConnection *connection);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// One accepted connection, read and written without blocking.
class LocalConnection : public QObject
{
    Q_OBJECT

public:
    ~LocalConnection() override;

    // The socket's descriptor, to ask who is at the other end; -1 once closed.
    qintptr descriptor() const;
    qsizetype bytesAvailable() const;
    // Takes at most max bytes of what has arrived. Only so much is read from
    // the peer ahead of the reader, so a flood never fills the memory.
    QByteArray read(qsizetype max);
    // Queues the bytes; they go as the peer takes them.
    void write(const QByteArray &bytes);
    // What is queued and has not gone yet.
    qsizetype bytesToWrite() const;
    // Ends the connection once everything written has gone; what the peer
    // sends from now on is not read.
    void closeWhenWritten();
    // Ends the connection at once, dropping what was not sent.
    void abort();

signals:
    // Something arrived; not emitted again until the receiver has returned.
    void readyRead();
    // The peer took some of what was queued.
    void bytesWritten();
    // The peer went, the connection was ended, or it failed; emitted once.
    void disconnected();

private:
    friend class LocalServer;
    struct Private;
    explicit LocalConnection(std::unique_ptr<Private> d, QObject *parent);

    std::unique_ptr<Private> d;
};

// The connecting end, for a program that waits for its answer: every call
// blocks for at most the time it is given and needs no event loop.
class LocalClient
{
public:
    enum class Connect {
        Connected,
        NoOne,  // no socket on the path, or one nobody listens on any more
        Busy,   // one listens, but did not let the connection in in time
        Failed, // errorString() says why
    };

    LocalClient();
    ~LocalClient();
    LocalClient(const LocalClient &) = delete;
    LocalClient &operator=(const LocalClient &) = delete;

    Connect connectTo(const QString &path, int timeout);
    qintptr descriptor() const;
    bool write(const QByteArray &bytes, int timeout);
    // Appends to bytes what has arrived, waiting for something when nothing
    // has; false when nothing came in time or the other end has closed.
    bool readMore(QByteArray &bytes, int timeout);
    // Whether the last readMore gave up because nothing came in time, rather
    // than because the other end closed the connection.
    bool timedOut() const;
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform
