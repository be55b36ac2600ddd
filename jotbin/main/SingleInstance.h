#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

// One running Jotbin per user. The first program holds a lock in the user's
// runtime folder and listens there; a later start finds the lock, asks the
// first one to show its window, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first program; it then listens for later starts.
    bool claim();
    // Asks the first program to show its window; false when it cannot be reached.
    bool notifyFirst();

signals:
    void showRequested();

private:
    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
