#include "widgets/EllipsLabel.h"

#include "widgets/ColorValue.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <utility>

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

QList<qsizetype> EllipsLabel::lineStarts(const QString &text, int width) const
{
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                  : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<qsizetype> starts;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    return starts;
}

void EllipsLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    const QString shown = text();
    // Short texts, and texts that fit, are drawn the ordinary way.
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = metrics.boundingRect(area, flags, shown);
    if (needed.height() <= area.height() && needed.width() <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int lineHeight = metrics.lineSpacing();
    const int most = std::max(1, area.height() / lineHeight);
    const auto linesOf = [&](const QString &text) {
        const QList<qsizetype> starts = lineStarts(text, area.width());
        QStringList lines;
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
            lines << text.mid(starts[i], end - starts[i]).trimmed();
        }
        return std::make_pair(lines, starts);
    };
    auto [lines, starts] = linesOf(shown);
    if (lines.size() > most && m_elideMode == Qt::ElideMiddle) {
        // As many characters of both ends as fit, the fewest left out.
        const auto without = [&shown](qsizetype kept) {
            return shown.left(kept - kept / 2) + QChar(0x2026) + shown.right(kept / 2);
        };
        qsizetype low = 0;
        qsizetype high = shown.size();
        while (low < high) {
            const qsizetype kept = (low + high + 1) / 2;
            if (lineStarts(without(kept), area.width()).size() <= most)
                low = kept;
            else
                high = kept - 1;
        }
        lines = linesOf(without(low)).first;
    } else if (lines.size() > most) {
        // The last line that fits takes the rest of the text, elided.
        lines = lines.first(most - 1);
        lines << metrics.elidedText(shown.mid(starts[most - 1]), Qt::ElideRight, area.width());
    }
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
