#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

// One running Jotbin per user. The first program holds a lock in a folder of
// the user's own and listens there; a later start finds the lock, asks the
// first one to show its window, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        First,   // this is the first program; it now listens for later starts
        Running, // another Jotbin of this user holds the lock
        Failed,  // the lock cannot be taken: errorString() says why
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // Asks the first program to show its window; false when it cannot be reached.
    bool notifyFirst();
    // Why claim() failed, naming the folder of the lock.
    QString errorString() const { return m_error; }
    // The folder of the lock and the socket.
    QString folder() const { return m_folder; }

signals:
    void showRequested();

private:
    QString m_folder;
    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    QString m_error;
};
