// The single-instance lock with no runtime folder of the session: it lies in
// one fixed folder of the user's own, another account can neither plant a
// lock that keeps Jotbin from starting nor lend it a folder, and a lock that
// cannot be taken is explained. Root passes every permission check, so the
// programs probed run as accounts of their own (setpriv); without root the
// test is skipped.
#include "jotbin/channel/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "tests/TestFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The program probed: claims the lock and says what came of it; with
// --hold, a first program waits for a later start to ask for its window.
int probe(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    SingleInstance instance(SingleInstance::programDataFolder());
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        out << "first " << instance.folder() << Qt::endl;
        if (!app.arguments().contains(u"--hold"_s))
            return 0;
        instance.presentWindow([&](const Channel::Request &, std::function<void(bool)> done) {
            out << "shown" << Qt::endl;
            done(true);
            app.quit();
        });
        QTimer::singleShot(20000, &app, &QCoreApplication::quit);
        return app.exec();
    case SingleInstance::Claim::Running:
        out << "running "
            << (instance.send({Channel::Command::Show}, nullptr, 2000) == SingleInstance::Sent::Done
                    ? u"notified"_s
                    : u"unanswered "_s + instance.errorString())
            << Qt::endl;
        return 0;
    case SingleInstance::Claim::Failed:
        out << "failed " << instance.errorString() << Qt::endl;
        return 0;
    }
    return 1;
}

uid_t freeUid(uid_t from)
{
    while (::getpwuid(from))
        ++from;
    return from;
}

struct Owner
{
    uid_t uid = 0;
    int mode = 0;
};

Owner ownerOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_uid, int(info.st_mode & 07777)};
}

void own(const QString &path, uid_t uid, int mode)
{
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(::lchown(native.constData(), uid, uid) == 0);
    if (mode >= 0)
        QVERIFY(::chmod(native.constData(), mode_t(mode)) == 0);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fallback_data();
    void fallback();
    void secondStartFindsFirst();
    void laterStartOfAnotherEnvironmentFindsFirst();
    void otherUserIsRefused();
    void lockGoesWithTheProgram();

private:
    QProcess *startProbe(const QStringList &arguments, const QString &runtime = QString());
    QString runProbe(const QString &runtime = QString());
    QString home() const { return m_base->filePath(u"home"_s); }
    QString temp() const { return m_base->filePath(u"tmp"_s); }
    // Where the socket goes, and the data folder of a program the user
    // cannot write beside, which holds the lock.
    QString lockFolder() const { return home() + u"/.cache/jotbin"_s; }
    QString dataFolder() const { return home() + u"/.local/share/Jotbin2"_s; }
    QString socketPath() const
    {
        return lockFolder() + u'/' + SingleInstance::channelName(dataFolder()) + u".socket"_s;
    }

    QString m_setpriv;
    QTemporaryDir m_programDir;
    QString m_program;
    std::unique_ptr<QTemporaryDir> m_base;
    uid_t m_user = 0;  // the user who starts Jotbin
    uid_t m_other = 0; // another account on the same machine
};

void TestSingleInstance::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("the programs probed run as other accounts, which needs root");
    m_setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    if (m_setpriv.isEmpty())
        QSKIP("setpriv is not installed");
    m_user = freeUid(61000);
    m_other = freeUid(m_user + 1);
    // A copy the other accounts can run, whatever the build folder allows.
    QVERIFY(m_programDir.isValid());
    QVERIFY(::chmod(QFile::encodeName(m_programDir.path()).constData(), 0755) == 0);
    m_program = m_programDir.filePath(u"probe"_s);
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), m_program));
    QVERIFY(::chmod(QFile::encodeName(m_program).constData(), 0755) == 0);
}

void TestSingleInstance::init()
{
    // A shared temporary folder as /tmp is, and the user's home.
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    QVERIFY(::chmod(QFile::encodeName(m_base->path()).constData(), 0755) == 0);
    QVERIFY(QDir(m_base->path()).mkdir(u"tmp"_s));
    own(temp(), 0, 01777);
    QVERIFY(QDir(m_base->path()).mkdir(u"home"_s));
    own(home(), m_user, 0755);
}

