#pragma once

#include "globals/Color.h"

#include <QWidget>

// A panel painted as a mirrored gradient: its upper half runs from FromColor
// at the top edge to ToColor at the middle, its lower half from FromColorMirror
// at the middle to ToColorMirror at the bottom edge. Children lie on top.
class Shader : public QWidget
{
    Q_OBJECT

public:
    explicit Shader(QWidget *parent = nullptr);

    // Design colours: cream at the edges, sky blue along the middle.
    TColor FromColor = 0x00F0FBFF;
    TColor ToColor = 0x00F0CAA6;
    TColor FromColorMirror = 0x00F0CAA6;
    TColor ToColorMirror = 0x00F0FBFF;

    // Text colour handed down to the children that take it from the panel.
    void setFontColor(TColor color);
    TColor fontColor() const { return m_fontColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_fontColor = TColor(0xFF000008); // window text
};
