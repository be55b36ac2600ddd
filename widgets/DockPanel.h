#pragma once

#include "globals/Globals.h"

#include <QWidget>

// The strip behind a window's docked toolbars, painted as a vertical gradient.
class DockPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DockPanel(QWidget *parent = nullptr);

    void setColors(TColor color, TColor colorTo);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Design colours of the blue office look.
    TColor m_color = 16244179;
    TColor m_colorTo = 15130570;
};
