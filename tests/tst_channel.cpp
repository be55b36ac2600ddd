// The channel between a later start and the running Jotbin: the request
// lines read as requests or refused with a reason, and the first program
// answering real connections, one request each, without letting a silent,
// flooding or vanishing peer hold it up. The peers are Qt's own local
// sockets, and a later start's end of the channel.
#include "document/PasteFields.h"
#include "jotbin/channel/Channel.h"
#include "jotbin/channel/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QSemaphore>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Channel::Command)

namespace {

// The tests' Jotbins keep their data in the runtime folder they are given:
// each folder its own lock, as each data folder has.
QString runtimeData()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}

// Where the Jotbin of that data folder listens when its runtime folder is it.
QString socketIn(const QString &folder)
{
    return folder + u'/' + SingleInstance::channelName(folder) + u".socket"_s;
}

// Field 4 is more than a socket holds at once: its reply goes out as the
// peer takes it.
QString bigText()
{
    QString text;
    for (int line = 0; text.size() < 3 * 1024 * 1024; ++line)
        text += u"line %1 of a long field\n"_s.arg(line);
    return text;
}

const QStringList FieldTexts{u"one"_s, QString(), u"tab\there"_s, bigText(),
                             u"memo \u00e9\nline 2\n"_s};

// Paste fields holding texts, field 1 first.
void fill(PasteFields &fields, const QStringList &texts)
{
    ClipFileContent content;
    for (int n = 1; n <= ClipLineFieldCount; ++n)
        content.fields[n - 1] = texts.value(n - 1);
    content.memoText = texts.value(PasteFields::MemoNumber - 1);
    fields.takeFile(QString(), content, {});
}

// Sends held back until a peer has gone: the later start's first write then
// meets a closed connection, as against a busy Jotbin that answered at once.
std::atomic<int> heldSends{0};
QSemaphore peerGone;

} // namespace

#ifdef Q_OS_UNIX
// Stands in for the C library's send in this test program, the later start's
// included.
extern "C" ssize_t send(int fd, const void *buffer, size_t size, int flags)
{
    if (heldSends.fetch_sub(1) > 0)
        peerGone.tryAcquire(1, 5000);
    return ::syscall(SYS_sendto, fd, buffer, size, flags, nullptr, 0);
}
#endif

class TestChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parseRequest_data();
    void parseRequest();
    void openRequest_data();
    void openRequest();
    void replyHead_data();
    void replyHead();
    void exchange_data();
    void exchange();
    void requestInParts();
    void silentPeerHoldsNothingUp();
    void peerLeavingEarly();
    void moreWhileAnswering();
    void laterStart_data();
    void laterStart();
    void laterStartEveryField_data();
    void laterStartEveryField();
    void everyAnswerIsTaken();
    void busyBeforeTheRequest();
    void showAnsweredOnceForward_data();
    void showAnsweredOnceForward();
    void earlierVersionAskedWithoutToken();
    void endingAnswersNoMore();
    void runtimeFolderTooLongForASocket();
    void socketThatCannotBeMadeIsAnError();
    void laterStartWhileEnding_data();
    void laterStartWhileEnding();
    void connectionNotLetInIsAskedAgain();

private:
    QLocalSocket *connectClient();
    // Waits for the program to answer and close the connection.
    QByteArray replyTo(QLocalSocket *client, int timeout = 5000);

    QTemporaryDir m_runtime;
    std::unique_ptr<SingleInstance> m_instance;
    PasteFields m_fields;
    QStringList m_done;
    // What went on the clipboard, and whether it took it.
    QStringList m_clipboard;
    bool m_clipboardTakes = true;
    bool m_showTakesAWhile = false; // showing runs an event loop of its own
    bool m_windowComesForward = true;
    int m_comesForwardAfter = 0; // milliseconds
};

void TestChannel::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_instance = std::make_unique<SingleInstance>(m_runtime.path());
    QCOMPARE(m_instance->claim(), SingleInstance::Claim::First);
    m_instance->presentWindow([this](const Channel::Request &request,
                                     std::function<void(bool)> done) {
        QString what = request.command == Channel::Command::Toggle ? u"toggle"_s : u"show"_s;
        if (!request.activationToken.isEmpty())
            what += u' ' + QString::fromLatin1(request.activationToken);
        m_done << what;
        if (m_showTakesAWhile)
            QTest::qWait(300);
        // A compositor makes the window active a few frames later, or never.
        QTimer::singleShot(m_comesForwardAfter, this, [this, done] { done(m_windowComesForward); });
    });
    fill(m_fields, FieldTexts);
    m_instance->serveFields(&m_fields, [this](const QString &text) {
        m_clipboard << text;
        m_done << u"copy %1"_s.arg(FieldTexts.indexOf(text) + 1);
        return m_clipboardTakes;
    });
}

