#include "widgets/EllipsLabel.h"

#include "widgets/ColorValue.h"

#include <QPainter>
#include <QTextLayout>

EllipsLabel::EllipsLabel(QWidget *parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    // What a label shows (a path among them) is shown as it is, never as
    // markup.
    setTextFormat(Qt::PlainText);
}

void EllipsLabel::setFontColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
}

void EllipsLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    const QString shown = text();
    // Short texts, and texts that fit, are drawn the ordinary way.
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    if (metrics.boundingRect(area, flags, shown).height() <= area.height()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QTextLayout layout(shown, font());
    layout.beginLayout();
    int y = 0;
    const int lineHeight = metrics.lineSpacing();
    QStringList lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        if (y + 2 * lineHeight > area.height()) {
            // The last line that fits takes the rest of the text, elided.
            lines << metrics.elidedText(shown.mid(line.textStart()), Qt::ElideRight, area.width());
            break;
        }
        lines << shown.mid(line.textStart(), line.textLength()).trimmed();
        y += lineHeight;
    }
    layout.endLayout();
    const int top = area.top() + qMax(0, (area.height() - int(lines.size()) * lineHeight) / 2);
    for (int i = 0; i < lines.size(); ++i) {
        const QRect lineRect(area.left(), top + i * lineHeight, area.width(), lineHeight);
        painter.drawText(lineRect, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         lines[i]);
    }
}

void EllipsLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
