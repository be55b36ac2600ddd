#pragma once

#include "document/MemoUtf8.h"
#include "jotbin/channel/Channel.h"
#include "platform/ProcessLock.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class PasteFields;
class QTimer;

namespace Platform {
class LocalConnection;
class LocalServer;
} // namespace Platform

// One running Jotbin per data folder, whatever the environment of a start.
// The first program holds a lock in the data folder, listens on a socket in
// a folder of the user's own, and notes in the data folder where; a later
// start finds it there, sends it a request (show the window, copy or print a
// field, open a file: Channel.h) and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        First,   // this is the first program; it now listens for later starts
        Running, // another Jotbin of this user holds the lock
        Failed,  // the lock cannot be taken: errorString() says why
    };
    enum class Sent {
        Done,       // the running program did as asked
        Refused,    // it refused the request: errorString() says why
        NotRunning, // no Jotbin of this user listens
        Failed,     // one listens but did not answer: errorString() says why
    };

    // For the programs whose data lives in dataDir (programDataFolder()).
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // Stops answering later starts, as the program begins to end: they are
    // let in no more, and a request not yet answered is dropped, since what
    // it asks would end with the program. They wait for the lock instead.
    void stopListening();
    // Sends the request to the running program and waits for its answer; a
    // printed field's text (UTF-8) goes to text. Needs no application object.
    // A program that holds the lock and does not answer is starting (it
    // listens a moment after it takes the lock) or ending (it stopped
    // listening, and the system lets go of its lock once it is gone): waited
    // for, up to patience milliseconds, until it answers or the lock is free,
    // which is NotRunning.
    Sent send(const Channel::Request &request, QByteArray *text = nullptr,
              int patience = UnansweredPatience);
    // The fields that the first program's print and copy requests read, and
    // how a text goes on the clipboard (false when it could not).
    void serveFields(const PasteFields *fields, std::function<bool(const QString &)> toClipboard)
    {
        m_fields = fields;
        m_toClipboard = std::move(toClipboard);
    }
    // How the first program answers show, toggle and open: the request (the
    // desktop's activation token in it), and the call that answers it, once
    // the window is where it was asked to be, with whether the desktop let
    // it come forward (open: whether the file can be opened). Without one
    // they are refused.
    using Presenter =
        std::function<void(const Channel::Request &request, std::function<void(bool)> done)>;
    void presentWindow(Presenter presenter) { m_present = std::move(presenter); }
    // Why claim() or send() failed; claim() names the folder of the lock.
    QString errorString() const { return m_error; }
    // What the running program refused with, after send() said Refused.
    QByteArray refusal() const { return m_refusal; }
    // The folder of the socket, and the socket this program listens on.
    QString folder() const { return m_folder; }
    QString socketPath() const { return m_socketPath; }
    // The data folder of the running program's file, as its start works it
    // out.
    static QString programDataFolder();
    // The file in a data folder that names the socket of the Jotbin that runs.
    static QString notePath(const QString &dataDir);
    // The name of the socket, and of a lock beside it, for a data folder.
    static QString channelName(const QString &dataDir);

    // What the first program allows a connection: to send its request after
    // connecting, and to take the reply once it is written.
    static constexpr int RequestTimeout = 2000;
    static constexpr int ReplyTimeout = 30000;
    // Connections open at once; more are refused at once, and a later start
    // refused so asks again for up to BusyPatience milliseconds.
    static constexpr int MaxConnections = 8;
    static constexpr int BusyPatience = 10000;
    // How long a later start waits for a Jotbin that holds the lock but does
    // not answer: one that ends with a big memo takes seconds to save it and
    // let its memory go.
    static constexpr int UnansweredPatience = 30000;
    // Whether a Jotbin holds the lock, listening or still starting.
    bool lockHeld();

private:
    void serve(Platform::LocalConnection *socket);
    // Answers the request line through reply, at once or, for show and
    // toggle, once the window has come forward or not.
    void answer(QByteArrayView line, const std::function<void(const QByteArray &)> &reply);
    // What the running program's refusal says, in errorString().
    void refused(const Channel::Request &request, const QByteArray &refusal);
    // Field number's text as UTF-8, read once for every print of it until
    // the fields change, and let go once no print sends it.
    QByteArray printedText(int number);
    bool printedIsCurrent(int number) const;
    void sendText(Platform::LocalConnection *socket, const QByteArray &text);
    // The memo is read for the prints that wait for it a part at a time,
    // the program's events going on between two parts, and sent to them
    // once it is read whole; a change of the fields starts it anew.
    void printMemo(Platform::LocalConnection *socket);
    void readMemoPart();
    // The socket the Jotbin holding the lock noted, when the note is there
    // and names one in a folder of the user's alone; else this program's.
    QString runningSocket() const;
    // Whether another program holds the lock file.
    bool held(const QString &lock) const;
    void writeNote();

    QString m_dataDir;
    QString m_folder;
    QString m_socketPath;
    // In the data folder; in the socket's folder only when the data folder
    // cannot hold a lock.
    QString m_dataLockPath;
    QString m_folderLockPath;
    // Where a Jotbin of an earlier version, still running after an upgrade,
    // holds its lock and listens: one per user, in the socket's folder.
    QString m_earlierLockPath;
    QString m_earlierSocketPath;
    std::unique_ptr<Platform::ProcessLock> m_lock;
    Platform::LocalServer *m_server = nullptr;
    const PasteFields *m_fields = nullptr;
    std::function<bool(const QString &)> m_toClipboard;
    Presenter m_present;
    int m_connections = 0;
    // The text the prints under way send, with the field and the fields'
    // revision it was read at.
    QByteArray m_printed;
    int m_printedField = 0;
    bool m_printedRead = false;
    quint64 m_printedRevision = 0;
    int m_printing = 0;
    QList<QPointer<Platform::LocalConnection>> m_memoWaiting;
    QTimer *m_memoReader = nullptr;
    std::optional<MemoUtf8> m_memoUtf8;
    QByteArray m_memoBytes;
    qsizetype m_memoFrom = 0;
    quint64 m_memoRevision = 0;
    QString m_error;
    QByteArray m_refusal;
};