void TestChannel::parseRequest_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Channel::Command>("command");
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("token");   // the desktop's, with show and toggle
    QTest::addColumn<QByteArray>("refusal"); // empty: a request

    const auto good = [](const char *line, Channel::Command command, int field = 0,
                         const char *token = "") {
        QTest::newRow(line) << QByteArray(line) << command << field << QByteArray(token)
                            << QByteArray();
    };
    const auto bad = [](const char *name, const QByteArray &line, const char *refusal) {
        QTest::newRow(name) << line << Channel::Command::Show << 0 << QByteArray()
                            << QByteArray(refusal);
    };
    good("jotbin/1 show", Channel::Command::Show);
    good("jotbin/1 toggle", Channel::Command::Toggle);
    good("jotbin/1 copy 1", Channel::Command::Copy, 1);
    good("jotbin/1 print 5", Channel::Command::Print, 5);
    // Activation tokens as sway, KDE and GNOME hand them out.
    good("jotbin/1 show 2b5e9f1c-3a7d-4c1e-9e55-0d6a1f2b3c4d", Channel::Command::Show, 0,
         "2b5e9f1c-3a7d-4c1e-9e55-0d6a1f2b3c4d");
    good("jotbin/1 toggle kwin-12", Channel::Command::Toggle, 0, "kwin-12");
    good("jotbin/1 show gnome-shell/Jotbin/2459-3-host_TIME1234", Channel::Command::Show, 0,
         "gnome-shell/Jotbin/2459-3-host_TIME1234");
    good("jotbin/1 show 1", Channel::Command::Show, 0, "1");

    bad("the old plain show", "show", Channel::RefusedVersion);
    bad("a later version", "jotbin/2 show", Channel::RefusedVersion);
    bad("version in capitals", "JOTBIN/1 show", Channel::RefusedVersion);
    bad("empty", "", Channel::RefusedVersion);
    bad("no command", "jotbin/1", Channel::RefusedCommand);
    bad("unknown command", "jotbin/1 quit", Channel::RefusedCommand);
    bad("command in capitals", "jotbin/1 SHOW", Channel::RefusedCommand);
    bad("two blanks", "jotbin/1  show", Channel::RefusedCommand);
    bad("a carriage return", "jotbin/1 show\r", Channel::RefusedCommand);
    bad("show with two words", "jotbin/1 show a b", Channel::RefusedArgument);
    bad("an empty token", "jotbin/1 toggle ", Channel::RefusedArgument);
    bad("a token with a control character",
        "jotbin/1 show a\x1b"
        "b",
        Channel::RefusedArgument);
    bad("a token with a byte past ASCII", "jotbin/1 show a\xc3\xa9", Channel::RefusedArgument);
    bad("a token past its size", "jotbin/1 show " + QByteArray(Channel::MaxTokenSize + 1, 'x'),
        Channel::RefusedArgument);
    bad("a token with copy", "jotbin/1 copy 2 kwin-1", Channel::RefusedArgument);
    bad("copy without a field", "jotbin/1 copy", Channel::RefusedArgument);
    bad("field 0", "jotbin/1 copy 0", Channel::RefusedArgument);
    bad("field 6", "jotbin/1 print 6", Channel::RefusedArgument);
    bad("field 10", "jotbin/1 print 10", Channel::RefusedArgument);
    bad("field -1", "jotbin/1 print -1", Channel::RefusedArgument);
    bad("a word after the field", "jotbin/1 copy 2 now", Channel::RefusedArgument);
    bad("a blank at the end", "jotbin/1 copy 2 ", Channel::RefusedArgument);
}

void TestChannel::parseRequest()
{
    QFETCH(QByteArray, line);
    QFETCH(Channel::Command, command);
    QFETCH(int, field);
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, refusal);

    const Channel::ParsedRequest parsed = Channel::parseRequest(line);
    if (!refusal.isEmpty()) {
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.refusal, refusal);
        return;
    }
    QVERIFY2(parsed.request, parsed.refusal.constData());
    const Channel::Request expected{command, field, token};
    QVERIFY(*parsed.request == expected);
    // What a later start sends is the same line.
    QCOMPARE(Channel::requestBytes(expected), line + '\n');
}

