#include "widgets/Scheme.h"

#include "globals/Globals.h"
#include "widgets/ColorValue.h"
#include "widgets/EllipsLabel.h"
#include "widgets/FontStyle.h"
#include "widgets/GlowButton.h"
#include "widgets/OfficeStylers.h"
#include "widgets/Shader.h"

void ApplySchemeToWindow(QWidget *window, const TGlobals &settings)
{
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

namespace {

// The toolbar's shading, from its start colour to its end colour.
GradientColors toolbarShading(const TGlobals &settings)
{
    return {settings.ToolbarColor, settings.ToolbarColorTo};
}

} // namespace

void ApplySchemeToMenus(AdvMenuOfficeStyler *menus, const TGlobals &settings)
{
    menus->Background = toolbarShading(settings);
    menus->Font.Color = settings.ToolbarTextColor;
    menus->RootItem = {settings.ToolbarColorTo, settings.ToolbarColor, {settings.ToolbarTextColor}};
    menus->Separator = {settings.ToolbarTextColor, settings.ToolbarTextColor};
    menus->IconBar = {settings.MainColor, settings.MainColorTo};
    menus->apply();
}

void ApplySchemeToToolBar(AdvToolBarOfficeStyler *toolBar, const TGlobals &settings)
{
    toolBar->Color = toolbarShading(settings);
    toolBar->DockColor = toolbarShading(settings);
    toolBar->Font.Color = settings.ButtonTextColor;
    toolBar->apply();
}

void ApplySchemeToShader(Shader *frame, const TGlobals &settings)
{
    frame->FromColor = settings.MainColor;
    frame->ToColor = settings.MainColorTo;
    frame->FromColorMirror = settings.MainColorTo;
    frame->ToColorMirror = settings.MainColor;
    frame->setFontColor(settings.MainTextColor);
    frame->update();
}

void ApplySchemeToList(QWidget *list, const TGlobals &settings)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, ToQColor(settings.ListColor));
    palette.setColor(QPalette::Text, ToQColor(settings.ListTextColor));
    list->setPalette(palette);
}

void ApplyPasteFieldColors(const QList<QWidget *> &lineFields, QWidget *memo)
{
    const auto colour = [](QWidget *field, TColor base) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, ToQColor(base));
        palette.setColor(QPalette::Text, ToQColor(TColor(0xFF000012)));
        field->setPalette(palette);
    };
    for (QWidget *field : lineFields)
        colour(field, TColor(0xFF00000F));
    colour(memo, TColor(0xFF000014));
}
