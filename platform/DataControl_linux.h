#pragma once

#include <QString>

#include <memory>

// The clipboard through the compositor's data-control protocol, which the
// wlroots desktops (sway and others) and KWin offer: the selection is set
// without the keyboard focus, shown, hidden or minimised, whether the
// program's windows run on XWayland or on Wayland itself, and the compositor
// hands it to X programs too.
//
// The program keeps a Wayland connection of its own for it, served by a
// thread of its own: a paste from the program's own windows waits on the
// main thread for the data this connection hands out, and a reader that
// stalls never stalls the windows.
namespace Platform {

class DataControl
{
public:
    // The session's data-control, connected on first use; null where the
    // session is not Wayland, the compositor offers no data-control or the
    // connection failed. A connection that broke is made anew.
    static DataControl *session();

    ~DataControl();

    // Offers the text as the clipboard's. True once the compositor announced
    // the selection to be this very offer (another's announced before it
    // counts for nothing); false when it cancelled it, broke the connection
    // or did not announce it within a second, and the offer is gone. The selection is the clipboard
    // only: the primary selection stays the user's.
    bool setClipboardText(const QString &text);

private:
    struct State;
    DataControl();
    bool connect();

    std::unique_ptr<State> d;
};

} // namespace Platform