void TestChannel::openRequest_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("path"); // empty: refused as an argument

    const QByteArray longest = "/" + QByteArray(Channel::MaxPathSize - 1, 'x');
    QTest::newRow("plain") << QByteArray("jotbin/1 open /home/u/team.cpb") << u"/home/u/team.cpb"_s;
    QTest::newRow("blanks, a per cent and letters past ASCII")
        << QByteArray("jotbin/1 open /home/u/Team%20notes%2C%2050%25%20%C3%BC.cpb")
        << u"/home/u/Team notes, 50% \u00fc.cpb"_s;
    QTest::newRow("with the desktop's token")
        << QByteArray("jotbin/1 open /t.cpb kwin-4") << u"/t.cpb"_s;
    QTest::newRow("the longest path") << "jotbin/1 open " + longest << QString::fromLatin1(longest);
    QTest::newRow("a path one byte longer") << "jotbin/1 open " + longest + 'x' << QString();
    QTest::newRow("relative") << QByteArray("jotbin/1 open team.cpb") << QString();
    QTest::newRow("no path") << QByteArray("jotbin/1 open") << QString();
    QTest::newRow("a line feed inside") << QByteArray("jotbin/1 open /a%0Ab.cpb") << QString();
    QTest::newRow("a broken escape") << QByteArray("jotbin/1 open /a%G1.cpb") << QString();
    QTest::newRow("an escape cut short") << QByteArray("jotbin/1 open /a%4") << QString();
    QTest::newRow("not UTF-8") << QByteArray("jotbin/1 open /a%FF.cpb") << QString();
    QTest::newRow("a byte that should be escaped") << QByteArray("jotbin/1 open /a\"b") << QString();
    QTest::newRow("a word after the token") << QByteArray("jotbin/1 open /a t x") << QString();
}

// A file to open travels escaped, so that any name a user can give comes
// whole, and nothing else does.
void TestChannel::openRequest()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, path);
    const Channel::ParsedRequest parsed = Channel::parseRequest(line);
    if (path.isEmpty()) {
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.refusal, QByteArray(Channel::RefusedArgument));
        return;
    }
    QVERIFY2(parsed.request, parsed.refusal.constData());
    QCOMPARE(parsed.request->command, Channel::Command::Open);
    QCOMPARE(parsed.request->path, path);
    QCOMPARE(Channel::requestBytes(*parsed.request), line + '\n');
    QVERIFY(Channel::requestBytes(*parsed.request).size() <= Channel::requestLimit(line));
}

void TestChannel::replyHead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("understood");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qsizetype>("textSize");

    QTest::newRow("done") << QByteArray("OK") << true << true << qsizetype(-1);
    QTest::newRow("text") << QByteArray("OK 12") << true << true << qsizetype(12);
    QTest::newRow("empty text") << QByteArray("OK 0") << true << true << qsizetype(0);
    QTest::newRow("refused") << QByteArray("ERR version") << true << false << qsizetype(-1);
    QTest::newRow("size with a sign") << QByteArray("OK +5") << false << false << qsizetype(0);
    QTest::newRow("size with a leading zero")
        << QByteArray("OK 05") << false << false << qsizetype(0);
    QTest::newRow("size past the limit")
        << QByteArray("OK 268435457") << false << false << qsizetype(0);
    QTest::newRow("something else") << QByteArray("HELLO") << false << false << qsizetype(0);
}

void TestChannel::replyHead()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, understood);
    QFETCH(bool, ok);
    QFETCH(qsizetype, textSize);

    const std::optional<Channel::ReplyHead> head = Channel::parseReplyHead(line);
    QCOMPARE(bool(head), understood);
    if (head) {
        QCOMPARE(head->ok, ok);
        QCOMPARE(head->textSize, textSize);
    }
}

QLocalSocket *TestChannel::connectClient()
{
    auto *client = new QLocalSocket(this);
    client->connectToServer(socketIn(m_runtime.path()));
    if (!client->waitForConnected(5000))
        qWarning("not connected: %s", qPrintable(client->errorString()));
    return client;
}

QByteArray TestChannel::replyTo(QLocalSocket *client, int timeout)
{
    QByteArray reply;
    const QMetaObject::Connection reading =
        connect(client, &QLocalSocket::readyRead, this, [&] { reply += client->readAll(); });
    [&] {
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), QLocalSocket::UnconnectedState, timeout);
    }();
    disconnect(reading);
    reply += client->readAll();
    client->deleteLater();
    return reply;
}

