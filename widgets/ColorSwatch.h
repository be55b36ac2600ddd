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

// A small box that shows one colour of the scheme as its background. It
// takes the keyboard focus, and Enter or Space choose its colour as a
// double-click does; a screen reader reads its slot and its colour.
class ColorSwatch : public DblClickLineEdit
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);
    // What the colour is for, as "Main window text colour".
    void setSlotName(const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateName();

    TColor m_color = 0;
    QString m_slotName;
};
