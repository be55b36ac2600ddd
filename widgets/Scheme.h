#pragma once

#include <QList>

class AdvMenuOfficeStyler;
class AdvToolBarOfficeStyler;
class EllipsLabel;
class GlowButton;
class QWidget;
class Shader;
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

// The menus in the toolbar colours, the menu bar shading the other way
// round, and the picture column in the window's colours.
void ApplySchemeToMenus(AdvMenuOfficeStyler *menus, const TGlobals &settings);
void ApplySchemeToToolBar(AdvToolBarOfficeStyler *toolBar, const TGlobals &settings);
// A shaded frame in the window's colours, its lower half shading back.
void ApplySchemeToShader(Shader *frame, const TGlobals &settings);
// A list's background and text.
void ApplySchemeToList(QWidget *list, const TGlobals &settings);
// The paste fields keep colours of their own, the system's, whatever the
// scheme.
void ApplyPasteFieldColors(const QList<QWidget *> &lineFields, QWidget *memo);
