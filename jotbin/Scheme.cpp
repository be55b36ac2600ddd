/*
 * Copies the scheme colours and the bold flag from the settings onto the widgets it is handed;
 * nothing is remembered or connected here, so a window calls these functions again after the
 * settings change.
 */
#include "jotbin/Scheme.h"

#include "globals/Globals.h"
#include "widgets/ColorValue.h"
#include "widgets/EllipsLabel.h"
#include "widgets/FontStyle.h"
#include "widgets/GlowButton.h"

void ApplySchemeToWindow(QWidget *window, const TGlobals &settings)
{
    // Starts from the window's present palette, so the roles other than these two keep their
    // colours.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ToQColor(settings.MainColor));
    palette.setColor(QPalette::WindowText, ToQColor(settings.MainTextColor));
    window->setPalette(palette);
}

void ApplySchemeToButtons(const QList<GlowButton *> &buttons, const TGlobals &settings,
                          ButtonMirror mirror)
{
    const bool same = mirror == ButtonMirror::Same;
    for (GlowButton *button : buttons) {
        Appearance appearance = button->appearance();
        appearance.Color = settings.ButtonColor;
        appearance.ColorTo = settings.ButtonColorTo;
        // With start colour A and end colour B the upper half runs A to B; the lower half runs A
        // to B for Same and B to A for Reversed.
        appearance.ColorMirror = same ? settings.ButtonColor : settings.ButtonColorTo;
        appearance.ColorMirrorTo = same ? settings.ButtonColorTo : settings.ButtonColor;
        button->setAppearance(appearance);
        button->setFontColor(settings.ButtonTextColor);
    }
}

void ApplySchemeToLabels(const QList<EllipsLabel *> &labels, const TGlobals &settings)
{
    for (EllipsLabel *label : labels)
        label->setFontColor(settings.MainTextColor);
}

void ApplyBoldSetting(const QList<QWidget *> &widgets, const TGlobals &settings)
{
    for (QWidget *widget : widgets)
        SetBoldOnly(widget, settings.BoldText);
}