QProcess *TestSingleInstance::startProbe(const QStringList &arguments, const QString &runtime)
{
    auto *process = new QProcess(this);
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    environment.insert(u"HOME"_s, home());
    environment.insert(u"TMPDIR"_s, temp());
    if (!runtime.isEmpty())
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_base->path());
    process->start(m_setpriv, QStringList{u"--reuid=%1"_s.arg(m_user), u"--regid=%1"_s.arg(m_user),
                                          u"--clear-groups"_s, u"--"_s, m_program, u"--probe"_s} +
                                  arguments);
    return process;
}

QString TestSingleInstance::runProbe(const QString &runtime)
{
    QProcess *process = startProbe({}, runtime);
    process->waitForFinished(20000);
    const QString out = QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed();
    if (process->exitCode() != 0)
        qWarning("probe: %s", process->readAllStandardError().constData());
    delete process;
    return out;
}

void TestSingleInstance::fallback_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("foreignRuntime"); // XDG_RUNTIME_DIR names another account's folder
    QTest::addColumn<QString>("refusal");     // empty: Jotbin starts

    QTest::newRow("lock planted in the shared temporary folder")
        << u"temp lock"_s << false << QString();
    QTest::newRow("runtime folder of another account") << u"temp lock"_s << true << QString();
    QTest::newRow("own lock folder open to others") << u"open folder"_s << false << QString();
    QTest::newRow("lock in the data folder of another account")
        << u"data lock"_s << false << QString();
    QTest::newRow("lock folder of another account")
        << u"foreign folder"_s << false << u"belongs to another account"_s;
    QTest::newRow("lock folder is a link") << u"link"_s << false << u"is a symbolic link"_s;
}

void TestSingleInstance::fallback()
{
    QFETCH(QString, planted);
    QFETCH(bool, foreignRuntime);
    QFETCH(QString, refusal);

    // Another account's doing: a lock where the shared temporary folder
    // would hold Jotbin's, and the runtime folder Qt would make for the user.
    const struct passwd *account = ::getpwuid(m_user);
    const QString qtRuntime =
        temp() + u"/runtime-"_s + (account ? QString::fromLocal8Bit(account->pw_name) : QString());
    QVERIFY(QDir().mkdir(qtRuntime));
    own(qtRuntime, m_other, 0700);
    if (planted == u"temp lock"_s) {
        writeFile(temp() + u"/jotbin.lock"_s, "1\njotbin\nelsewhere\n");
        own(temp() + u"/jotbin.lock"_s, m_other, 0644);
    } else if (planted == u"data lock"_s) {
        // One the other account could hold for ever: not taken as ours.
        QVERIFY(QDir().mkpath(dataFolder()));
        for (const QString &folder : {home() + u"/.local"_s, home() + u"/.local/share"_s, dataFolder()})
            own(folder, m_user, 0755);
        writeFile(dataFolder() + u"/jotbin.lock"_s, "");
        own(dataFolder() + u"/jotbin.lock"_s, m_other, 0644);
    } else {
        QVERIFY(QDir().mkpath(home() + u"/.cache"_s));
        own(home() + u"/.cache"_s, m_user, 0700);
        if (planted == u"link"_s) {
            QVERIFY(QDir().mkdir(temp() + u"/elsewhere"_s));
            own(temp() + u"/elsewhere"_s, m_user, 0700);
            QVERIFY(QFile::link(temp() + u"/elsewhere"_s, lockFolder()));
            own(lockFolder(), m_user, -1);
        } else {
            QVERIFY(QDir().mkdir(lockFolder()));
            if (planted == u"open folder"_s)
                own(lockFolder(), m_user, 0777);
            else
                own(lockFolder(), m_other, 0700);
        }
    }
    QString runtime;
    if (foreignRuntime) {
        runtime = m_base->filePath(u"run"_s);
        QVERIFY(QDir().mkdir(runtime));
        own(runtime, m_other, 0700);
    }

    const QString out = runProbe(runtime);
    if (refusal.isEmpty()) {
        QCOMPARE(out, u"first "_s + lockFolder());
        const Owner folder = ownerOf(lockFolder());
        QCOMPARE(folder.uid, m_user);
        QCOMPARE(QString::number(folder.mode, 8), u"700"_s);
    } else {
        // Said, naming the folder, and not started.
        QVERIFY2(out.startsWith(u"failed "_s) && out.contains(lockFolder()) &&
                     out.contains(refusal),
                 qPrintable(out));
        QVERIFY(!QFile::exists(temp() + u"/elsewhere/jotbin.lock"_s));
    }
}

