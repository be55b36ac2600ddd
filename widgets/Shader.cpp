#include "Shader.h"

#include "ColorValue.h"

#include <QPainter>

Shader::Shader(QWidget *parent) : QWidget(parent) {}

void Shader::setFontColor(TColor color)
{
    m_fontColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
}

void Shader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal middle = height() / 2.0;
    QLinearGradient upper(0, 0, 0, middle);
    upper.setColorAt(0, ToQColor(FromColor));
    upper.setColorAt(1, ToQColor(ToColor));
    QLinearGradient lower(0, middle, 0, height());
    lower.setColorAt(0, ToQColor(FromColorMirror));
    lower.setColorAt(1, ToQColor(ToColorMirror));
    painter.fillRect(QRectF(0, 0, width(), middle), upper);
    painter.fillRect(QRectF(0, middle, width(), height() - middle), lower);
}
