#include "widgets/DockPanel.h"

#include "widgets/ColorValue.h"

#include <QPainter>

DockPanel::DockPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DockPanel::setColors(TColor color, TColor colorTo)
{
    m_color = color;
    m_colorTo = colorTo;
    update();
}

void DockPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VerticalGradient(rect(), m_color, m_colorTo));
}
