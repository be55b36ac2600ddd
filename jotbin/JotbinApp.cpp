#include "jotbin/JotbinApp.h"

#include "jotbin/about/About.h"
#include "jotbin/channel/OutsideRequests.h"
#include "jotbin/help/ChildWin9.h"
#include "jotbin/main/Jotbin.h"
#include "jotbin/main/Pictures.h"
#include "jotbin/setconf/SetConf.h"
#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "widgets/Dialogs.h"
#include "widgets/TrayIcon.h"
#include "widgets/WindowRole.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QPointer>

JotbinApp::JotbinApp()
    : m_settings(*AppGlobals), m_instance(SingleInstance::programDataFolder())
{}

JotbinApp::~JotbinApp() = default;

std::optional<int> JotbinApp::startRunning(const CommandLine &line)
{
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

    // Another start got there first and is still setting up: it is asked
    // once it listens. A Jotbin that was ending lets go of the lock once it
    // is gone, and this start takes it; only other starts, taking it in turn
    // all the while, could keep this one out.
    for (int tries = 1;; ++tries) {
        const SingleInstance::Claim claim = m_instance.claim();
        if (claim == SingleInstance::Claim::First)
            break;
        if (claim == SingleInstance::Claim::Failed) {
            Dialogs::showMessage(nullptr, QMessageBox::Critical, QApplication::applicationName(),
                                 m_instance.errorString());
            return 1;
        }
        switch (m_instance.send(RequestFor(line))) {
        case SingleInstance::Sent::Done:
            return 0;
        case SingleInstance::Sent::NotRunning:
            if (tries < 10)
                continue;
            return FailCommand(tr("Jotbin cannot start: other starts keep taking its lock."));
        case SingleInstance::Sent::Refused:
        case SingleInstance::Sent::Failed:
            return FailCommand(m_instance.errorString());
        }
    }

    m_window = std::make_unique<TJotbin1>(m_settings, m_fields);
    TJotbin1 *window = m_window.get();
    connect(window, &TJotbin1::settingsRequested, this, &JotbinApp::showSettings);
    connect(window, &TJotbin1::aboutRequested, this, &JotbinApp::showAbout);
    connect(window, &TJotbin1::helpViewerRequested, this, &JotbinApp::showHelp);
    connect(window, &TJotbin1::ending, &m_instance, &SingleInstance::stopListening);
    m_instance.presentWindow([window = QPointer<TJotbin1>(window)](const Channel::Request &request,
                                                                   std::function<void(bool)> done) {
        if (!window) {
            done(false);
            return;
        }
        if (request.command != Channel::Command::Open) {
            window->answerOutside(request.command == Channel::Command::Toggle,
                                  request.activationToken, std::move(done));
            return;
        }
        // Shown first, then opened as Open opens, its questions and messages
        // over the window; the later start is answered before them.
        const QString file = request.path;
        window->answerOutside(false, request.activationToken,
                              [window, file, done = std::move(done)](bool) {
                                  const QFileInfo info(file);
                                  done(info.isFile() && info.isReadable());
                                  if (window)
                                      QMetaObject::invokeMethod(
                                          window, [window, file] { window->LoadClipFile(file); },
                                          Qt::QueuedConnection);
                              });
    });
    m_instance.serveFields(&m_fields, Platform::setClipboardText);
    // Ended from outside: a session manager, systemctl, Ctrl+C in a terminal.
    Platform::onEndRequest(window, [this] { endFromOutside(); });

    // Said the first time a close minimises the window for want of a tray,
    // not at the start: a panel started at login may come after Jotbin.
    connect(window->trayIcon(), &TrayIcon::closeRedirected, this, [this](bool hidden) {
        if (hidden || m_saidNoTray)
            return;
        m_saidNoTray = true;
        SayOnCommandLine(tr("there is no system tray on this desktop: closing the window "
                            "minimises it."));
    });

    if (line.action != CommandLine::Action::Copy) {
        // The desktop's leave to come forward, taken from the environment
        // with the command line, goes back to the toolkit for the first show.
        Platform::useActivationToken(RequestFor(line).activationToken);
        window->show();
        if (const std::optional<int> ended = endedAtStart())
            return ended;
        // Started from a file manager: the file, once the window is up, as
        // Open opens it.
        if (line.action == CommandLine::Action::Open)
            QMetaObject::invokeMethod(
                window, [window, file = line.file] { window->LoadClipFile(file); },
                Qt::QueuedConnection);
        return std::nullopt;
    }
    // Started to hold the clipboard, which X11 empties when its owner ends:
    // the fields as a start fills them, and the window stays in the tray
    // (or, with no tray to come back from, minimised).
    if (TrayIcon::isAvailable()) {
        window->FormShow();
    } else {
        // Shown first: a window minimised before its first show comes up
        // normal all the same, as the start-up sequence sizes it.
        window->show();
        window->showMinimized();
    }
    if (const std::optional<int> ended = endedAtStart())
        return ended;
    window->copyField(line.field);
    return std::nullopt;
}

std::optional<int> JotbinApp::endedAtStart() const
{
    // The start-up's messages and questions run before the program's own
    // loop does, which would start afresh and forget that it was asked to
    // end; ended during one of them, the program ends here instead.
    if (m_ending)
        return 0;
    return std::nullopt;
}

void JotbinApp::showSettings()
{
    // Modal to the main window only, as its .ui says: the help viewer it
    // opens takes input beside it.
    if (!m_settingsDialog) {
        m_settingsDialog = std::make_unique<TSetConf1>(m_settings);
        TieToWindow(m_settingsDialog.get(), m_window.get());
        connect(m_settingsDialog.get(), &TSetConf1::helpRequested, m_window.get(),
                &TJotbin1::ShowHelpPage);
    }
    Dialogs::run(*m_settingsDialog);
}

void JotbinApp::showAbout()
{
    if (!m_about) {
        m_about = std::make_unique<TAbout1>(m_settings);
        connect(m_about.get(), &TAbout1::helpRequested, m_window.get(), &TJotbin1::ShowHelpPage);
    }
    m_about->show();
    m_about->raise();
}

void JotbinApp::showHelp()
{
    ShowHelpViewer(m_helpViewer, m_settings);
}

void JotbinApp::endFromOutside()
{
    // Once: a second request while the program ends changes nothing.
    if (m_ending)
        return;
    m_ending = true;
    // Saving a big memo and letting it go take seconds, in which a later
    // start would wait for an answer that never comes.
    m_instance.stopListening();
    // What shows now is kept, before the dialogs close: their Cancel or No
    // must not be taken for the user's.
    m_window->EndSession();
    // A dialog's loop, or a message's, runs inside the program's own (or
    // instead of it, before it starts), and would keep the program from
    // ending until someone answered it.
    Dialogs::endAll();
    // Not quit(), which asks the windows first: the tray turns the main
    // window's close into a hide. Every loop that runs ends; one that has
    // not started yet is not started (endedAtStart).
    QCoreApplication::exit(0);
}
