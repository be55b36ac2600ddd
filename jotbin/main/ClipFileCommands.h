#pragma once

#include "document/ClipFile.h"
#include "document/DiskStamp.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class PasteFields;
class QFileSystemWatcher;
class QMenu;
class QTimer;
class QWidget;
class Settings;

// The File menu's commands over the paste fields: Open, Save As and the
// recent files, in the clipboard folder of the settings; and the fields a
// show of the window brings back. What is refused is told of, with the
// reason, over the window.
class ClipFileCommands : public QObject
{
    Q_OBJECT

public:
    ClipFileCommands(QWidget *window, PasteFields &fields, Settings &settings);

    // At a show of the window: typing that an exit, a kill or a crash left
    // unsaved comes back in place of the file opened last, the first time;
    // a window shown before reopens the file opened last unless the fields
    // were edited since it was opened or saved, or show it as it is. Nothing
    // is reopened when the options, which name the file, could not be read.
    void showAtStart(bool optionsRead, bool shownBefore);

    // Asks for a file, then opens it; asks for a name, then saves.
    void askAndOpen();
    void askAndSave();
    // Opens the file, keeping unsaved typing in a file of its own first.
    void openFile(const QString &fileName);
    // False when the file could not be written; the user has been told why.
    bool saveFile(const QString &fileName);
    // The recent files into menu, each opening its file when chosen.
    void fillRecentMenu(QMenu *menu);
    // Tells why a file was refused; a file that cannot be read is told of
    // only when tellUnreadable (an Open, not the quiet reopening of the file
    // opened last), and the file opened last, refused again at every trip
    // to the tray, once.
    void tellRefused(const QString &fileName, ClipFileError error, bool tellUnreadable);

    // The file the fields belong to was changed on disk by another program
    // (a sync engine, another computer): fields that hold no typing take
    // the new version at once; typing is never written over, and the user
    // is asked whether to take the file's version (the typing kept in a
    // file of its own) or keep the typing, at once when the window is
    // shown, else when it is shown next.
    void checkClipFileOnDisk();

    // A save in place that a kill or a crash cut short (of fileName alone,
    // when given): the user is asked whether the copy of what the file held
    // before goes back.
    void offerInterruptedSaves(const QString &fileName = {});

private:
    std::optional<ClipFileContent> readContent(const QString &fileName, bool tellUnreadable);
    void openRecentFile(const QString &fileName);
    void keepDamagedRecovery();
    bool keepUnsavedTyping();
    void tellUser(const QString &text);
    // Told once a run for each: a copy a sync engine left beside the file
    // the fields now come from.
    void tellConflictCopies();
    // Watches the file the fields belong to, and its folder: a file renamed
    // over it ends the watch on the file itself.
    void watchClipFile();

    QWidget *m_window;
    PasteFields &m_fields;
    Settings &m_settings;
    QString m_refusedFile;
    bool m_recoveryChecked = false;
    QSet<QString> m_toldConflicts;
    QFileSystemWatcher *m_watcher;
    // A sync engine writes a new file and renames it over the old one:
    // looked at once the writing has settled.
    QTimer *m_settle;
    // A change to ask about while another dialog of the window is open.
    QTimer *m_askAgain;
    // The version on disk the user chose to keep the typing over, which is
    // not asked about again.
    DiskStamp m_keptOver;
    bool m_askingAboutDisk = false;
};
