#pragma once

#include "globals/Color.h"

#include <QObject>
#include <QPointer>

class AdvToolBar;
class DockPanel;
class QMenuBar;
class QProxyStyle;

// A two-colour gradient, from Color to ColorTo.
struct GradientColors
{
    TColor Color;
    TColor ColorTo;
};

struct StylerFont
{
    TColor Color;
};

struct RootItemColors
{
    TColor Color;
    TColor ColorTo;
    StylerFont Font;
};

// The look of a menu bar and its drop-down menus: the bar's items (RootItem),
// the menus' background, the strip behind their pictures (IconBar, left to
// right), their separator lines and their text. Change the fields, then
// apply().
class AdvMenuOfficeStyler : public QObject
{
    Q_OBJECT

public:
    explicit AdvMenuOfficeStyler(QObject *parent = nullptr);
    ~AdvMenuOfficeStyler() override;

    // Design values: the blue office look.
    GradientColors Background{16578028, 16239575};
    RootItemColors RootItem{16640479, 16109241, {0}};
    GradientColors Separator{12954762, 12954762};
    GradientColors IconBar{16706781, 14854529};
    StylerFont Font{0};

    // Styles the bar and every menu below it.
    void attach(QMenuBar *menuBar);
    void apply();

private:
    QPointer<QMenuBar> m_menuBar;
    QProxyStyle *m_style;
};

// The look of a toolbar (Color, top to bottom) and of the dock along the
// window's edge that holds it (DockColor), with the toolbar's text colour.
class AdvToolBarOfficeStyler : public QObject
{
    Q_OBJECT

public:
    explicit AdvToolBarOfficeStyler(QObject *parent = nullptr);

    GradientColors Color{16706781, 14854529};
    GradientColors DockColor{16640479, 16109241};
    StylerFont Font{0};

    void attach(AdvToolBar *toolBar, DockPanel *dock);
    void apply();

private:
    QPointer<AdvToolBar> m_toolBar;
    QPointer<DockPanel> m_dock;
};
