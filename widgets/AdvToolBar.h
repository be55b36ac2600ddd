#pragma once

#include "globals/Color.h"

#include <QToolBar>

class QMenu;

// A line between groups of toolbar buttons.
class ToolBarSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit ToolBarSeparator(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(10, 25); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A toolbar that can be torn off to float and docked again, with a context
// menu to show or hide each of its buttons and to ask for the options.
class AdvToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit AdvToolBar(QWidget *parent = nullptr);

    // The menu of the toolbar, built on each request.
    QMenu *createOptionMenu(QWidget *parent);
    // Background gradient, top to bottom, and the colour of its text.
    void setColors(TColor color, TColor colorTo, TColor textColor);

signals:
    void optionsRequested();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_color = 0x00FEECDD;
    TColor m_colorTo = 0x00E2A981;
};
