// Jotbin's entry: the command line first, then, unless a running Jotbin does
// what it asks, the application and the main window; the settings dialog and
// the About window follow when first asked for.
#include "globals/StartFields.h"
#include "jotbin/CommandLine.h"
#include "jotbin/about/About.h"
#include "jotbin/main/Jotbin.h"
#include "jotbin/main/Pictures.h"
#include "jotbin/main/SingleInstance.h"
#include "jotbin/setconf/SetConf.h"
#include "platform/Platform.h"
#include "widgets/Dialogs.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

void write(FILE *stream, const QString &text)
{
    Platform::prepareCommandOutput();
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Says on standard error why the command failed; the exit status to give.
int fail(const QString &why)
{
    write(stderr, QStringLiteral("jotbin: %1\n").arg(why));
    return 1;
}

// The request a command of the command line makes of the running Jotbin; a
// start without one asks it to show its window.
Channel::Request requestFor(const CommandLine &line)
{
    switch (line.action) {
    case CommandLine::Action::Toggle:
        return {Channel::Command::Toggle};
    case CommandLine::Action::Copy:
        return {Channel::Command::Copy, line.field};
    case CommandLine::Action::Print:
        return {Channel::Command::Print, line.field};
    default:
        return {Channel::Command::Show};
    }
}

// Field number to standard output, from the running Jotbin or, with none
// running, as the next start would show it. No windowing system is asked for
// anything, so that a script reads a field at a small multiple of the cost
// of a plain program's start.
int printField(int argc, char *argv[], int field)
{
    QByteArray text;
    SingleInstance running;
    switch (running.send({Channel::Command::Print, field}, &text)) {
    case SingleInstance::Sent::Done:
        break;
    case SingleInstance::Sent::NotRunning: {
        // For the program's own path, which its data folder follows.
        const QCoreApplication app(argc, argv);
        text = NextStartFields(QCoreApplication::applicationFilePath()).field(field).toUtf8();
        break;
    }
    case SingleInstance::Sent::Refused:
    case SingleInstance::Sent::Failed:
        return fail(running.errorString());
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
        SingleInstance running;
        const SingleInstance::Sent sent = running.send({Channel::Command::Copy, field});
        if (sent == SingleInstance::Sent::Done)
            return 0;
        if (sent != SingleInstance::Sent::NotRunning) {
            error = running.errorString();
            break;
        }
    }
    return fail(error);
}

// With none running: starts Jotbin in the tray to hold the field, and
// returns once it does, as --copy returns against a running Jotbin.
int startKeeper(int argc, char *argv[], int field)
{
    const QCoreApplication app(argc, argv);
    // Another start got there first and is starting its Jotbin: that one
    // keeps the clipboard, asked once it listens.
    if (SingleInstance().lockHeld())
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
        return fail(QStringLiteral("Jotbin could not be started: %1").arg(keeper.errorString()));
    return askKeeper(field, QStringLiteral("the started Jotbin did not answer"));
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        write(stdout, CommandLineUsage(arguments.value(0)));
        return 0;
    case CommandLine::Action::Version:
        write(stdout, VersionText() + u'\n');
        return 0;
    case CommandLine::Action::Error:
        write(
            stderr,
            QStringLiteral("jotbin: %1\n%2").arg(line.error, CommandLineUsage(arguments.value(0))));
        return 2;
    case CommandLine::Action::Print:
        return printField(argc, argv, line.field);
    default:
        break;
    }

    // A running Jotbin does what is asked; it is asked before the windowing
    // system is, which would cost more than the whole request.
    const Channel::Request request = requestFor(line);
    {
        SingleInstance running;
        switch (running.send(request)) {
        case SingleInstance::Sent::Done:
            return 0;
        case SingleInstance::Sent::NotRunning:
            break;
        case SingleInstance::Sent::Refused:
        case SingleInstance::Sent::Failed:
            return fail(running.errorString());
        }
    }
    if (line.action == CommandLine::Action::Copy && !qEnvironmentVariableIsSet(KeeperVariable))
        return startKeeper(argc, argv, line.field);
    // Not handed on to what Jotbin starts in turn.
    qunsetenv(KeeperVariable);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Jotbin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("jotbin"));
    QApplication::setWindowIcon(ProgramIcon());
    // The program's type is that of its windows, 8 point in the desktop's
    // face: the drop-down menus, tips and messages match the windows, and
    // text is measured and drawn in one size only.
    QFont type = QApplication::font();
    type.setPointSize(8);
    QApplication::setFont(type);
    // Hidden in the tray is still running: only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::Running:
        // Another start got there first and is still setting up: it is asked
        // once it listens.
        if (instance.send(request, nullptr, 5000) == SingleInstance::Sent::Done)
            return 0;
        return fail(instance.errorString());
    case SingleInstance::Claim::Failed:
        Dialogs::showMessage(nullptr, QMessageBox::Critical, QApplication::applicationName(),
                             instance.errorString());
        return 1;
    }

    Jotbin1 = new TJotbin1;
    // The settings dialog and the About window are made when first asked
    // for: nothing of them shows at start, and they take a while to build.
    Jotbin1->setWindowMakers(
        [] {
            SetConf1 = new TSetConf1(Jotbin1);
            Jotbin1->listenTo(SetConf1);
        },
        [] {
            About1 = new TAbout1;
            Jotbin1->listenTo(About1);
        });
    QObject::connect(&instance, &SingleInstance::showRequested, Jotbin1,
                     &TJotbin1::showFromOutside);
    QObject::connect(&instance, &SingleInstance::toggleRequested, Jotbin1,
                     &TJotbin1::toggleFromOutside);
    instance.setFieldCopier([](int field) -> QByteArray {
        switch (Jotbin1->copyField(field)) {
        case TJotbin1::Copied::Yes:
            return {};
        case TJotbin1::Copied::Empty:
            return Channel::RefusedEmpty;
        case TJotbin1::Copied::Refused:
            return Channel::RefusedClipboard;
        }
        return Channel::RefusedArgument;
    });
    instance.setFieldReader([](int field) { return Jotbin1->fieldText(field); });
    // Ended from outside (a session manager, systemctl, Ctrl+C in a terminal):
    // saved as a logout saves, then ended cleanly.
    Platform::onEndRequest(Jotbin1, [] {
        Jotbin1->EndSession();
        // Not quit(), which asks the windows first: the tray turns the main
        // window's close into a hide.
        QCoreApplication::exit(0);
    });
    if (line.action == CommandLine::Action::Copy) {
        // Started to hold the clipboard, which X11 empties when its owner
        // ends: the fields as a start fills them, and the window stays in the
        // tray (or, with no tray to come back from, minimised).
        if (TrayIcon::isAvailable()) {
            Jotbin1->FormShow();
        } else {
            // Shown first: a window minimised before its first show comes up
            // normal all the same, as the start-up sequence sizes it.
            Jotbin1->show();
            Jotbin1->showMinimized();
        }
        Jotbin1->copyField(line.field);
    } else {
        Jotbin1->show();
    }
    const int result = app.exec();
    delete About1;
    delete Jotbin1;
    return result;
}
