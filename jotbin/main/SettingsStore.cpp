#include "jotbin/main/SettingsStore.h"

#include "globals/FolderRules.h"
#include "globals/Globals.h"
#include "globals/Settings.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QFileInfo>

SettingsStore::Read SettingsStore::readSettings(TGlobals &record, const QString &executablePath,
                                                qint32 &left, qint32 &top, qint32 &height,
                                                qint32 &width)
{
    try {
        ResolveFolders(record, executablePath);
    } catch (const FolderError &error) {
        const QString text = error.text();
        QMetaObject::invokeMethod(
            m_window, [text] { Dialogs::ReportError(text); }, Qt::QueuedConnection);
        // Options.ini was never read, so it is not written either: a folder
        // on a stick that is not plugged in must not cost the settings.
        m_optionsUnread = true;
        return Read::FoldersFailed;
    }
    m_optionsUnread = false;
    const bool optionsRead = LoadOptions(record, left, top, height, width);
    m_optionsMarks =
        Platform::fileStamp(record.DataDir + Platform::pathSeparator() + OptionsFileName);
    if (optionsRead)
        m_startAtLoginOnDisk = record.UseStartup;
    else
        keepDamaged(record.DataDir, OptionsFileName);
    EnsureHelpDir(record);
    SetDefaultColors(record);
    if (!LoadColors(record))
        keepDamaged(record.DataDir, ColorsFileName);
    return optionsRead ? Read::Done : Read::OptionsUnread;
}

void SettingsStore::saveOptions(qint32 left, qint32 top, qint32 height, qint32 width)
{
    if (m_optionsUnread)
        return;
    // The remover, run while Jotbin runs, takes start at login away and
    // writes FALSE: Jotbin's own record would bring it back. What another
    // program wrote since Jotbin read or wrote the file is taken in: a line
    // that changed, or, where the user changed the record meanwhile without
    // the file knowing, a line that the entry in the start-at-login folder
    // bears out (the entry is what starts the program at login).
    const std::optional<bool> onDisk = StartAtLoginOnDisk(m_settings.record());
    const bool record = m_settings.record().UseStartup;
    if (onDisk && *onDisk != record) {
        const bool lineChanged = m_startAtLoginOnDisk && *onDisk != *m_startAtLoginOnDisk;
        const bool writtenElsewhere = Platform::fileStamp(optionsPath()) != m_optionsMarks;
        const bool entryAgrees = !Platform::startupEntryFileName().isEmpty() &&
                                 startupEntryPresent() == *onDisk;
        if (lineChanged || (writtenElsewhere && entryAgrees))
            m_settings.change([&onDisk](TGlobals &g) { g.UseStartup = *onDisk; });
    }
    SaveOptions(m_settings.record(), left, top, height, width);
    m_startAtLoginOnDisk = m_settings.record().UseStartup;
    m_optionsMarks = Platform::fileStamp(optionsPath());
}

QString SettingsStore::optionsPath() const
{
    return m_settings.record().DataDir + Platform::pathSeparator() + OptionsFileName;
}

bool SettingsStore::startupEntryPresent() const
{
    const TGlobals &g = m_settings.record();
    return !g.StartupDir.trimmed().isEmpty() &&
           QFileInfo::exists(g.StartupDir + Platform::pathSeparator() +
                             Platform::startupEntryFileName());
}

void SettingsStore::keepDamaged(const QString &dataDir, const QString &fileName)
{
    const QString path = dataDir + Platform::pathSeparator() + fileName;
    if (!SettingsFilePresent(path))
        return;
    const std::optional<QString> kept = KeepDamagedFile(path);
    QString text;
    if (!kept) {
        // Still in place: a save would wipe it.
        if (fileName == OptionsFileName)
            m_optionsUnread = true;
        text = tr("Jotbin could not read its settings in \"%1\" and could not move the file "
                  "aside. It is left as it is, and Jotbin does not write over it.")
                   .arg(path);
    } else {
        text = tr("Jotbin could not read its settings in \"%1\". The file is kept as \"%2\", "
                  "and Jotbin goes on with fresh settings.")
                   .arg(path, *kept);
    }
    Dialogs::showMessageLater(m_window, QMessageBox::Warning, QApplication::applicationName(),
                              text);
}

void LeaveStartup(Settings &settings)
{
    const TGlobals &g = settings.record();
    if (!g.RemoveFromStartup)
        return;
    const QString folder = g.StartupDir.trimmed().isEmpty() ? Platform::startupDir() : g.StartupDir;
    if (Platform::removeStartupEntry(folder, nullptr))
        settings.change([](TGlobals &changed) { changed.RemoveFromStartup = false; });
}

void StartRemover(QWidget *window, const TGlobals &settings, const QString &executablePath)
{
    const QChar separator = Platform::pathSeparator();
    // Beside the data; beside this program; in the program folder that holds
    // the help pages (an installed program's data folder is elsewhere).
    QStringList folders{settings.DataDir, QFileInfo(executablePath).absolutePath()};
    QString help = settings.HelpDir;
    if (help.endsWith(separator))
        help.chop(1);
    if (!help.isEmpty())
        folders << QFileInfo(help).absolutePath();
    const QString copy = settings.StartupDir + separator + Platform::executableFileName();
    if (Platform::startRemover(folders, copy))
        return;
    const QString entry = settings.StartupDir + separator + Platform::startupEntryFileName();
    Dialogs::showMessage(
        window, QMessageBox::Warning, QApplication::applicationName(),
        SettingsStore::tr("Jotbin could not start %1, the program that removes it from "
                          "start-up. Delete \"%2\" to stop Jotbin starting at login.")
            .arg(Platform::removerFileName(), entry));
}
