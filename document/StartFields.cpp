#include "document/StartFields.h"

#include "globals/FolderRules.h"
#include "document/RecoveryFile.h"
#include "globals/SettingsFiles.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString RecoveryFilePath(const QString &dataDir)
{
    return dataDir + Platform::pathSeparator() + RecoveryFileName;
}

StartFields ReadStartFields(const QString &dataDir, bool withRecovery,
                            const QString &fileOpenedLast)
{
    StartFields start;
    if (withRecovery) {
        // A damaged or partial file is passed over: the file opened last shows.
        const QString path = RecoveryFilePath(dataDir);
        if (std::optional<RecoveryContent> recovery = ReadRecoveryFile(path)) {
            start.source = StartFields::Source::Recovery;
            start.clipFileName = recovery->clipFileName;
            start.content = std::move(*recovery);
            return start;
        }
        // An empty file holds no typing to keep.
        const QFileInfo info(path);
        start.recoveryDamaged = SettingsFilePresent(path) && !(info.isFile() && info.size() == 0);
    }
    if (fileOpenedLast.isEmpty())
        return start;
    if (std::optional<ClipFileContent> content = ReadClipFile(fileOpenedLast, &start.error)) {
        start.source = StartFields::Source::ClipFile;
        start.clipFileName = fileOpenedLast;
        start.content = std::move(*content);
    }
    return start;
}

StartFields NextStartFields(const QString &exePath)
{
    const QString dataDir = DataFolderOf(QDir::toNativeSeparators(exePath), SystemFolderRules());
    // The file opened last only when the whole of Options.ini reads, as at a
    // start; a plain file only, as there.
    TGlobals options;
    WindowGeometry geometry;
    QFile file(dataDir + Platform::pathSeparator() + OptionsFileName);
    const bool optionsRead = QFileInfo(file.fileName()).isFile() &&
                             file.open(QIODevice::ReadOnly) &&
                             ReadOptions(&file, options, geometry);
    return ReadStartFields(dataDir, true, optionsRead ? options.ClipFileName : QString());
}
