#pragma once

#include <QCalendarWidget>

// A month calendar whose days of the neighbouring months are shown in grey.
class MonthCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget *parent = nullptr);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};
