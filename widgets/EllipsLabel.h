#pragma once

#include "globals/Color.h"

#include <QLabel>

// A label whose background can be see-through, so that a gradient behind it
// shows around its text, and whose text ends in an ellipsis where it does not
// fit, rather than being cut off in the middle of a line.
class EllipsLabel : public QLabel
{
    Q_OBJECT

public:
    explicit EllipsLabel(QWidget *parent = nullptr);

    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool transparent) { setAutoFillBackground(!transparent); }
    void setFontColor(TColor color);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
