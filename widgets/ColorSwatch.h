#pragma once

#include "globals/Color.h"

#include <QLineEdit>

// A line edit that reports a double-click, which the settings dialog uses to
// open a chooser for its content.
class DblClickLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A small box that shows one colour of the scheme as its background.
class ColorSwatch : public DblClickLineEdit
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);

private:
    TColor m_color = 0;
};
