#include "widgets/AdvPanel.h"

#include "widgets/ColorValue.h"

#include <QPainter>

AdvPanel::AdvPanel(QWidget *parent) : QWidget(parent) {}

void AdvPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VerticalGradient(rect(), Color, ColorTo));
}
