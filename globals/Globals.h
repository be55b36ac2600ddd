#pragma once

#include "globals/Color.h"
#include "globals/FolderError.h"

#include <QString>

#include <optional>

// The one settings record of a program. Plain fields; a running program's
// windows read it and change it through Settings (Settings.h). The
// operations below fill it and keep it on disk.
class TGlobals
{
public:
    TColor MainColor = 0;
    TColor MainTextColor = 0;
    TColor MainColorTo = 0;
    TColor ToolbarColor = 0;
    TColor ToolbarColorTo = 0;
    TColor ToolbarTextColor = 0;
    TColor ListColor = 0;
    TColor ListTextColor = 0;
    TColor ButtonColor = 0;
    TColor ButtonColorTo = 0;
    TColor ButtonTextColor = 0;
    QString DataDir;      // never ends with a separator
    QString ClipFileName; // clipboard file opened last
    QString StartupDir;
    QString ClipDir;
    bool BoldText = false;
    bool UseStartup = false;
    bool RemoveFromStartup = false;
    bool HelpOpen = false;
    qint32 HelpLeft = 0;
    qint32 HelpTop = 0;
    qint32 HelpHeight = 0;
    qint32 HelpWidth = 0;
    QString HelpPage;
    QString HelpDir; // always ends with a separator
};

// Exists before main() runs, every field zero, empty or false.
extern TGlobals *AppGlobals;

// Nothing but codes up to the blank: blanks, tabs, line breaks and the other
// control characters, the white space of the old text rules.
bool IsBlankText(QStringView text);

// Works out DataDir, HelpDir and ClipDir of the record from the running
// executable's path and creates the data folders that are missing. Throws
// FolderError; what was worked out before the failing folder stays set.
void ResolveFolders(TGlobals &globals, const QString &exePath);
// Gives HelpDir its fallback, DataDir's HELP folder, when it holds only blanks.
void EnsureHelpDir(TGlobals &globals);

// Options.ini: geometry of the calling window plus the folders and flag of
// the record. LoadOptions is true when the whole file read without an error.
bool LoadOptions(TGlobals &globals, qint32 &left, qint32 &top, qint32 &height, qint32 &width);
void SaveOptions(const TGlobals &globals, qint32 left, qint32 top, qint32 height, qint32 width);
// The start-at-login line of the Options.ini in the record's data folder as
// it stands now; none when the file is missing or does not read whole.
std::optional<bool> StartAtLoginOnDisk(const TGlobals &globals);

// Colors.Ini: the eleven colour slots. LoadColors is false when the file is
// there but could not be read whole; the slots read before the fault stay.
bool LoadColors(TGlobals &globals);
void SaveColors(const TGlobals &globals);
// The colours of a first start, which a missing Colors.Ini leaves.
void SetDefaultColors(TGlobals &globals);

// True when something, even a broken link, stands at the path.
bool SettingsFilePresent(const QString &path);
// Moves a settings file that is there but could not be read out of the way,
// to "<path>.damaged" ("<path>.damaged.2" and on when that is taken), so that
// the next save does not wipe what it held. Returns the new path; nothing
// when nothing was there or it could not be moved.
std::optional<QString> KeepDamagedFile(const QString &path);
