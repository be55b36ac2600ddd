// Listens to startup notification messages on the X display, as a launcher
// does, and prints each whole message on a line of its own ("remove: ID=…").
// Prints "ready" once it listens.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Asks the server for the number behind a name and waits for the reply. The false means the name
// is created if no program has used it yet, so a missing launcher does not matter. Gives
// XCB_ATOM_NONE when no reply comes.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startupwatch: no X display\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Startup messages are sent to the root window for clients that select property changes there;
    // without this mask none would arrive.
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    // A round trip whose answer is not used: once it is back, the server has handled the mask
    // above, so no message sent after "ready" is missed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    // Messages in pieces, by the window that sends them.
    std::map<xcb_window_t, std::string> pieces;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // The top bit marks an event another client sent, as these are: 33 arrives as 161.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->format == 8 && (message->type == begin || message->type == more)) {
                std::string &text = pieces[message->window];
                if (message->type == begin)
                    text.clear();
                const char *data = reinterpret_cast<const char *>(message->data.data8);
                // A piece shorter than 20 bytes ends the message. One of 25 bytes comes as 20 and
                // 5; one of exactly 20 needs a second, empty piece.
                const size_t length = strnlen(data, 20);
                text.append(data, length);
                if (length < 20) {
                    std::printf("%s\n", text.c_str());
                    std::fflush(stdout);
                    pieces.erase(message->window);
                }
            }
        }
        std::free(event);
    }
    return 0;
}
