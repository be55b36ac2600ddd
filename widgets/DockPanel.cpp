#include "DockPanel.h"

#include "ColorValue.h"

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
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, ToQColor(m_color));
    gradient.setColorAt(1, ToQColor(m_colorTo));
    painter.fillRect(rect(), gradient);
}
