#include "globals/FolderRules.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

FolderRules SystemFolderRules()
{
    FolderRules rules;
    rules.separator = Platform::pathSeparator();
    rules.startupMarker = Platform::startupMarker();
    rules.nameCase = Platform::nameCase();
    rules.fixedDataDir = Platform::fixedDataDir();
    rules.folderExists = Platform::folderExists;
    rules.folderWritable = Platform::folderWritable;
    rules.installedIn = [separator = rules.separator](const QString &folder) {
        return QFileInfo::exists(folder + separator + InstalledMarkerName);
    };
    rules.createFolder = [](const QString &path, QString *error) {
        return Platform::createFolder(path, error);
    };
    return rules;
}

static QString helpDirOf(const QString &folder, QChar separator)
{
    return folder + separator + HelpFolderName + separator;
}

// Raised as the start-up and the settings dialog expect it.
static void makeFolder(const FolderRules &rules, const QString &path)
{
    QString error;
    if (!rules.createFolder(path, &error))
        throw FolderError(error);
}

void ResolveFolders(TGlobals &globals, const QString &exePath, const FolderRules &rules)
{
    const qsizetype lastSeparator = exePath.lastIndexOf(rules.separator);
    globals.DataDir = lastSeparator < 0 ? QString() : exePath.left(lastSeparator);
    // The help pages stay beside the executable even when the data moves away.
    globals.HelpDir = helpDirOf(globals.DataDir, rules.separator);

    if (DataFolderOf(exePath, rules) == rules.fixedDataDir) {
        globals.DataDir = rules.fixedDataDir;
        if (!rules.folderExists(globals.DataDir))
            makeFolder(rules, globals.DataDir);
    }

    const QString clipDir = globals.DataDir + rules.separator + ClipFolderName;
    if (!rules.folderExists(clipDir))
        makeFolder(rules, clipDir);
    globals.ClipDir = clipDir;
}

QString DataFolderOf(const QString &exePath, const FolderRules &rules)
{
    const qsizetype lastSeparator = exePath.lastIndexOf(rules.separator);
    const QString folder = lastSeparator < 0 ? QString() : exePath.left(lastSeparator);
    // A copy started at login, a program in a folder the user cannot write
    // to, or one a setup installed keeps its data in the one fixed folder.
    if (folder.contains(rules.startupMarker, rules.nameCase) || !rules.folderWritable(folder) ||
        (rules.installedIn && rules.installedIn(folder)))
        return rules.fixedDataDir;
    return folder;
}

void EnsureHelpDir(TGlobals &globals, QChar separator)
{
    // Trimmed as the old file readers did: every code up to the blank counts
    // as white space at either end, and the trimmed text is only tested.
    const QString &help = globals.HelpDir;
    if (IsBlankText(help))
        globals.HelpDir = helpDirOf(globals.DataDir, separator);
}

void ResolveFolders(TGlobals &globals, const QString &exePath)
{
    ResolveFolders(globals, QDir::toNativeSeparators(exePath), SystemFolderRules());
}

void EnsureHelpDir(TGlobals &globals)
{
    EnsureHelpDir(globals, Platform::pathSeparator());
}
