#pragma once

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
