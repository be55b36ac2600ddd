#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>

#include <functional>

class QObject;

// What the windows ask of the window system beyond the clipboard: which one
// to talk to, whether it lets the program place its windows, and bringing a
// window forward when a later start asks. Each system has its own source
// file.
namespace Platform {

// The window system for the toolkit to try, in order, when the program must
// choose one; empty when the toolkit's own choice stands. In a Wayland
// session with XWayland at hand, and no choice of the user's
// (QT_QPA_PLATFORM), that is XWayland first: there the clipboard, the
// window's place and activation work as on X11, while a Wayland client may
// not place its window, take the clipboard without a recent key press or
// come forward without the desktop's leave. Native Wayland follows, for an
// XWayland that does not answer.
QByteArray chooseWindowSystem(const QProcessEnvironment &environment);

// The arguments to hand the toolkit: the program's own, and the window
// system chosen above for this process's environment.
QList<QByteArray> toolkitArguments(int argc, char *argv[]);

// Whether the window system lets a program place its windows and tells it
// where they stand. Not so on Wayland, where the compositor places them.
bool programPlacesWindows();

// Uses the token (Platform::takeActivationToken) for the next request to
// bring a window forward; an empty token drops one not used, and leaves the
// toolkit to ask with the program's own last input. On X11 the token is the
// launcher's startup notification, which the next window shown completes,
// and an empty token completes one still open: a launcher shows it as busy
// until then.
void useActivationToken(const QByteArray &token);

// Calls done, on the event loop, with whether one of the program's windows
// is active: at once where the window system does as asked (X11, Windows),
// else once the desktop has made one active or, after a moment, has not
// (Wayland lets a compositor refuse). The context object owns the watch;
// done is not called once it is gone.
void whenBroughtForward(QObject *context, std::function<void(bool)> done);

} // namespace Platform
