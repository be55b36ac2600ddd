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
class TSetConf1;

// The running program: its settings, the paste fields, the windows (the main
// window at start; the settings dialog and the About window when first
// asked for, since nothing of them shows at start and they take a while to
// build), and the channel that later starts of the program ask.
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
    // Saved as a logout saves, then ended cleanly, whatever is open.
    void endFromOutside();
    // The exit status when the program was asked to end while it started.
    std::optional<int> endedAtStart() const;

    Settings m_settings;
    PasteFields m_fields;
    SingleInstance m_instance;
    // Made in this order and destroyed the other way round: the dialogs
    // belong to the main window.
    std::unique_ptr<TJotbin1> m_window;
    std::unique_ptr<TSetConf1> m_settingsDialog;
    std::unique_ptr<TAbout1> m_about;
    bool m_saidNoTray = false;
    bool m_ending = false;
};
