#pragma once

#include <QList>

class EllipsLabel;
class GlowButton;
class QWidget;
class TGlobals;

// The colour scheme and the bold setting laid on one kind of control, the
// same in every window that has it.

// A window's own background and text.
void ApplySchemeToWindow(QWidget *window, const TGlobals &settings);

// The lower half of a button shades the same way as the upper half, or back
// from the end colour to the start colour.
enum class ButtonMirror { Same, Reversed };
void ApplySchemeToButtons(const QList<GlowButton *> &buttons, const TGlobals &settings,
                          ButtonMirror mirror);

void ApplySchemeToLabels(const QList<EllipsLabel *> &labels, const TGlobals &settings);

// Bold alone, or no style at all.
void ApplyBoldSetting(const QList<QWidget *> &widgets, const TGlobals &settings);