void TestSingleInstance::secondStartFindsFirst()
{
    QProcess *first = startProbe({u"--hold"_s});
    QVERIFY(first->waitForReadyRead(20000));
    QCOMPARE(QString::fromLocal8Bit(first->readLine()).trimmed(), u"first "_s + lockFolder());

    // The same fixed folder: the second start finds the first and asks it.
    QCOMPARE(runProbe(), u"running notified"_s);
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(QString::fromLocal8Bit(first->readAll()).trimmed(), u"shown"_s);
    delete first;
}

// A terminal, a cron job or a remote shell of the same user has no runtime
// folder of the session, or another: it reaches the Jotbin that runs for the
// same data all the same, through the data folder.
void TestSingleInstance::laterStartOfAnotherEnvironmentFindsFirst()
{
    const QString runtime = m_base->filePath(u"run"_s);
    QVERIFY(QDir().mkdir(runtime));
    own(runtime, m_user, 0700);
    QProcess *first = startProbe({u"--hold"_s}, runtime);
    QVERIFY(first->waitForReadyRead(20000));
    QCOMPARE(QString::fromLocal8Bit(first->readLine()).trimmed(), u"first "_s + runtime);

    QCOMPARE(runProbe(), u"running notified"_s);
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(QString::fromLocal8Bit(first->readAll()).trimmed(), u"shown"_s);
    delete first;
}

void TestSingleInstance::otherUserIsRefused()
{
    QProcess *first = startProbe({u"--hold"_s});
    QVERIFY(first->waitForReadyRead(20000));
    QCOMPARE(QString::fromLocal8Bit(first->readLine()).trimmed(), u"first "_s + lockFolder());

    // Root gets past the folder's permissions; the first program still
    // answers no one but its own user.
    // The refusal comes as the connection does, before any request is read.
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    QVERIFY(socket.waitForConnected(5000));
    QByteArray reply;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    reply += socket.readAll();
    QCOMPARE(reply, QByteArray("ERR user\n"));
    // A request sent at once is not acted on either.
    QLocalSocket asking;
    asking.connectToServer(socketPath());
    QVERIFY(asking.waitForConnected(5000));
    asking.write(Channel::requestBytes({Channel::Command::Show}));
    asking.waitForBytesWritten(1000);
    QVERIFY(!first->waitForReadyRead(500));

    // Its own user is answered.
    QCOMPARE(runProbe(), u"running notified"_s);
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(QString::fromLocal8Bit(first->readAll()).trimmed(), u"shown"_s);
    delete first;
}

void TestSingleInstance::lockGoesWithTheProgram()
{
    for (int round = 0; round < 3; ++round) {
        QProcess *first = startProbe({u"--hold"_s});
        QVERIFY(first->waitForReadyRead(20000));
        QCOMPARE(QString::fromLocal8Bit(first->readLine()).trimmed(), u"first "_s + lockFolder());
        // Killed as a crash would end it, with no chance to let go...
        first->kill();
        QVERIFY(first->waitForFinished(20000));
        delete first;
        // ...it holds nothing: the next start is the first, with the lock
        // file and a dead socket left in the folder.
        QVERIFY(QFile::exists(dataFolder() + u"/jotbin.lock"_s));
    }
    QCOMPARE(runProbe(), u"first "_s + lockFolder());
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return probe(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
