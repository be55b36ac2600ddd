#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;
class TGlobals;

// The settings files as the main window reads them at each show and writes
// them at each hide: Options.ini (the window's geometry, the folders, the
// file opened last) and Colors.Ini, in the data folder the folder rules give.
// A file that could not be read is kept aside and told of; one that cannot
// be moved aside, or was never read because the data folder failed, is never
// written over. Also the start-at-login entry, which leaves when the user
// switched start-at-login off.
class WindowSettings
{
    Q_DECLARE_TR_FUNCTIONS(WindowSettings)

public:
    WindowSettings(QWidget *window, TGlobals &settings) : m_window(window), m_settings(settings) {}

    enum class Read { FoldersFailed, OptionsUnread, Done };
    // Works out the data folders from the program's path, then reads the
    // options (geometry too) and the colours. With FoldersFailed nothing was
    // read, and the reason is reported once the window is up.
    Read readSettings(const QString &executablePath, qint32 &left, qint32 &top, qint32 &height,
                      qint32 &width);
    // Unless the options were never read.
    void saveOptions(qint32 left, qint32 top, qint32 height, qint32 width);

    // The session ends without Exit, which would start the remover: the
    // entry goes now, or the next login starts Jotbin all the same.
    void leaveStartup();
    // Exit with start-at-login switched off: the program that removes the
    // entry (and the copy of the program beside it) once Jotbin has ended.
    void startRemover(const QString &executablePath);

private:
    void keepDamaged(const QString &fileName);

    QWidget *m_window;
    TGlobals &m_settings;
    bool m_optionsUnread = false;
};
