#include "platform/Display.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace Platform {

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// How long a compositor is given to make a window active. sway and mutter
// answer within a few frames; a refusal is never told, only seen.
constexpr int ActivationPatience = 1500;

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
    // Qt's Wayland shell takes the token from the environment at the next
    // activation request, and drops it there.
    if (!onWayland())
        return;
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
