#include "widgets/MonthCalendar.h"

#include <QHeaderView>
#include <QTableView>

#include <QPainter>

MonthCalendar::MonthCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    // The weeks share the height the calendar is given. A style's own
    // smallest row (Windows' is taller than the others) would push the last
    // week out of a calendar of a fixed size; a line of type is enough.
    if (auto *view = findChild<QTableView *>()) {
        view->verticalHeader()->setMinimumSectionSize(fontMetrics().height());
        view->horizontalHeader()->setMinimumSectionSize(fontMetrics().averageCharWidth() * 2);
    }
}

void MonthCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    if (date.month() == monthShown() || date == selectedDate()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    painter->save();
    painter->setPen(QColor(Qt::gray));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
