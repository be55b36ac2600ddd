#include "widgets/ColorSwatch.h"

#include "widgets/ColorValue.h"

#include <QKeyEvent>
#include <QMouseEvent>

void DblClickLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

ColorSwatch::ColorSwatch(QWidget *parent) : DblClickLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setColor(0);
}

void ColorSwatch::setColor(TColor color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(color));
    setPalette(p);
    updateName();
}

void ColorSwatch::setSlotName(const QString &name)
{
    m_slotName = name;
    updateName();
}

void ColorSwatch::updateName()
{
    const QString colour = ToQColor(m_color).name();
    setAccessibleName(m_slotName.isEmpty() ? colour : m_slotName + QStringLiteral(", ") + colour);
}

void ColorSwatch::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() & ~Qt::KeypadModifier) {
            DblClickLineEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        emit doubleClicked();
        return;
    default:
        DblClickLineEdit::keyPressEvent(event);
    }
}
