#include "platform/Display.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace Platform {

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// How long a compositor is given to make a window active. sway and mutter
// answer within a few frames; a refusal is never told, only seen.
constexpr int ActivationPatience = 1500;

// The startup notification's message to the launcher, as the protocol sends
// it: in pieces of 20 bytes to the root window, the first of one type, the
// rest of another, the text ending with its NUL.
void sendStartupMessage(xcb_connection_t *connection, const QByteArray &text)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom("_NET_STARTUP_INFO");
    // The messages name a window of the sender's.
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray message = text + '\0';
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + at,
                    size_t(qMin<qsizetype>(20, message.size() - at)));
        xcb_send_event(connection, false, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

// The id as a value of the protocol: quoted, with its quotes and
// backslashes escaped, where it holds one of them or a blank.
QByteArray startupValue(const QByteArray &id)
{
    if (!id.contains(' ') && !id.contains('"') && !id.contains('\\'))
        return id;
    QByteArray quoted = "\"";
    for (const char c : id) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Qt's X11 platform completes a startup notification when it shows a
// window, and marks the window with it: the id goes to Qt (whose own reading
// of it, at the start, comes after the program took it out of the
// environment) for the next window shown; a request answered without a
// window shown (one already on the screen, or sent to the tray) completes
// it here.
void useStartupId(const QByteArray &token)
{
    static QByteArray open;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!x11 || !native)
        return;
    using SetStartupId = void (*)(const char *);
    // Qt hands its functions out as void *(*)(); any function pointer
    // converts through void (*)().
    const auto setStartupId = reinterpret_cast<SetStartupId>(reinterpret_cast<void (*)()>(
        native->nativeResourceFunctionForIntegration(QByteArrayLiteral("setstartupid"))));
    if (!token.isEmpty()) {
        open = token;
        if (setStartupId)
            setStartupId(token.constData());
        return;
    }
    if (open.isEmpty())
        return;
    // Qt lets go of the id once it has completed it, showing a window.
    const auto *held = static_cast<const char *>(
        native->nativeResourceForIntegration(QByteArrayLiteral("startupid")));
    if (held && *held)
        sendStartupMessage(x11->connection(), "remove: ID=" + startupValue(open));
    open.clear();
    if (setStartupId)
        setStartupId("");
}

} // namespace

QByteArray chooseWindowSystem(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    const bool waylandSession =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    const bool xwayland = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    if (!waylandSession || !xwayland)
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

QList<QByteArray> toolkitArguments(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    // As an argument, not in the environment: the programs Jotbin opens
    // (a browser, the remover) make their own choice.
    const QByteArray chosen = chooseWindowSystem(QProcessEnvironment::systemEnvironment());
    if (!chosen.isEmpty()) {
        const qsizetype at = qMin<qsizetype>(1, arguments.size());
        arguments.insert(at, chosen);
        arguments.insert(at, QByteArrayLiteral("-platform"));
    }
    return arguments;
}

bool programPlacesWindows()
{
    return !onWayland();
}

void useActivationToken(const QByteArray &token)
{
    if (!onWayland()) {
        useStartupId(token);
        return;
    }
    // Qt's Wayland shell takes the token from the environment at the next
    // activation request, and drops it there.
    if (token.isEmpty())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", token);
}

void whenBroughtForward(QObject *context, std::function<void(bool)> done)
{
    const auto active = [] {
        return QGuiApplication::focusWindow() != nullptr &&
               QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    if (!onWayland() || active()) {
        QTimer::singleShot(0, context, [done] { done(true); });
        return;
    }
    // Whichever comes first: a window of ours made active, or the time up.
    auto *watch = new QObject(context);
    const auto finish = [watch, done](bool forward) {
        if (watch->property("finished").toBool())
            return;
        watch->setProperty("finished", true);
        watch->deleteLater();
        done(forward);
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch,
                     [finish](QWindow *window) {
                         if (window)
                             finish(true);
                     });
    QTimer::singleShot(ActivationPatience, watch, [finish, active] { finish(active()); });
}

} // namespace Platform