void TestChannel::exchange_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("done"); // what the program did, if anything

    QTest::newRow("show") << QByteArray("jotbin/1 show\n") << QByteArray("OK\n") << u"show"_s;
    QTest::newRow("toggle") << QByteArray("jotbin/1 toggle\n") << QByteArray("OK\n") << u"toggle"_s;
    QTest::newRow("show with the desktop's token")
        << QByteArray("jotbin/1 show kwin-7\n") << QByteArray("OK\n") << u"show kwin-7"_s;
    QTest::newRow("copy") << QByteArray("jotbin/1 copy 3\n") << QByteArray("OK\n") << u"copy 3"_s;
    QTest::newRow("copy an empty field")
        << QByteArray("jotbin/1 copy 2\n") << QByteArray("ERR empty\n") << QString();
    QTest::newRow("print a field")
        << QByteArray("jotbin/1 print 3\n") << QByteArray("OK 8\ntab\there") << QString();
    QTest::newRow("print an empty field")
        << QByteArray("jotbin/1 print 2\n") << QByteArray("OK 0\n") << QString();
    QTest::newRow("print the memo") << QByteArray("jotbin/1 print 5\n")
                                    << QByteArray("OK 15\nmemo \xc3\xa9\nline 2\n") << QString();
    const QByteArray big = FieldTexts[3].toUtf8();
    QTest::newRow("print a big field")
        << QByteArray("jotbin/1 print 4\n") << "OK " + QByteArray::number(big.size()) + '\n' + big
        << QString();
    QTest::newRow("only the first line is read")
        << QByteArray("jotbin/1 copy 1\njotbin/1 toggle\n") << QByteArray("OK\n") << u"copy 1"_s;
    QTest::newRow("a later version")
        << QByteArray("jotbin/2 show\n") << QByteArray("ERR version\n") << QString();
    QTest::newRow("unknown command")
        << QByteArray("jotbin/1 exit\n") << QByteArray("ERR command\n") << QString();
    QTest::newRow("field out of range")
        << QByteArray("jotbin/1 copy 6\n") << QByteArray("ERR argument\n") << QString();
    QTest::newRow("oversized") << QByteArray(Channel::MaxRequestSize + 1, 'x')
                               << QByteArray("ERR size\n") << QString();
    QTest::newRow("oversized with a line feed late")
        << QByteArray("jotbin/1 print 1 ") + QByteArray(Channel::MaxRequestSize, 'x') + '\n'
        << QByteArray("ERR size\n") << QString();
}

void TestChannel::exchange()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QString, done);

    m_done.clear();
    QLocalSocket *client = connectClient();
    client->write(request);
    // Answered, and the connection closed by the program.
    QCOMPARE(replyTo(client), reply);
    QCOMPARE(m_done.join(u", "_s), done);
}

void TestChannel::requestInParts()
{
    // A request may come in parts, as any stream can.
    m_done.clear();
    QLocalSocket *client = connectClient();
    client->write("jotbin/1 co");
    client->flush();
    QTest::qWait(200);
    client->write("py 4\n");
    QCOMPARE(replyTo(client), QByteArray("OK\n"));
    QCOMPARE(m_done, QStringList{u"copy 4"_s});
}

void TestChannel::silentPeerHoldsNothingUp()
{
    // A peer that connects and says nothing...
    QLocalSocket *silent = connectClient();
    QByteArray silentReply;
    connect(silent, &QLocalSocket::readyRead, this, [&] { silentReply += silent->readAll(); });

    // ...does not keep others waiting.
    QElapsedTimer clock;
    clock.start();
    QLocalSocket *other = connectClient();
    other->write("jotbin/1 print 1\n");
    QCOMPARE(replyTo(other), QByteArray("OK 3\none"));
    QVERIFY2(clock.elapsed() < SingleInstance::RequestTimeout / 2,
             qPrintable(QString::number(clock.elapsed())));

    // It is told so once its time is up, and dropped.
    QTRY_COMPARE_WITH_TIMEOUT(silent->state(), QLocalSocket::UnconnectedState,
                              SingleInstance::RequestTimeout + 3000);
    silentReply += silent->readAll();
    QCOMPARE(silentReply, QByteArray("ERR timeout\n"));
    QVERIFY(clock.elapsed() >= SingleInstance::RequestTimeout - 100);
    delete silent;
}

