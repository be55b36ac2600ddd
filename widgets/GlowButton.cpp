#include "widgets/GlowButton.h"

#include "widgets/ColorValue.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

GlowButton::GlowButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setIconSize(QSize(16, 16));
    setMinimumHeight(25);
}

void GlowButton::setAppearance(const Appearance &appearance)
{
    m_appearance = appearance;
    update();
}

void GlowButton::setFontColor(TColor color)
{
    m_fontColor = color;
    update();
}

QSize GlowButton::sizeHint() const
{
    if (!m_textSize.isValid() || m_measuredText != text() || m_measuredFont != font()) {
        m_measuredText = text();
        m_measuredFont = font();
        const QFontMetrics metrics = fontMetrics();
        m_textSize =
            QSize(m_measuredText.isEmpty() ? 0 : metrics.horizontalAdvance(m_measuredText) + 6,
                  metrics.height());
    }
    const int iconWidth = icon().isNull() ? 0 : iconSize().width();
    return QSize(qMax(25, iconWidth + m_textSize.width() + 10), qMax(25, m_textSize.height() + 8));
}

QSize GlowButton::minimumSizeHint() const
{
    return QSize(25, 25);
}

void GlowButton::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlowButton::leaveEvent(QEvent *event)
{
    m_hot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlowButton::keyPressEvent(QKeyEvent *event)
{
    // A focused button takes Enter as well as the space bar, as a dialog's
    // buttons do.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GlowButton::paintEvent(QPaintEvent *)
{
    const Appearance &a = m_appearance;
    TColor top = a.Color, topTo = a.ColorTo, bottom = a.ColorMirror, bottomTo = a.ColorMirrorTo;
    TColor border = a.BorderColor;
    if (!isEnabled()) {
        top = a.ColorDisabled;
        topTo = a.ColorDisabledTo;
        bottom = a.ColorMirrorDisabled;
        bottomTo = a.ColorMirrorDisabledTo;
    } else if (isDown() || isChecked()) {
        top = a.ColorDown;
        topTo = a.ColorDownTo;
        bottom = a.ColorMirrorDown;
        bottomTo = a.ColorMirrorDownTo;
        border = a.BorderColorDown;
    } else if (m_hot) {
        top = a.ColorHot;
        topTo = a.ColorHotTo;
        bottom = a.ColorMirrorHot;
        bottomTo = a.ColorMirrorHotTo;
        border = a.BorderColorHot;
    }

    QPainter painter(this);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal middle = face.top() + face.height() / 2;
    const QRectF upper(face.left(), face.top(), face.width(), middle - face.top());
    const QRectF lower(face.left(), middle, face.width(), face.bottom() - middle);
    painter.fillRect(upper, VerticalGradient(upper, top, topTo));
    painter.fillRect(lower, VerticalGradient(lower, bottom, bottomTo));
    // The border shows when the button is lit or pressed, as on the toolbar it
    // stands in for.
    if (m_hot || isDown() || isChecked()) {
        painter.setPen(ToQColor(border));
        painter.drawRoundedRect(face, 2, 2);
    }

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    QRect content = rect().adjusted(4, 2, -4, -2);
    const bool hasText = !text().isEmpty();
    if (!icon().isNull()) {
        const QSize size = iconSize();
        QRect iconRect(QPoint(0, 0), size);
        iconRect.moveCenter(content.center());
        if (hasText)
            iconRect.moveLeft(content.left());
        icon().paint(&painter, iconRect, Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        if (hasText)
            content.setLeft(iconRect.right() + 4);
    }
    if (hasText) {
        QColor textColor = ToQColor(m_fontColor);
        if (!isEnabled())
            textColor = palette().color(QPalette::Disabled, QPalette::ButtonText);
        painter.setPen(textColor);
        painter.setFont(font());
        painter.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
}
