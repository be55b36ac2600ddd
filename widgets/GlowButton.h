#pragma once

#include "globals/Color.h"

#include <QAbstractButton>

// The colours of a glow button: the upper half of its face runs from Color to
// ColorTo, the lower half from ColorMirror to ColorMirrorTo, with a set for
// each state. The values are the design values every button starts with.
struct Appearance
{
    TColor Color = 0x00EEDBC8;
    TColor ColorTo = 0x00F6DDC9;
    TColor ColorMirror = 0x00EDD4C0;
    TColor ColorMirrorTo = 0x00F7E1D0;
    TColor ColorHot = 0x00EBFDFF;
    TColor ColorHotTo = 0x00ACECFF;
    TColor ColorMirrorHot = 0x0059DAFF;
    TColor ColorMirrorHotTo = 0x00A4E9FF;
    TColor ColorDown = 0x0076AFF1;
    TColor ColorDownTo = 0x004190F3;
    TColor ColorMirrorDown = 0x000E72F1;
    TColor ColorMirrorDownTo = 0x004C9FFD;
    TColor ColorDisabled = 0x00F2F2F2;
    TColor ColorDisabledTo = 0x00F2F2F2;
    TColor ColorMirrorDisabled = 0x00B6B6B6;
    TColor ColorMirrorDisabledTo = 0x00F2F2F2;
    TColor BorderColor = 0x00E0B99B;
    TColor BorderColorHot = 0x0099CEDB;
    TColor BorderColorDown = 0x0045667B;
};

// A push button painted as a two-half gradient that lights up under the mouse.
// It never takes the keyboard focus, so a command it runs acts on the control
// the user was in.
class GlowButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit GlowButton(QWidget *parent = nullptr);

    Appearance appearance() const { return m_appearance; }
    void setAppearance(const Appearance &appearance);
    TColor fontColor() const { return m_fontColor; }
    void setFontColor(TColor color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Appearance m_appearance;
    TColor m_fontColor = TColor(0xFF000012); // button text
    bool m_hot = false;
    // The caption's measure, for the text and type it was taken in: layouts
    // ask for the size far more often than either changes.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QSize m_textSize;
};