void TestChannel::peerLeavingEarly()
{
    {
#ifdef Q_OS_UNIX
        // Qt's sockets have this test ignore SIGPIPE, as Jotbin does not: a
        // write to a peer that went must not raise it.
        const auto previous = std::signal(SIGPIPE, SIG_DFL);
        const auto restore = qScopeGuard([previous] { std::signal(SIGPIPE, previous); });
#endif

        // Peers that go before their reply is out, or before saying anything...
        for (int round = 0; round < SingleInstance::MaxConnections; ++round) {
            QLocalSocket *leaving = connectClient();
            leaving->setReadBufferSize(1);
            leaving->write("jotbin/1 print 4\n");
            leaving->flush();
            QTest::qWait(20);
            delete leaving;
            delete connectClient();
        }
        QTest::qWait(100);
    }
    // ...leave the program answering, and not busy with them.
    for (int round = 0; round < SingleInstance::MaxConnections + 2; ++round) {
        QLocalSocket *client = connectClient();
        client->write("jotbin/1 print 1\n");
        QCOMPARE(replyTo(client), QByteArray("OK 3\none"));
    }
}

void TestChannel::moreWhileAnswering()
{
    // What a peer sends while the program is still answering it, in an event
    // loop of its own, is no second request.
    m_done.clear();
    m_showTakesAWhile = true;
    const auto restore = qScopeGuard([this] { m_showTakesAWhile = false; });
    QLocalSocket *client = connectClient();
    client->write("jotbin/1 show\n");
    client->flush();
    QTimer::singleShot(100, client, [client] {
        client->write("jotbin/1 show\n");
        client->flush();
    });
    QCOMPARE(replyTo(client), QByteArray("OK\n"));
    QCOMPARE(m_done, QStringList{u"show"_s});
}

void TestChannel::laterStart_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("text"); // printed; the error's text when refused

    using Sent = SingleInstance::Sent;
    QTest::newRow("show") << int(Channel::Command::Show) << 0 << int(Sent::Done) << QString();
    QTest::newRow("print") << int(Channel::Command::Print) << 5 << int(Sent::Done) << FieldTexts[4];
    QTest::newRow("print a big field")
        << int(Channel::Command::Print) << 4 << int(Sent::Done) << FieldTexts[3];
    QTest::newRow("empty") << int(Channel::Command::Copy) << 2 << int(Sent::Refused)
                           << u"Field 2 is empty; the clipboard is left as it was."_s;
    QTest::newRow("refused") << int(Channel::Command::Copy) << 6 << int(Sent::Refused)
                             << u"The running Jotbin refused the request (argument)."_s;
}

void TestChannel::laterStart()
{
    QFETCH(int, command);
    QFETCH(int, field);
    QFETCH(int, sent);
    QFETCH(QString, text);

    // A later start waits for its answer without an event loop: it asks
    // from a thread of its own, while this one answers.
    SingleInstance::Sent result = SingleInstance::Sent::Failed;
    QByteArray printed;
    QString error;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance instance(runtimeData());
        result = instance.send({Channel::Command(command), field}, &printed);
        error = instance.errorString();
    }));
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 15000);
    QCOMPARE(int(result), sent);
    QCOMPARE(result == SingleInstance::Sent::Done ? QString::fromUtf8(printed) : error, text);
}

void TestChannel::laterStartEveryField_data()
{
    QTest::addColumn<int>("field");
    for (int n = 1; n <= PasteFields::Count; ++n)
        QTest::addRow("field %d", n) << n;
}

void TestChannel::laterStartEveryField()
{
    QFETCH(int, field);

    // Each field by its own number, a later start's --print and --copy
    // against the paste fields of the running Jotbin; a clipboard that
    // will not take the text is told.
    PasteFields numbered;
    QStringList texts;
    for (int n = 1; n <= PasteFields::Count; ++n)
        texts << u"field %1 \u00e9"_s.arg(n);
    texts.last() += u"\nits second line\n"_s;
    fill(numbered, texts);
    m_instance->serveFields(&numbered, [this](const QString &text) {
        m_clipboard << text;
        return m_clipboardTakes;
    });
    const auto restore = qScopeGuard([this] {
        m_clipboardTakes = true;
        m_instance->serveFields(&m_fields, [this](const QString &text) {
            m_clipboard << text;
            m_done << u"copy %1"_s.arg(FieldTexts.indexOf(text) + 1);
            return m_clipboardTakes;
        });
    });
    const auto ask = [&](Channel::Command command, QByteArray *printed) {
        SingleInstance::Sent result = SingleInstance::Sent::Failed;
        QString error;
        std::unique_ptr<QThread> later(QThread::create([&] {
            SingleInstance instance(runtimeData());
            result = instance.send({command, field}, printed);
            error = instance.errorString();
        }));
        later->start();
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 15000);
        }();
        return std::make_pair(result, error);
    };

    QByteArray printed;
    QCOMPARE(ask(Channel::Command::Print, &printed).first, SingleInstance::Sent::Done);
    QCOMPARE(QString::fromUtf8(printed), texts[field - 1]);

    m_clipboard.clear();
    QCOMPARE(ask(Channel::Command::Copy, nullptr).first, SingleInstance::Sent::Done);
    QCOMPARE(m_clipboard, QStringList{texts[field - 1]});

    m_clipboardTakes = false;
    const auto [refused, why] = ask(Channel::Command::Copy, nullptr);
    QCOMPARE(refused, SingleInstance::Sent::Refused);
    QVERIFY2(why.contains(u"clipboard"_s), qPrintable(why));
}

