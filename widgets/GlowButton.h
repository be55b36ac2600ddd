#pragma once

#include "globals/Globals.h"

#include <QAbstractButton>

// The colours of a glow button: the upper half of its face runs from Color to
// ColorTo, the lower half from ColorMirror to ColorMirrorTo, with a set for
// each state. The values are the design values every button starts with.
struct Appearance
{
    TColor Color = 15653832;
    TColor ColorTo = 16178633;
    TColor ColorMirror = 15586496;
    TColor ColorMirrorTo = 16245200;
    TColor ColorHot = 15465983;
    TColor ColorHotTo = 11332863;
    TColor ColorMirrorHot = 5888767;
    TColor ColorMirrorHotTo = 10807807;
    TColor ColorDown = 7778289;
    TColor ColorDownTo = 4296947;
    TColor ColorMirrorDown = 946929;
    TColor ColorMirrorDownTo = 5021693;
    TColor ColorDisabled = 15921906;
    TColor ColorDisabledTo = 15921906;
    TColor ColorMirrorDisabled = 11974326;
    TColor ColorMirrorDisabledTo = 15921906;
    TColor BorderColor = 14727579;
    TColor BorderColorHot = 10079963;
    TColor BorderColorDown = 4548219;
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
};
