#include "platform/Clipboard.h"

#include "platform/DataControl_linux.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <qpa/qplatformnativeinterface.h>

#include <cstdlib>
#include <cstring>
#include <wayland-client.h>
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

// Waits for the compositor to have handled every request sent so far, and
// for what it answered to be read, on a queue of its own: Qt's reader
// thread and queue go on as before, and Qt takes in the answers as posted
// events. The connection, or null when it broke.
wl_display *waylandRoundTrip()
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration(
                                 QByteArrayLiteral("wl_display")))
                           : nullptr;
    if (!display)
        return nullptr;
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
    wl_callback *done = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_callback_listener listener = {[](void *data, wl_callback *, uint32_t) {
        *static_cast<bool *>(data) = true;
    }};
    bool answered = false;
    wl_callback_add_listener(done, &listener, &answered);
    int dispatched = 0;
    while (!answered && dispatched >= 0)
        dispatched = wl_display_dispatch_queue(display, queue);
    wl_callback_destroy(done);
    wl_event_queue_destroy(queue);
    return answered ? display : nullptr;
}

// Where the compositor offers no data-control (mutter, weston), Qt's own
// Wayland clipboard, which hands back the data it was given as soon as it
// sends it, whether the compositor takes it or not: mutter drops a
// selection of a client without the keyboard without a word, and a
// compositor may send another program's selection a moment later, when the
// window gains the keyboard. So the copy counts only when the compositor's
// answer to the request itself announces a selection (its data device's
// selection event, which Qt tells as a clipboard change) while Qt still
// holds it: what it says after the round trip that follows the request is
// not that answer. Qt 6.4 shows no offer's types, so the answer is known by
// its place in the stream.
bool setWaylandClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data);
    // The change Qt tells while it sends the copy is its own; only what
    // comes after is the compositor's.
    bool announced = false;
    const QMetaObject::Connection watch =
        QObject::connect(clipboard, &QClipboard::changed, [&announced](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                announced = true;
        });
    if (wl_display *display = waylandRoundTrip()) {
        // What came before the round trip's end is read now: Qt's handlers
        // run on this thread, on the queue Qt dispatches here, and what
        // its reader thread took in arrives as posted events. Input stays
        // queued, and no request of the channel is taken in meanwhile.
        wl_display_dispatch_pending(display);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
    }
    QObject::disconnect(watch);
    return announced && clipboard->ownsClipboard();
}

} // namespace

bool setClipboardText(const QString &text)
{
    // Wherever the compositor offers it, on XWayland as natively: neither
    // the focus nor XWayland's bridge decides whether the copy arrives. Not
    // on a platform without the desktop's clipboard (offscreen, vnc), whose
    // copies are the program's own.
    const QString platform = QGuiApplication::platformName();
    const bool wayland = platform.startsWith(QLatin1String("wayland"));
    if (wayland || platform == QLatin1String("xcb")) {
        if (DataControl *control = DataControl::session())
            return control->setClipboardText(text);
    }
    if (wayland)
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
