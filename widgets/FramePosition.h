#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

class QPoint;
class QSize;
class QWidget;

// Gives a top-level window its size (the client area, without the frame) and
// puts its outer frame, title bar included, at position: the point that
// QWidget::pos() reads back once the window is on screen, so that a geometry
// saved from pos() and size() comes back unchanged. Works before the first
// show, inside a show event, while hidden and while shown. A resize after this
// call, before the window is on screen, would place the client area at
// position again: the size is given here for that reason.
void PlaceWindow(QWidget *window, const QPoint &position, const QSize &size);

// A window's place and size as the settings give them (any numbers at all),
// brought within what the screens can show before they reach a window: the
// size no larger than the largest screen's working area and no smaller than
// minimum; the frame's corner no farther out than the window is wide or high
// beyond the screens. Numbers within that stay exactly as they are:
// KeepTitleOnScreen does the finer work once the window is placed.
void FitToScreens(qint32 &left, qint32 &top, qint32 &width, qint32 &height, const QSize &minimum);

// Moves a window by the least that keeps its title bar within reach, on a
// screen that shrank or is gone: the title bar's middle (reach pixels of it,
// all of it when narrower) on one screen. A window within reach stays
// exactly where it is. Before the window manager has framed the window the
// title bar is taken as titleGuess pixels high.
void KeepTitleOnScreen(QWidget *window, int reach = 100, int titleGuess = 24);

// The place a window comes back to when restored: its frame's corner and its
// client area's size the last times it was neither maximised nor full
// screen, noted as it moves and resizes.
class NormalPlace
{
public:
    explicit NormalPlace(QWidget *window) : m_window(window) {}

    // Looked at once the events at hand are through: the window manager's
    // news of a maximise may come after the new size.
    void note();
    // Where the window is, or, while it is maximised or full screen, the
    // latest note that does not hold the maximised size (a note taken while
    // the news of a maximise or a restore was on its way can).
    QRect place() const;

private:
    QWidget *m_window;
    QList<QRect> m_notes;
};
