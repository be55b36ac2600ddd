#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

class QWidget;
class Settings;
class TGlobals;

// The two settings files as the main window reads them at each show and
// writes them at each hide: Options.ini (the window's geometry, the folders,
// the file opened last) and Colors.Ini, in the data folder the folder rules
// give. A file that could not be read is kept aside and told of; one that
// cannot be moved aside, or was never read because the data folder failed,
// is never written over.
class SettingsStore
{
    Q_DECLARE_TR_FUNCTIONS(SettingsStore)

public:
    SettingsStore(QWidget *window, Settings &settings) : m_window(window), m_settings(settings) {}

    enum class Read { FoldersFailed, OptionsUnread, Done };
    // Works out the data folders of the record from the program's path,
    // then reads the options (geometry too) and the colours into it. With
    // FoldersFailed nothing was read, and the reason is reported once the
    // window is up.
    Read readSettings(TGlobals &record, const QString &executablePath, qint32 &left, qint32 &top,
                      qint32 &height, qint32 &width);
    // Unless the options were never read. Start at login as another program
    // (the remover) wrote it since Jotbin read or wrote the file is taken
    // into the record first, never written over.
    void saveOptions(qint32 left, qint32 top, qint32 height, qint32 width);

private:
    void keepDamaged(const QString &dataDir, const QString &fileName);

    QWidget *m_window;
    Settings &m_settings;
    bool m_optionsUnread = false;
    QString optionsPath() const;
    // Whether the entry that starts this program at login is in the folder.
    bool startupEntryPresent() const;

    // Start at login as Options.ini held it when Jotbin last read or wrote
    // it, and the file's marks then: changed marks tell another program's
    // write.
    std::optional<bool> m_startAtLoginOnDisk;
    QByteArray m_optionsMarks;
};

// Start-at-login switched off: the session ends without Exit, which would
// start the remover, so the entry goes now, or the next login starts Jotbin
// all the same.
void LeaveStartup(Settings &settings);
// Exit with start-at-login switched off: the program that removes the entry
// (and the copy of the program beside it) once Jotbin has ended. Tells the
// user, over the window, when it cannot be started.
void StartRemover(QWidget *window, const TGlobals &settings, const QString &executablePath);