// Asked many times in a row, every answer is taken, also where the request's
// write is reported unfinished after the running Jotbin read it, answered
// and closed (a Windows pipe does so now and then).
void TestChannel::everyAnswerIsTaken()
{
    constexpr int Asks = 200;
    int done = 0;
    QString failure;
    std::unique_ptr<QThread> later(QThread::create([&] {
        for (int ask = 0; ask < Asks; ++ask) {
            SingleInstance instance(runtimeData());
            QByteArray printed;
            const SingleInstance::Sent result =
                instance.send({Channel::Command::Print, 1}, &printed);
            if (result != SingleInstance::Sent::Done || printed != FieldTexts[0].toUtf8()) {
                failure =
                    u"ask %1: %2 %3"_s.arg(ask + 1).arg(int(result)).arg(instance.errorString());
                return;
            }
            ++done;
        }
    }));
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 120000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(done, Asks);
}

void TestChannel::busyBeforeTheRequest()
{
#ifndef Q_OS_UNIX
    QSKIP("holds back the later start's write through the C library's send");
#else
    // A Jotbin with all the connections it takes answers "busy" and closes
    // before reading: a later start whose request comes after that close
    // reads the answer still there and asks again.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray socketPath = QFile::encodeName(socketIn(runtime.path()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(listener, 8) == 0);

    constexpr int BusyAnswers = 3;
    QByteArray lastRequest;
    std::thread busyJotbin([&] {
        for (int answer = 0; answer <= BusyAnswers; ++answer) {
            // A later start that gave up comes no more.
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 5000) != 1)
                return;
            const int peer = ::accept(listener, nullptr, nullptr);
            if (peer < 0)
                return;
            if (answer < BusyAnswers) {
                (void)!::write(peer, "ERR busy\n", 9);
                ::close(peer);
                peerGone.release();
                continue;
            }
            char byte = 0;
            while (::read(peer, &byte, 1) == 1 && byte != '\n')
                lastRequest += byte;
            (void)!::write(peer, "OK\n", 3);
            ::close(peer);
        }
    });
    const auto joined = qScopeGuard([&] {
        busyJotbin.join();
        ::close(listener);
        heldSends = 0;
        peerGone.acquire(peerGone.available());
    });

    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const auto restored = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", oldRuntime); });
    SingleInstance later(runtimeData());
    heldSends = BusyAnswers;
    QCOMPARE(later.send({Channel::Command::Copy, 2}), SingleInstance::Sent::Done);
    QCOMPARE(lastRequest, QByteArray("jotbin/1 copy 2"));
#endif
}

// The runtime folder of a Jotbin of the test's own, for as long as it lives.
class OwnRuntime
{
public:
    OwnRuntime() : m_before(qgetenv("XDG_RUNTIME_DIR"))
    {
        QFile::setPermissions(m_folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    }
    ~OwnRuntime() { qputenv("XDG_RUNTIME_DIR", m_before); }
    QString socketPath() const { return socketIn(m_folder.path()); }

private:
    QTemporaryDir m_folder;
    QByteArray m_before;
};

// A runtime folder whose path leaves no room for the socket's: the lock and
// the socket go to a folder that has room, the same for every start, and the
// first start listens there.
void TestChannel::runtimeFolderTooLongForASocket()
{
#ifdef Q_OS_WIN
    QSKIP("A pipe's name has room for any path.");
#else
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString runtime = base.filePath(QString(110, u'r'));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base.filePath(u"cache"_s)));
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", before);
        qputenv("XDG_CACHE_HOME", cacheBefore);
    });
    SingleInstance first(runtimeData());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QCOMPARE(first.folder(), base.filePath(u"cache/jotbin"_s));
    first.presentWindow(
        [](const Channel::Request &, std::function<void(bool)> done) { done(true); });
    QLocalSocket later;
    later.connectToServer(first.socketPath());
    QVERIFY(later.waitForConnected(5000));
    later.write("jotbin/1 show\n");
    QCOMPARE(replyTo(&later), QByteArray("OK\n"));
    QVERIFY(SingleInstance(runtimeData()).lockHeld());
