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

void SetDefaultColors(TGlobals &globals);
