#include "AdvPanel.h"

#include "ColorValue.h"

#include <QPainter>

AdvPanel::AdvPanel(QWidget *parent) : QWidget(parent) {}

void AdvPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, ToQColor(Color));
    gradient.setColorAt(1, ToQColor(ColorTo));
    painter.fillRect(rect(), gradient);
}
