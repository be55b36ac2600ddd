#pragma once

#include "Globals.h"

#include <QLabel>

// A label whose background can be see-through, so that a gradient behind it
// shows around its text.
class EllipsLabel : public QLabel
{
    Q_OBJECT

public:
    explicit EllipsLabel(QWidget *parent = nullptr);

    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool transparent) { setAutoFillBackground(!transparent); }
    void setFontColor(TColor color);
};
