#include "widgets/Shader.h"

#include "widgets/ColorValue.h"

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
    const QRectF upper(0, 0, width(), middle);
    const QRectF lower(0, middle, width(), height() - middle);
    painter.fillRect(upper, VerticalGradient(upper, FromColor, ToColor));
    painter.fillRect(lower, VerticalGradient(lower, FromColorMirror, ToColorMirror));
}
