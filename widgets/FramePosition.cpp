#include "widgets/FramePosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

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

void FitToScreens(qint32 &left, qint32 &top, qint32 &width, qint32 &height, const QSize &minimum)
{
    QRect screens;
    QSize largest;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens |= area;
        largest = largest.expandedTo(area.size());
    }
    if (screens.isEmpty())
        return;
    // In 64 bits: a number read from a file may be any 32-bit one, and a
    // sum of two would overflow.
    const auto fit = [](qint64 value, qint64 low, qint64 high) {
        return qint32(qBound(low, value, qMax(low, high)));
    };
    width = fit(width, minimum.width(), largest.width());
    height = fit(height, minimum.height(), largest.height());
    left = fit(left, qint64(screens.left()) - width, screens.right());
    top = fit(top, qint64(screens.top()) - height, screens.bottom());
}

void KeepTitleOnScreen(QWidget *window, int reach, int titleGuess)
{
    const QRect frame(window->pos(), window->frameGeometry().size());
    const int titleHeight =
        qMax(window->geometry().top() - window->frameGeometry().top(), titleGuess);
    const int width = qMin(reach, frame.width());
    const QRect title(frame.left() + (frame.width() - width) / 2, frame.top(), width, titleHeight);
    const auto shift = [](int from, int to, int low, int high) {
        return from < low ? low - from : to > high ? high - to : 0;
    };
    std::optional<QPoint> least;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.width() < title.width() || area.height() < title.height())
            continue;
        const QPoint move(shift(title.left(), title.right(), area.left(), area.right()),
                          shift(title.top(), title.bottom(), area.top(), area.bottom()));
        if (!least || move.manhattanLength() < least->manhattanLength())
            least = move;
    }
    if (least && !least->isNull())
        PlaceWindow(window, window->pos() + *least, window->size());
}

namespace {

bool isMaximized(const QWidget *window)
{
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

} // namespace

void NormalPlace::note()
{
    QTimer::singleShot(0, m_window, [this] {
        if (!m_window->isVisible() || isMaximized(m_window))
            return;
        const QRect now(m_window->pos(), m_window->size());
        if (m_notes.isEmpty() || m_notes.constLast() != now) {
            m_notes << now;
            if (m_notes.size() > 4)
                m_notes.removeFirst();
        }
    });
}

QRect NormalPlace::place() const
{
    if (isMaximized(m_window)) {
        for (auto note = m_notes.crbegin(); note != m_notes.crend(); ++note) {
            if (note->size() != m_window->size())
                return *note;
        }
    }
    return QRect(m_window->pos(), m_window->size());
}