#endif
}

// Where the socket cannot be made, the first start says so and does not
// start: before, it went on deaf, and every later start waited for it.
void TestChannel::socketThatCannotBeMadeIsAnError()
{
#ifdef Q_OS_WIN
    QSKIP("A pipe has no file in the folder to stand in its way.");
#else
    const OwnRuntime runtime;
    // A folder with something in it stands where the socket goes.
    QVERIFY(QDir().mkpath(runtime.socketPath() + u"/kept"_s));
    SingleInstance first(runtimeData());
    QCOMPARE(first.claim(), SingleInstance::Claim::Failed);
    QVERIFY2(first.errorString().contains(u"cannot listen"_s), qPrintable(first.errorString()));
    QVERIFY2(first.errorString().contains(runtime.socketPath()), qPrintable(first.errorString()));
#endif
}

// A Jotbin that begins to end answers nothing more: what it would do ends
// with it. The peer it let in is dropped unanswered, and no other gets in.
void TestChannel::endingAnswersNoMore()
{
    const OwnRuntime runtime;
    SingleInstance ending(runtimeData());
    QCOMPARE(ending.claim(), SingleInstance::Claim::First);
    int shown = 0;
    ending.presentWindow([&shown](const Channel::Request &, std::function<void(bool)> done) {
        ++shown;
        done(true);
    });
    auto *client = new QLocalSocket(this);
    client->connectToServer(runtime.socketPath());
    QVERIFY(client->waitForConnected(5000));
    QTest::qWait(100); // let in

    ending.stopListening();
    client->write("jotbin/1 show\n");
    QCOMPARE(replyTo(client), QByteArray());
    QLocalSocket refused;
    refused.connectToServer(runtime.socketPath());
    QVERIFY(!refused.waitForConnected(1000));
    QTest::qWait(100);
    QCOMPARE(shown, 0);
}

void TestChannel::laterStartWhileEnding_data()
{
    QTest::addColumn<bool>("askedFirst"); // the later start asks before the Jotbin stops listening
    QTest::addColumn<bool>("goes");       // the Jotbin that ends is gone a moment later

    QTest::newRow("asked, then it stops listening and goes") << true << true;
    QTest::newRow("it stops listening, is asked, and goes") << false << true;
    QTest::newRow("it stops listening and stays hung") << false << false;
}

// A Jotbin that ends holds the lock until it is gone, answering nothing in
// the seconds a big memo takes to save and let go. A later start waits for
// the lock to be free and then starts itself; one that stays hung past the
// later start's patience is told as one that does not answer.
void TestChannel::laterStartWhileEnding()
{
    QFETCH(bool, askedFirst);
    QFETCH(bool, goes);

    const OwnRuntime runtime;
    auto ending = std::make_unique<SingleInstance>(runtimeData());
    QCOMPARE(ending->claim(), SingleInstance::Claim::First);
    ending->presentWindow(
        [](const Channel::Request &, std::function<void(bool)> done) { done(true); });
    if (!askedFirst)
        ending->stopListening();

    SingleInstance::Sent result = SingleInstance::Sent::Done;
    bool lockFree = false;
    SingleInstance::Claim claimed = SingleInstance::Claim::Failed;
    QString error;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance instance(runtimeData());
        result = goes ? instance.send({Channel::Command::Show})
                      : instance.send({Channel::Command::Show}, nullptr, 300);
        error = instance.errorString();
        lockFree = !instance.lockHeld();
        if (result == SingleInstance::Sent::NotRunning)
            claimed = instance.claim();
    }));
    later->start();
    // The ending program's event loop no longer runs: what was asked of it
    // waits unread until it stops listening.
    QThread::msleep(300);
    if (askedFirst)
        ending->stopListening();
    if (goes) {
        QThread::msleep(500);
        ending.reset();
    }
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 15000);
    if (goes) {
        // Not before the lock was free: the later start is the first now.
        QCOMPARE(int(result), int(SingleInstance::Sent::NotRunning));
        QVERIFY(lockFree);
        QCOMPARE(int(claimed), int(SingleInstance::Claim::First));
    } else {
        QCOMPARE(int(result), int(SingleInstance::Sent::Failed));
        QCOMPARE(error, u"The running Jotbin did not answer: it does not listen."_s);
        QVERIFY(!lockFree);
    }
}

