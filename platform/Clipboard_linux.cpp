#include "platform/Clipboard.h"

#include "platform/WaylandSelection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace Platform {

namespace {

// Makes the X server send this program an event stamped with its time now,
// and takes it in with every event sent before it. Qt claims the clipboard
// with the time of the last event it took in; the server ignores a claim
// older than the clipboard's last change, so a request that arrives by the
// channel before the news of another program's copy would be lost.
void catchUpWithServerTime(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    static const char name[] = "_QT_GET_TIMESTAMP";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    if (atom) {
        // Appending nothing changes nothing, yet stamps a PropertyNotify,
        // which Qt watches for on the root window.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, root, atom->atom, XCB_ATOM_INTEGER,
                            32, 0, nullptr);
        std::free(atom);
    }
    // A round trip: every event sent before the reply is here now.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Input stays queued, no timer fires, and no request of the channel is
    // taken in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

// On Wayland the copy counts once the compositor announces it back: the
// data carries a type of this copy's own, which the announcement names.
bool setWaylandClipboardText(const QString &text)
{
    WaylandSelection *selection = WaylandSelection::instance();
    if (!selection)
        return false;
    static quint64 copies = 0;
    const QByteArray mark = QByteArrayLiteral("application/x-jotbin-copy-") +
                            QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                            QByteArray::number(++copies);
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(mark), QByteArray());
    QGuiApplication::clipboard()->setMimeData(data);
    return selection->announces(mark);
}

} // namespace

void watchClipboard()
{
    WaylandSelection::instance();
}

bool setClipboardText(const QString &text)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return setWaylandClipboardText(text);
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QDeadlineTimer deadline(1000);
    for (;;) {
        auto *data = new QMimeData;
        data->setText(text);
        clipboard->setMimeData(data);
        // Asks the server who holds it; Qt answers with our own data only then.
        if (clipboard->mimeData() == data)
            return true;
        if (!x11 || deadline.hasExpired())
            return false;
        catchUpWithServerTime(x11->connection());
        QThread::msleep(1);
    }
}

} // namespace Platform
