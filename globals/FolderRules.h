#pragma once

#include "globals/Globals.h"

#include <QString>

#include <functional>

// The folder rules as pure functions of their inputs, so that they can run
// against real folders with this system's values and, in the tests, against
// plain strings with another system's separator and folder names.
struct FolderRules
{
    QChar separator;
    QString startupMarker; // a path containing it is the start-at-login copy
    Qt::CaseSensitivity nameCase = Qt::CaseSensitive; // how the system compares names
    QString fixedDataDir; // data folder of that copy and of an installed program
    std::function<bool(const QString &)> folderExists;
    std::function<bool(const QString &)> folderWritable;
    // Whether a setup installed the program in the folder (it left
    // InstalledMarkerName there): an upgrade or a removal replaces what
    // that folder holds, so the data lives in the fixed folder.
    std::function<bool(const QString &)> installedIn;
    std::function<bool(const QString &, QString *)> createFolder; // false, with the reason
};

// The rules of the system we run on, with the real file system behind them.
FolderRules SystemFolderRules();

void ResolveFolders(TGlobals &globals, const QString &exePath, const FolderRules &rules);
// The data folder of the program at exePath, as ResolveFolders works it out,
// without creating anything.
QString DataFolderOf(const QString &exePath, const FolderRules &rules);
void EnsureHelpDir(TGlobals &globals, QChar separator);

// Trailing folder and file names, appended to a folder with the separator.
inline const QString HelpFolderName = QStringLiteral("HELP");
inline const QString ClipFolderName = QStringLiteral("ClipBoards");
inline const QString OptionsFileName = QStringLiteral("Options.ini");
inline const QString ColorsFileName = QStringLiteral("Colors.Ini");
inline const QString InstalledMarkerName = QStringLiteral("Installed by setup.jotbin");
