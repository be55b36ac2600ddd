#pragma once

#include <QList>
#include <QString>

// Saves written in place (a folder that takes no new file holds the file):
// until such a save is over, the file may be cut short, and its content
// before the save is kept in a copy in the data folder. Each save in place
// is noted in the data folder first and the note goes once the save is
// over, so that one that a kill, a crash or a power cut ended is found at
// the next start, and the user can have the copy put back.
struct InterruptedSave
{
    QString file;   // the file that may be cut short
    QString backup; // what it held before the save

    bool operator==(const InterruptedSave &other) const
    {
        return file == other.file && backup == other.backup;
    }
};

inline const QString InPlaceSavesFileName = QStringLiteral("In-place saves.jotbin");

// Before a save in place, and once it is over; false when the note could
// not be written (the reason in error).
bool NoteInPlaceSave(const QString &dataDir, const InterruptedSave &save, QString *error = nullptr);
void EndInPlaceSave(const QString &dataDir, const InterruptedSave &save);

// The saves in place that did not end, with their copies still there; a
// note whose copy is gone (the save never began, or it ended just before
// its note could go) is dropped. For file alone when it is given.
QList<InterruptedSave> InterruptedSaves(const QString &dataDir, const QString &file = {});

// Puts what the file held before back from the copy, and drops the copy and
// the note; false with the reason when the file could not be written.
bool PutBackInterruptedSave(const QString &dataDir, const InterruptedSave &save, QString *error);
