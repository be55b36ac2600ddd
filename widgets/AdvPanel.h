#pragma once

#include "globals/Color.h"

#include <QWidget>

// A panel painted as a vertical gradient from Color at the top to ColorTo at
// the bottom.
class AdvPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AdvPanel(QWidget *parent = nullptr);

    // Design colours: button shadow to tooltip background.
    TColor Color = TColor(0xFF000010);
    TColor ColorTo = TColor(0xFF000018);

protected:
    void paintEvent(QPaintEvent *event) override;
};
