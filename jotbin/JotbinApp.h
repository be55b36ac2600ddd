#pragma once

#include "document/PasteFields.h"
#include "globals/Settings.h"
#include "jotbin/channel/CommandLine.h"
#include "jotbin/channel/SingleInstance.h"

#include <QObject>

#include <memory>
#include <optional>

class TAbout1;
class TJotbin1;
class TMDIChild9;
class TSetConf1;

// The running program: its settings, the paste fields, the windows (the main
// window at start; the settings dialog, the About window and the help viewer
// when first asked for, since nothing of them shows at start and they take a
// while to build), and the channel that later starts of the program ask.
//
// It owns every top-level window it makes, each through a unique_ptr: none
// has a Qt parent that would delete it too, and none deletes itself. A window
// that belongs to the main window for the window manager (the settings
// dialog, modal to it) is tied to it as its transient parent.
class JotbinApp : public QObject
{
    Q_OBJECT

public:
    JotbinApp();
    ~JotbinApp() override;

    // Makes this start the running Jotbin and shows its window, or, for
    // --copy, keeps the field on the clipboard from the tray. The exit status
    // when this start ends at once instead: another start got there first
    // and did as asked, or the lock could not be taken.
    std::optional<int> startRunning(const CommandLine &line);

private:
    void showSettings();
    void showAbout();
    void showHelp();
    // Saved as a logout saves, then ended cleanly, whatever is open.
    void endFromOutside();
    // The exit status when the program was asked to end while it started.
    std::optional<int> endedAtStart() const;

    Settings m_settings;
    PasteFields m_fields;
    SingleInstance m_instance;
    std::unique_ptr<TJotbin1> m_window;
    std::unique_ptr<TSetConf1> m_settingsDialog;
    std::unique_ptr<TAbout1> m_about;
    std::unique_ptr<TMDIChild9> m_helpViewer;
    bool m_saidNoTray = false;
    bool m_ending = false;
};
