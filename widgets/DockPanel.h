#pragma once

#include "globals/Color.h"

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
    TColor m_color = 0x00F7DDD3;
    TColor m_colorTo = 0x00E6DFCA;
};
