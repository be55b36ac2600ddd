#pragma once

#include "globals/Color.h"

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

// The one conversion of a stored colour value to a colour on screen. A plain
// value 0x00BBGGRR is taken by its bytes; a system colour (top byte 0xFF) is
// looked up in the application's palette, so the default scheme follows the
// desktop theme, light or dark.
QColor ToQColor(TColor value);
// The stored form of a colour picked on screen: always a plain value.
TColor FromQColor(const QColor &color);

// Gradients across a rectangle between two stored colours: top to bottom,
// and left to right.
QLinearGradient VerticalGradient(const QRectF &rect, TColor from, TColor to);
QLinearGradient HorizontalGradient(const QRectF &rect, TColor from, TColor to);
