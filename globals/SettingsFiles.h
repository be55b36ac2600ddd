#pragma once

#include "globals/Globals.h"

#include <QStringList>

class QIODevice;

// The two settings files apart from where they lie, for the tests and the
// fuzz targets. The functions of Globals.h put them in DataDir.

struct WindowGeometry
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 height = 0;
    qint32 width = 0;
};

// A settings file larger than this is damaged: the programs write a few
// hundred bytes, and reading it again at every trip to the tray must cost
// nothing.
constexpr qint64 MaxSettingsFileSize = 64 * 1024;
// A text that a line of Options.ini keeps: one line of at most this many
// characters, without the end-of-file mark (a path is shorter still).
constexpr qsizetype MaxSettingsTextLength = 4096;
bool StorableOnOneLine(const QString &text);

bool ReadOptions(QIODevice *device, TGlobals &globals, WindowGeometry &geometry);
QStringList OptionsLines(const TGlobals &globals, const WindowGeometry &geometry);

// False when a line did not convert: the slots before it hold what was read.
bool ReadColors(QIODevice *device, TGlobals &globals);
QStringList ColorsLines(const TGlobals &globals);

// The eleven slots in the order of the colours file.
constexpr TColor TGlobals::*const ColorFileSlots[11] = {
    &TGlobals::MainColor,    &TGlobals::MainColorTo,    &TGlobals::MainTextColor,
    &TGlobals::ToolbarColor, &TGlobals::ToolbarColorTo, &TGlobals::ToolbarTextColor,
    &TGlobals::ButtonColor,  &TGlobals::ButtonColorTo,  &TGlobals::ButtonTextColor,
    &TGlobals::ListColor,    &TGlobals::ListTextColor,
};
