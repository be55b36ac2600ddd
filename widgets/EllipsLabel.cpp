#include "EllipsLabel.h"

#include "ColorValue.h"

EllipsLabel::EllipsLabel(QWidget *parent) : QLabel(parent)
{
    setAutoFillBackground(true);
}

void EllipsLabel::setFontColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
}
