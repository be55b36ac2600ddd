#pragma once

#include "document/ClipFile.h"

#include <QString>

// What the main window's fields hold when it starts: the typing that an exit,
// a logout, a kill or a crash left unsaved (the recovery file in the data
// folder), or else the clipboard file opened last. The window fills its
// fields from it, and the command line reads them from it when no Jotbin
// runs, so that both show the same.
struct StartFields
{
    enum class Source { None, Recovery, ClipFile };

    Source source = Source::None;
    ClipFileContent content;
    // The clipboard file the fields belong to: the one the unsaved typing
    // started from, or the one opened last.
    QString clipFileName;
    // With no source: why the file opened last could not be read.
    ClipFileError error = ClipFileError::None;
    // A recovery file was there but could not be read whole: damaged, cut
    // short or changed by hand.
    bool recoveryDamaged = false;
};

QString RecoveryFilePath(const QString &dataDir);

// The recovery file in the data folder when withRecovery and it is whole;
// else fileOpenedLast, unless that is empty (nothing to reopen).
StartFields ReadStartFields(const QString &dataDir, bool withRecovery,
                            const QString &fileOpenedLast);

// What the next start of the program at exePath would show, worked out
// without creating or writing anything: its data folder by the folder rules,
// and the file opened last as Options.ini there names it.
StartFields NextStartFields(const QString &exePath);
