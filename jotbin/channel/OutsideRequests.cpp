#include "jotbin/channel/OutsideRequests.h"

#include "document/PasteFields.h"
#include "document/StartFields.h"
#include "jotbin/channel/SingleInstance.h"
#include "platform/Display.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

void writeText(FILE *stream, const QString &text)
{
    Platform::prepareCommandOutput();
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Field number to standard output, from the running Jotbin or, with none
// running, as the next start would show it.
int printField(int argc, char *argv[], int field)
{
    QByteArray text;
    SingleInstance running(SingleInstance::programDataFolder());
    switch (running.send({Channel::Command::Print, field, {}}, &text)) {
    case SingleInstance::Sent::Done:
        break;
    case SingleInstance::Sent::NotRunning: {
        // For the program's own path, which its data folder follows.
        const QCoreApplication app(argc, argv);
        PasteFields fields;
        fields.takeStart(NextStartFields(QCoreApplication::applicationFilePath()));
        text = fields.text(field).toUtf8();
        break;
    }
    case SingleInstance::Sent::Refused:
    case SingleInstance::Sent::Failed:
        return FailCommand(running.errorString());
    }
    // The text as it is, UTF-8: nothing added, so that a script gets the
    // field exactly.
    Platform::prepareCommandOutput();
    if (std::fwrite(text.constData(), 1, size_t(text.size()), stdout) != size_t(text.size()) ||
        std::fflush(stdout) != 0)
        return 1;
    return 0;
}

// Set in the environment of the Jotbin that --copy starts, which keeps the
// clipboard; the command itself returns once that Jotbin holds the field.
constexpr char KeeperVariable[] = "JOTBIN_CLIPBOARD_KEEPER";

// Asks the Jotbin being started to copy the field, once it listens.
int askKeeper(int field, QString error)
{
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(50)) {
        SingleInstance running(SingleInstance::programDataFolder());
        const SingleInstance::Sent sent = running.send({Channel::Command::Copy, field, {}});
        if (sent == SingleInstance::Sent::Done)
            return 0;
        if (sent != SingleInstance::Sent::NotRunning) {
            // The Jotbin asked is the one this command started: no running
            // one is claimed where none was.
            error = sent == SingleInstance::Sent::Refused &&
                            running.refusal() == Channel::RefusedClipboard
                        ? QStringLiteral("Jotbin could not take the clipboard.")
                        : running.errorString();
            break;
        }
    }
    return FailCommand(error);
}

// With none running: starts Jotbin in the tray to hold the field, and
// returns once it does, as --copy returns against a running Jotbin.
int startKeeper(int argc, char *argv[], int field)
{
    const QCoreApplication app(argc, argv);
    // Another start got there first and is starting its Jotbin: that one
    // keeps the clipboard, asked once it listens.
    if (SingleInstance(SingleInstance::programDataFolder()).lockHeld())
        return askKeeper(field, QStringLiteral("the starting Jotbin did not answer"));
    QProcess keeper;
    keeper.setProgram(QCoreApplication::applicationFilePath());
    keeper.setArguments({QStringLiteral("--copy"), QString::number(field)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KeeperVariable), QStringLiteral("1"));
    keeper.setProcessEnvironment(environment);
    // Nothing of the caller's held open: a script reading this command's
    // output would wait for the keeper too.
    keeper.setStandardInputFile(QProcess::nullDevice());
    keeper.setStandardOutputFile(QProcess::nullDevice());
    keeper.setStandardErrorFile(QProcess::nullDevice());
    if (!keeper.startDetached())
        return FailCommand(
            QStringLiteral("Jotbin could not be started: %1").arg(keeper.errorString()));
    return askKeeper(field, QStringLiteral("the started Jotbin did not answer"));
}

// The desktop's leave for the window to come forward, for the running Jotbin
// to use; also when this start becomes the running Jotbin, which hands it
// back to the toolkit, since it is taken out of the environment here.
QByteArray activationToken()
{
    static const QByteArray token = [] {
        const QByteArray taken = Platform::takeActivationToken();
        return Channel::isActivationToken(taken) ? taken : QByteArray();
    }();
    return token;
}

} // namespace

void SayOnCommandLine(const QString &what)
{
    writeText(stderr, QStringLiteral("jotbin: %1\n").arg(what));
}

int FailCommand(const QString &why)
{
    SayOnCommandLine(why);
    return 1;
}

Channel::Request RequestFor(const CommandLine &line)
{
    switch (line.action) {
    case CommandLine::Action::Toggle:
        return {Channel::Command::Toggle, 0, activationToken()};
    case CommandLine::Action::Copy:
        return {Channel::Command::Copy, line.field, {}};
    case CommandLine::Action::Print:
        return {Channel::Command::Print, line.field, {}};
    case CommandLine::Action::Open:
        return {Channel::Command::Open, 0, activationToken(), line.file};
    default:
        return {Channel::Command::Show, 0, activationToken()};
    }
}

std::optional<int> AnswerWithoutWindows(int argc, char *argv[], const CommandLine &line)
{
    const QString program = QString::fromLocal8Bit(argv[0]);
    switch (line.action) {
    case CommandLine::Action::Help:
        writeText(stdout, CommandLineUsage(program));
        return 0;
    case CommandLine::Action::Version:
        writeText(stdout, VersionText() + u'\n');
        return 0;
    case CommandLine::Action::Error:
        writeText(stderr,
                  QStringLiteral("jotbin: %1\n%2").arg(line.error, CommandLineUsage(program)));
        return 2;
    case CommandLine::Action::Print:
        return printField(argc, argv, line.field);
    default:
        break;
    }

    // A running Jotbin does what is asked; it is asked before the windowing
    // system is, which would cost more than the whole request.
    SingleInstance running(SingleInstance::programDataFolder());
    switch (running.send(RequestFor(line))) {
    case SingleInstance::Sent::Done:
        return 0;
    case SingleInstance::Sent::NotRunning:
        break;
    case SingleInstance::Sent::Refused:
    case SingleInstance::Sent::Failed:
        return FailCommand(running.errorString());
    }
    if (line.action == CommandLine::Action::Copy && !qEnvironmentVariableIsSet(KeeperVariable))
        return startKeeper(argc, argv, line.field);
    // Not handed on to what Jotbin starts in turn.
    qunsetenv(KeeperVariable);
    return std::nullopt;
}
