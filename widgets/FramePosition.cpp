#include "widgets/FramePosition.h"

#include <QWidget>
#include <QWindow>

void PlaceWindow(QWidget *window, const QPoint &position, const QSize &size)
{
    // The size first: any resize of the native window makes Qt take its
    // position as the client area's again.
    window->resize(size);
    window->move(position);
    // On screen with its frame known, the move above is exact.
    QWindow *handle = window->windowHandle();
    if (!handle || (handle->isExposed() && window->frameGeometry() != window->geometry()))
        return;
    // Between the creation of the native window and its first map (in a show
    // event, say) X11 knows no frame yet: Qt takes it as empty, puts the
    // client area at position with static gravity, and a reparenting window
    // manager then draws the title bar above it. Asking for the frame's
    // position as well makes Qt hand the window manager north-west gravity,
    // and the window manager places the frame itself, right at the map.
    // QWidget::move comes first: showing a widget whose geometry differs from
    // its native window's sets the client position again.
    handle->setFramePosition(position);
}
