#include "jotbin/channel/SingleInstance.h"

#include "document/PasteFields.h"
#include "globals/FolderRules.h"
#include "platform/Files.h"
#include "platform/LocalSocket.h"
#include "platform/Platform.h"
#include "platform/ProcessLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// The session's runtime folder when it is there and the user's alone;
// otherwise one fixed folder in the user's cache. Never a random name, which
// a later start could not find. Only where both paths are too long for a
// socket, a folder of the user's in the shared temporary folder, which is
// used only when it is the user's alone (claimPrivateFolder): another
// account that made it first keeps Jotbin from starting, never reaches it.
// A later start in another environment finds the socket through the data
// folder's note instead.
QString socketFolder(const QString &socketName)
{
    const auto fits = [&socketName](const QString &folder) {
        return Platform::LocalServer::pathFits(folder + u'/' + socketName);
    };
    const QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtime) && Platform::isPrivateFolder(runtime) && fits(runtime))
        return runtime;
    const QString cache = Platform::cacheDir() + QStringLiteral("/jotbin");
    if (fits(cache))
        return cache;
    return Platform::shortSocketFolder();
}

} // namespace

// Named for the data folder: the Jotbins of two data folders listen side by
// side.
QString SingleInstance::channelName(const QString &dataDir)
{
    const QByteArray hash = QCryptographicHash::hash(
        QDir::cleanPath(QDir::fromNativeSeparators(dataDir)).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("jotbin-") + QString::fromLatin1(hash.first(8).toHex());
}

namespace {

const QString LockName = QStringLiteral("jotbin.lock");
// No more than a path.
constexpr qint64 MaxNoteSize = 4096;

// How long a later start waits to be let in, and between two parts of a
// reply: the first program answers from its event loop, which nothing of
// ours holds up for long.
constexpr int ConnectTimeout = 2000;
constexpr int AnswerTimeout = 10000;

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(dataDir)
{
    const QString name = channelName(dataDir);
    m_folder = socketFolder(name + QStringLiteral(".socket"));
    m_socketPath = m_folder + u'/' + name + QStringLiteral(".socket");
    if (!dataDir.isEmpty())
        m_dataLockPath = dataDir + u'/' + LockName;
    m_folderLockPath = m_folder + u'/' + name + QStringLiteral(".lock");
    m_earlierLockPath = m_folder + u'/' + LockName;
    m_earlierSocketPath = m_folder + QStringLiteral("/jotbin.socket");
}

QString SingleInstance::programDataFolder()
{
    return DataFolderOf(QDir::toNativeSeparators(Platform::programPath()), SystemFolderRules());
}

QString SingleInstance::notePath(const QString &dataDir)
{
    return dataDir + QStringLiteral("/Channel.jotbin");
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    const auto fail = [this](const QString &folder, const QString &reason) {
        m_error = tr("Jotbin cannot start: the lock that keeps it to one running copy cannot be "
                     "taken in \"%1\". %2")
                      .arg(QDir::toNativeSeparators(folder), reason);
        return Claim::Failed;
    };
    // Only this user may put anything where the socket lies.
    QString reason;
    if (!Platform::claimPrivateFolder(m_folder, &reason))
        return fail(m_folder, reason);
    // The lock lies with the data, so that every start for the same data
    // finds it, whatever its environment; the data folder is made here if
    // this is the first start ever. One that cannot hold a lock (read only,
    // or a file system without locks) leaves it to the socket's folder.
    // The system lets go of the lock of a program that died, so a crash
    // never keeps Jotbin from starting.
    using Result = Platform::ProcessLock::Result;
    if (held(m_earlierLockPath))
        return Claim::Running;
    Result result = Result::Unusable;
    if (!m_dataLockPath.isEmpty() &&
        (Platform::folderExists(m_dataDir) || Platform::createFolder(m_dataDir))) {
        m_lock = std::make_unique<Platform::ProcessLock>(m_dataLockPath);
        result = m_lock->tryLock(200);
    }
    if (result == Result::FolderNotWritable || result == Result::Unusable) {
        m_lock = std::make_unique<Platform::ProcessLock>(m_folderLockPath);
        result = m_lock->tryLock(200);
    }
    switch (result) {
    case Result::Taken:
        break;
    case Result::Held:
        m_lock.reset();
        return Claim::Running;
    case Result::FolderNotWritable:
        m_lock.reset();
        return fail(m_folder, tr("The folder cannot be written to."));
    case Result::Unusable:
        m_lock.reset();
        return fail(m_folder, tr("The lock file cannot be used."));
    }
    // We hold the lock: a socket still there is a dead program's.
    m_server = new Platform::LocalServer(this);
    QString listenError;
    if (!m_server->listen(m_socketPath, &listenError)) {
        delete m_server;
        m_server = nullptr;
        m_lock.reset();
        m_error = tr("Jotbin cannot start: it cannot listen for later starts: %1").arg(listenError);
        return Claim::Failed;
    }
    connect(m_server, &Platform::LocalServer::newConnection, this, &SingleInstance::serve);
    writeNote();
    return Claim::First;
}

void SingleInstance::writeNote()
{
    // Without it, later starts look where their own environment says, as
    // before: nothing to tell anyone.
    if (m_dataDir.isEmpty() || !Platform::folderExists(m_dataDir))
        return;
    const QString path = notePath(m_dataDir);
    QByteArray note;
    if (Platform::readRegularFile(path, MaxNoteSize, &note) == Platform::FileRead::Done &&
        note == m_socketPath.toUtf8() + '\n')
        return;
    Platform::writeNoteFile(path, m_socketPath.toUtf8() + '\n');
}

QString SingleInstance::runningSocket() const
{
    const QString own = held(m_earlierLockPath) ? m_earlierSocketPath : m_socketPath;
    if (m_dataDir.isEmpty())
        return own;
    QByteArray note;
    if (Platform::readRegularFile(notePath(m_dataDir), MaxNoteSize, &note) !=
            Platform::FileRead::Done ||
        !note.endsWith('\n'))
        return own;
    note.chop(1);
    const QString path = QString::fromUtf8(note);
    // A path of ours alone: a note that names anything else is not followed.
    if (path.contains(u'\n') || !QDir::isAbsolutePath(path) || QDir::cleanPath(QDir::fromNativeSeparators(path)) != QDir::fromNativeSeparators(path) ||
        !path.endsWith(QStringLiteral(".socket")) || !Platform::LocalServer::pathFits(path) ||
        !Platform::isPrivateFolder(QFileInfo(path).path()))
        return own;
    return path;
}

void SingleInstance::serve(Platform::LocalConnection *socket)
{
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    connect(socket, &Platform::LocalConnection::disconnected, socket, &QObject::deleteLater);

    // One request, one reply, then the connection closes. A peer that says
    // nothing, or never takes its reply, is dropped when its time is up:
    // nothing waits for it, and it holds nothing up.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    auto answered = std::make_shared<bool>(false);
    const auto reply = [socket, deadline, answered](const QByteArray &bytes) {
        *answered = true;
        // As much goes at once as the peer takes, without waiting: a short
        // reply is out even when the request ends the program.
        socket->write(bytes);
        socket->closeWhenWritten();
        deadline->start(ReplyTimeout);
    };
    connect(deadline, &QTimer::timeout, socket, [socket, answered, reply] {
        if (!*answered) {
            reply(Channel::refusedReply(Channel::RefusedTimeout));
            return;
        }
        socket->abort();
        socket->deleteLater();
    });

    if (!Platform::peerIsThisUser(socket->descriptor())) {
        reply(Channel::refusedReply(Channel::RefusedUser));
        return;
    }
    if (m_connections > MaxConnections) {
        reply(Channel::refusedReply(Channel::RefusedBusy));
        return;
    }
    deadline->start(RequestTimeout);
    auto line = std::make_shared<QByteArray>();
    const auto readRequest = [this, socket, deadline, line, answered, reply] {
        if (*answered)
            return;
        // Never more than a request can be: a flood is not read on.
        *line += socket->read(Channel::MaxOpenRequestSize - line->size());
        const qsizetype limit = Channel::requestLimit(*line);
        const qsizetype end = line->indexOf('\n');
        if (end >= limit || (end < 0 && line->size() >= limit)) {
            reply(Channel::refusedReply(Channel::RefusedSize));
            return;
        }
        if (end < 0)
            return;
        // Whatever the request sets off may run an event loop of its own,
        // in which the peer can go; the request's time is up only for one
        // that has not come whole.
        deadline->stop();
        // One request a connection: what follows it is not read.
        disconnect(socket, &Platform::LocalConnection::readyRead, this, nullptr);
        // A printed field goes out as the peer takes it, a mebibyte at a
        // time: a memo of many mebibytes does not hold the window up.
        const Channel::ParsedRequest parsed =
            Channel::parseRequest(QByteArrayView(*line).first(end));
        if (parsed.request && parsed.request->command == Channel::Command::Print && m_fields) {
            *answered = true;
            deadline->start(ReplyTimeout);
            const int number = parsed.request->field;
            if (number == PasteFields::MemoNumber && !printedIsCurrent(number))
                printMemo(socket);
            else
                sendText(socket, printedText(number));
            return;
        }
        const QPointer<Platform::LocalConnection> guard(socket);
        answer(QByteArrayView(*line).first(end), [guard, answered, reply](const QByteArray &bytes) {
            if (guard && !*answered)
                reply(bytes);
        });
    };
    connect(socket, &Platform::LocalConnection::readyRead, this, readRequest);
    if (socket->bytesAvailable() > 0)
        readRequest();
}

void SingleInstance::answer(QByteArrayView line,
                            const std::function<void(const QByteArray &)> &reply)
{
    const Channel::ParsedRequest parsed = Channel::parseRequest(line);
    if (!parsed.request) {
        reply(Channel::refusedReply(parsed.refusal));
        return;
    }
    const Channel::Request &request = *parsed.request;
    // Done before the reply, so that a field copied is on the clipboard once
    // the later start ends, and a window shown is in front.
    switch (request.command) {
    case Channel::Command::Open:
    case Channel::Command::Show:
    case Channel::Command::Toggle: {
        if (!m_present) {
            reply(Channel::refusedReply(Channel::RefusedCommand));
            return;
        }
        // Open is refused for its file, show and toggle for the desktop.
        const char *refusal = request.command == Channel::Command::Open
                                  ? Channel::RefusedFile
                                  : Channel::RefusedActivation;
        m_present(request, [reply, refusal](bool done) {
            reply(done ? Channel::okReply() : Channel::refusedReply(refusal));
        });
        return;
    }
    case Channel::Command::Copy:
        if (!m_fields || !m_toClipboard) {
            reply(Channel::refusedReply(Channel::RefusedCommand));
            return;
        }
        switch (m_fields->copyField(request.field, m_toClipboard)) {
        case PasteFields::Copied::Yes:
            reply(Channel::okReply());
            return;
        case PasteFields::Copied::Empty:
            reply(Channel::refusedReply(Channel::RefusedEmpty));
            return;
        case PasteFields::Copied::Refused:
            reply(Channel::refusedReply(Channel::RefusedClipboard));
            return;
        }
        return;
    case Channel::Command::Print:
        reply(m_fields ? Channel::textReply(m_fields->text(request.field))
                       : Channel::refusedReply(Channel::RefusedCommand));
        return;
    }
}

bool SingleInstance::printedIsCurrent(int number) const
{
    return m_printedRead && m_printedField == number && m_printedRevision == m_fields->revision();
}

void SingleInstance::printMemo(Platform::LocalConnection *socket)
{
    m_memoWaiting << QPointer<Platform::LocalConnection>(socket);
    if (!m_memoReader) {
        m_memoReader = new QTimer(this);
        m_memoReader->setSingleShot(true);
        m_memoReader->setInterval(0);
        connect(m_memoReader, &QTimer::timeout, this, &SingleInstance::readMemoPart);
    }
    if (m_memoReader->isActive())
        return;
    m_memoBytes.clear();
    m_memoUtf8.emplace(MemoUtf8::Form::Plain);
    m_memoFrom = 0;
    m_memoRevision = m_fields->revision();
    m_memoReader->start();
}

void SingleInstance::readMemoPart()
{
    if (m_fields->revision() != m_memoRevision) {
        m_memoBytes.clear();
        m_memoUtf8.emplace(MemoUtf8::Form::Plain);
        m_memoFrom = 0;
        m_memoRevision = m_fields->revision();
    }
    // A few milliseconds' worth.
    constexpr qsizetype ReadStep = 1 << 22;
    m_memoFrom = m_fields->appendMemoUtf8(m_memoBytes, *m_memoUtf8, m_memoFrom, ReadStep);
    if (m_memoFrom >= 0) {
        m_memoReader->start();
        return;
    }
    m_memoUtf8.reset();
    m_printed = std::exchange(m_memoBytes, {});
    m_printedField = PasteFields::MemoNumber;
    m_printedRevision = m_memoRevision;
    m_printedRead = true;
    const QList<QPointer<Platform::LocalConnection>> waiting = std::exchange(m_memoWaiting, {});
    for (const QPointer<Platform::LocalConnection> &socket : waiting) {
        if (socket)
            sendText(socket, m_printed);
    }
    // Every print that waited has gone meanwhile.
    if (m_printing == 0) {
        m_printed.clear();
        m_printedRead = false;
    }
}

QByteArray SingleInstance::printedText(int number)
{
    // Read once for all the prints of the field until it changes, so that a
    // crowd of them holds one copy.
    if (!printedIsCurrent(number)) {
        m_printed = m_fields->utf8Text(number);
        m_printedField = number;
        m_printedRevision = m_fields->revision();
        m_printedRead = true;
    }
    return m_printed;
}

void SingleInstance::sendText(Platform::LocalConnection *socket, const QByteArray &text)
{
    if (text.size() > Channel::MaxTextSize) {
        socket->write(Channel::refusedReply(Channel::RefusedSize));
        socket->closeWhenWritten();
        return;
    }
    ++m_printing;
    connect(socket, &QObject::destroyed, this, [this] {
        // The text goes once no print sends it any more.
        if (--m_printing == 0) {
            m_printed.clear();
            m_printedRead = false;
        }
    });
    socket->write("OK " + QByteArray::number(text.size()) + '\n');
    struct Sending
    {
        qsizetype sent = 0;
        bool filling = false;
        bool done = false;
    };
    auto sending = std::make_shared<Sending>();
    const auto fill = [socket, text, sending] {
        // Not again from inside a write of its own.
        if (sending->filling || sending->done)
            return;
        sending->filling = true;
        constexpr qsizetype Piece = 1 << 20;
        while (sending->sent < text.size() && socket->bytesToWrite() < Piece) {
            const qsizetype size = std::min(Piece, text.size() - sending->sent);
            socket->write(text.sliced(sending->sent, size));
            sending->sent += size;
        }
        sending->filling = false;
        if (sending->sent == text.size()) {
            sending->done = true;
            socket->closeWhenWritten();
        }
    };
    connect(socket, &Platform::LocalConnection::bytesWritten, socket, fill);
    fill();
}

void SingleInstance::stopListening()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::held(const QString &lock) const
{
    // No lock file, no lock: none is made for asking, since a --print with
    // none running leaves nothing behind. Taken for a moment when free, and
    // let go at once.
    if (lock.isEmpty() || !QFileInfo::exists(lock))
        return false;
    if (lock != m_dataLockPath && !Platform::isPrivateFolder(QFileInfo(lock).path()))
        return false;
    Platform::ProcessLock probe(lock);
    return probe.tryLock(0) == Platform::ProcessLock::Result::Held;
}

bool SingleInstance::lockHeld()
{
    return held(m_dataLockPath) || held(m_folderLockPath) || held(m_earlierLockPath);
}

SingleInstance::Sent SingleInstance::send(const Channel::Request &request, QByteArray *text,
                                          int patience)
{
    const auto fail = [this](const QString &reason) {
        m_error = tr("The running Jotbin did not answer: %1").arg(reason);
        return Sent::Failed;
    };
    const QDeadlineTimer waited(patience);
    // Why the last try was not answered.
    QString unanswered = tr("it does not listen.");
    // A running Jotbin that has as many connections as it takes refuses
    // more for the moment, before it reads the request, and one with more
    // starts at its door than it lets in at once keeps them waiting: asked
    // again, each later start waiting longer between two tries the longer
    // it has waited, at random, so that a crowd of them spreads out.
    const QDeadlineTimer busyWait(std::max(BusyPatience, patience));
    int busyTries = 0;
    const auto waitBusy = [&busyTries] {
        const int most = std::min(500, 20 << std::min(busyTries++, 5));
        QThread::msleep(ulong(QRandomGenerator::global()->bounded(most / 2, most + 1)));
    };
    Channel::Request sent = request;
    for (;;) {
        // Read again at every try: a Jotbin still starting notes its socket
        // once it listens.
        const QString socketPath = runningSocket();
        // A socket in a folder that is not the user's alone could be anyone's.
        if (!Platform::isPrivateFolder(QFileInfo(socketPath).path())) {
            if (!lockHeld())
                return Sent::NotRunning;
            if (waited.hasExpired())
                return fail(unanswered);
            QThread::msleep(50);
            continue;
        }
        Platform::LocalClient socket;
        const Platform::LocalClient::Connect connected =
            socket.connectTo(socketPath, ConnectTimeout);
        if (connected == Platform::LocalClient::Connect::Failed)
            return fail(socket.errorString());
        if (connected == Platform::LocalClient::Connect::Busy) {
            if (busyWait.hasExpired())
                return fail(socket.errorString());
            waitBusy();
            continue;
        }
        // NoOne: no socket, or one nobody listens on: the program that made
        // it ended or is ending, or it is one about to listen.
        if (connected == Platform::LocalClient::Connect::Connected) {
            if (!Platform::peerIsThisUser(socket.descriptor()))
                return fail(tr("it runs as another user."));
            if (sent.command == Channel::Command::Show || sent.command == Channel::Command::Toggle ||
                sent.command == Channel::Command::Open)
                Platform::letPeerComeForward(socket.descriptor());

            // A busy Jotbin may answer and close before the request is
            // written: the write then fails, and the answer waiting tells why.
            // A write may also be reported unfinished that the running
            // Jotbin read whole (a Windows pipe closed as the last bytes go):
            // whatever reply comes is the answer.
            const bool written = socket.write(Channel::requestBytes(sent), AnswerTimeout);
            const QString writeError = written ? QString() : socket.errorString();
            QByteArray bytes;
            qsizetype lineEnd;
            bool closed = false; // before the whole reply
            const auto more = [&] {
                if (socket.readMore(bytes, AnswerTimeout))
                    return true;
                closed = !socket.timedOut();
                return false;
            };
            while ((lineEnd = bytes.indexOf('\n')) < 0 &&
                   bytes.size() < Channel::MaxReplyLineSize && more()) {
            }
            if (lineEnd < 0 && !closed)
                return fail(written ? tr("no reply came.") : writeError);
            // A Jotbin that closes before its whole reply is ending, or has
            // ended, and did not do as asked: waited for below.
            if (lineEnd < 0) {
                unanswered = written ? tr("no reply came.") : writeError;
            } else {
                const std::optional<Channel::ReplyHead> head =
                    Channel::parseReplyHead(QByteArrayView(bytes).first(lineEnd));
                if (!head)
                    return fail(tr("its reply was not understood."));
                if (head->ok) {
                    const qsizetype whole = lineEnd + 1 + qMax<qsizetype>(head->textSize, 0);
                    bytes.reserve(whole);
                    while (bytes.size() < whole && more()) {
                    }
                    if (bytes.size() >= whole) {
                        if (text && head->textSize >= 0)
                            *text = bytes.sliced(lineEnd + 1, head->textSize);
                        return Sent::Done;
                    }
                    if (!closed)
                        return fail(tr("its reply ended early."));
                    unanswered = tr("its reply ended early.");
                } else if (head->refusal == Channel::RefusedBusy && !busyWait.hasExpired()) {
                    waitBusy();
                    continue;
                } else if (!sent.activationToken.isEmpty() &&
                           (head->refusal == Channel::RefusedArgument ||
                            head->refusal == Channel::RefusedSize)) {
                    // A Jotbin of an earlier version, still running after an
                    // upgrade, takes no activation token: asked again without.
                    sent.activationToken.clear();
                    continue;
                } else {
                    refused(request, head->refusal);
                    return Sent::Refused;
                }
            }
        }
        // Nobody listens, or nobody answered. With the lock free no Jotbin
        // runs any more; one that holds it is starting or ending.
        if (!lockHeld())
            return Sent::NotRunning;
        if (waited.hasExpired())
            return fail(unanswered);
        QThread::msleep(50);
    }
}

void SingleInstance::refused(const Channel::Request &request, const QByteArray &refusal)
{
    m_refusal = refusal;
    if (refusal == Channel::RefusedEmpty)
        m_error = tr("Field %1 is empty; the clipboard is left as it was.").arg(request.field);
    else if (refusal == Channel::RefusedClipboard)
        m_error = tr("The running Jotbin could not take the clipboard.");
    else if (refusal == Channel::RefusedActivation)
        m_error = tr("The desktop did not bring the Jotbin window forward.");
    else if (refusal == Channel::RefusedFile)
        m_error = tr("The running Jotbin could not open \"%1\"; its window says why.")
                      .arg(QDir::toNativeSeparators(request.path));
    else
        m_error =
            tr("The running Jotbin refused the request (%1).").arg(QString::fromLatin1(refusal));
}