// A Jotbin with more starts at its door than it lets in at once keeps the
// rest waiting until their time to connect is up: they ask again, and are
// answered once it takes them, however long the crowd before them took.
void TestChannel::connectionNotLetInIsAskedAgain()
{
#ifndef Q_OS_UNIX
    QSKIP("a queue of connections that stays full is made with the system's own sockets");
#else
    const OwnRuntime runtime;
    SingleInstance holder(runtimeData());
    QCOMPARE(holder.claim(), SingleInstance::Claim::First);
    holder.stopListening();
    // A listener that lets none in for the moment: its queue of one is full.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(runtime.socketPath());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(listener, 0) == 0);
    QList<int> crowd;
    for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        crowd << fd;
    }
    const auto closeAll = qScopeGuard([&] {
        for (const int fd : std::as_const(crowd))
            ::close(fd);
        ::close(listener);
    });

    SingleInstance::Sent result = SingleInstance::Sent::Failed;
    QString error;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance instance(runtimeData());
        result = instance.send({Channel::Command::Show});
        error = instance.errorString();
    }));
    later->start();
    // Longer than a later start waits to be let in.
    QThread::msleep(3000);
    // Now it takes them all, and answers the one that asks.
    QElapsedTimer answering;
    answering.start();
    while (!later->isFinished() && answering.elapsed() < 15000) {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        crowd << peer;
        pollfd request{peer, POLLIN, 0};
        char line[400];
        if (::poll(&request, 1, 200) > 0 && ::read(peer, line, sizeof line) > 0)
            QCOMPARE(::write(peer, "OK\n", 3), 3);
    }
    QVERIFY(later->wait(15000));
    QVERIFY2(result == SingleInstance::Sent::Done, qPrintable(error));
#endif
}

QTEST_GUILESS_MAIN(TestChannel)

// A Jotbin of the version before, still running after an upgrade, refuses a
// show that carries the desktop's token: the later start asks again without
// it rather than fail.
void TestChannel::earlierVersionAskedWithoutToken()
{
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Its one lock and socket per user, in the runtime folder.
    Platform::ProcessLock earlierLock(runtime.filePath(u"jotbin.lock"_s));
    QCOMPARE(earlierLock.tryLock(0), Platform::ProcessLock::Result::Taken);
    QLocalServer earlier;
    QVERIFY(earlier.listen(runtime.filePath(u"jotbin.socket"_s)));
    QList<QByteArray> asked;
    connect(&earlier, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *peer = earlier.nextPendingConnection();
        connect(peer, &QLocalSocket::readyRead, peer, [&asked, peer] {
            if (!peer->canReadLine())
                return;
            const QByteArray line = peer->readLine().trimmed();
            asked << line;
            // What the earlier version says to a word after show.
            peer->write(line.count(' ') == 1 ? "OK\n" : "ERR argument\n");
            peer->disconnectFromServer();
        });
    });

    const QByteArray ours = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", ours); });
    SingleInstance::Sent result = SingleInstance::Sent::Failed;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance instance(runtimeData());
        result = instance.send({Channel::Command::Show, 0, "kwin-3"});
    }));
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 15000);
    QCOMPARE(int(result), int(SingleInstance::Sent::Done));
    QCOMPARE(asked, (QList<QByteArray>{"jotbin/1 show kwin-3", "jotbin/1 show"}));
}

#include "tst_channel.moc"

void TestChannel::showAnsweredOnceForward_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("error");

    using Sent = SingleInstance::Sent;
    QTest::newRow("came forward") << true << int(Sent::Done) << QString();
    QTest::newRow("the desktop refused")
        << false << int(Sent::Refused) << u"The desktop did not bring the Jotbin window forward."_s;
}

// A later start hears whether the window came forward, which the desktop
// tells a while after the request: it is never told "shown" for a window
// that was not.
void TestChannel::showAnsweredOnceForward()
{
    QFETCH(bool, forward);
    QFETCH(int, sent);
    QFETCH(QString, error);

    m_windowComesForward = forward;
    m_comesForwardAfter = 500;
    const auto reset = qScopeGuard([this] {
        m_windowComesForward = true;
        m_comesForwardAfter = 0;
    });
    m_done.clear();
    SingleInstance::Sent result = SingleInstance::Sent::Failed;
    QString said;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance instance(runtimeData());
        result = instance.send({Channel::Command::Toggle, 0, "sway-token-1"});
        said = instance.errorString();
    }));
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 15000);
    QCOMPARE(m_done, QStringList{u"toggle sway-token-1"_s});
    QCOMPARE(int(result), sent);
    QCOMPARE(said, error);
}
