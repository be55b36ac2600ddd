// Keys for the end-to-end tests in a KWin session, where no virtual-keyboard
// protocol is offered: KWin's fake-input interface, which it hands to any
// client when KWIN_WAYLAND_NO_PERMISSION_CHECKS is set, sends evdev key codes
// through KWin's own keymap (us), to the window that has the focus.
//
// Usage: kwin_keys KEY...        press each combination in turn: ctrl+a, F12,
//                                End, shift+Tab, alt+F4, a, 5
//        kwin_keys --type TEXT   type the text (ASCII letters, digits, space
//                                and the punctuation of a us keyboard)
//        kwin_keys --hold        stay connected until ended: KWin's seat has
//                                a pointer only while a fake-input device is
//                                there, and a person's seat keeps its own
// Exits 0 once KWin has taken every key, 1 on a key it cannot name, 2 when
// KWin offers no fake input.
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fake_input;

static void global(void *data, struct wl_registry *registry, uint32_t name,
                   const char *interface, uint32_t version)
{
    (void)data;
    // Keys came with version 4.
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

struct named_key {
    const char *name;
    int code;
};

static const struct named_key named_keys[] = {
    {"ctrl", KEY_LEFTCTRL},     {"control", KEY_LEFTCTRL}, {"shift", KEY_LEFTSHIFT},
    {"alt", KEY_LEFTALT},       {"super", KEY_LEFTMETA},   {"logo", KEY_LEFTMETA},
    {"Return", KEY_ENTER},      {"Enter", KEY_ENTER},      {"Tab", KEY_TAB},
    {"Escape", KEY_ESC},        {"BackSpace", KEY_BACKSPACE}, {"Delete", KEY_DELETE},
    {"Insert", KEY_INSERT},     {"Home", KEY_HOME},        {"End", KEY_END},
    {"Left", KEY_LEFT},         {"Right", KEY_RIGHT},      {"Up", KEY_UP},
    {"Down", KEY_DOWN},         {"Page_Up", KEY_PAGEUP},   {"Prior", KEY_PAGEUP},
    {"Page_Down", KEY_PAGEDOWN}, {"Next", KEY_PAGEDOWN},   {"space", KEY_SPACE},
    {"Menu", KEY_COMPOSE},      {"F1", KEY_F1},            {"F2", KEY_F2},
    {"F3", KEY_F3},             {"F4", KEY_F4},            {"F5", KEY_F5},
    {"F6", KEY_F6},             {"F7", KEY_F7},            {"F8", KEY_F8},
    {"F9", KEY_F9},             {"F10", KEY_F10},          {"F11", KEY_F11},
    {"F12", KEY_F12},
};

// A character of a us keyboard: its key, and whether shift goes with it.
static bool char_key(char c, int *code, bool *shift)
{
    static const char *const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
    static const char *const shifted_rows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"",
                                               "ZXCVBNM<>?"};
    static const int first_codes[] = {KEY_1, KEY_Q, KEY_A, KEY_Z};
    if (!c)
        return false;
    for (int row = 0; row < 4; ++row) {
        const char *at = strchr(rows[row], c);
        if (at) {
            *code = first_codes[row] + (int)(at - rows[row]);
            *shift = false;
            return true;
        }
        at = strchr(shifted_rows[row], c);
        if (at) {
            *code = first_codes[row] + (int)(at - shifted_rows[row]);
            *shift = true;
            return true;
        }
    }
    *shift = false;
    switch (c) {
    case ' ': *code = KEY_SPACE; return true;
    case '`': *code = KEY_GRAVE; return true;
    case '\\': *code = KEY_BACKSLASH; return true;
    case '\n': *code = KEY_ENTER; return true;
    case '\t': *code = KEY_TAB; return true;
    }
    *shift = true;
    switch (c) {
    case '~': *code = KEY_GRAVE; return true;
    case '|': *code = KEY_BACKSLASH; return true;
    }
    return false;
}

static int key_code(const char *name, bool *shift)
{
    for (size_t i = 0; i < sizeof named_keys / sizeof named_keys[0]; ++i) {
        if (strcasecmp(named_keys[i].name, name) == 0) {
            *shift = false;
            return named_keys[i].code;
        }
    }
    int code;
    if (strlen(name) == 1 && char_key(name[0], &code, shift))
        return code;
    return -1;
}

static struct wl_display *display;

// Each change waits for KWin to have taken it: the order of keys from two
// runs of this program, and the window's view of them, stay as sent.
static void send_key(int code, bool pressed)
{
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code,
                                         pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                 : WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
}

// One combination, "ctrl+shift+a": the modifiers held around the last key.
static bool press_combination(const char *combination)
{
    int codes[8];
    int count = 0;
    char copy[128];
    snprintf(copy, sizeof copy, "%s", combination);
    // A lone "+" is the key itself, not a separator.
    bool shift = false;
    if (strcmp(copy, "+") == 0) {
        codes[count++] = key_code("+", &shift);
    } else {
        for (char *part = strtok(copy, "+"); part && count < 7; part = strtok(NULL, "+")) {
            bool part_shift = false;
            const int code = key_code(part, &part_shift);
            if (code < 0) {
                fprintf(stderr, "kwin_keys: no key named '%s' in '%s'\n", part, combination);
                return false;
            }
            shift = shift || part_shift;
            codes[count++] = code;
        }
    }
    if (shift)
        send_key(KEY_LEFTSHIFT, true);
    for (int i = 0; i < count; ++i)
        send_key(codes[i], true);
    for (int i = count - 1; i >= 0; --i)
        send_key(codes[i], false);
    if (shift)
        send_key(KEY_LEFTSHIFT, false);
    return true;
}

static bool type_text(const char *text)
{
    for (const char *c = text; *c; ++c) {
        int code;
        bool shift;
        if (!char_key(*c, &code, &shift)) {
            fprintf(stderr, "kwin_keys: cannot type '%c'\n", *c);
            return false;
        }
        if (shift)
            send_key(KEY_LEFTSHIFT, true);
        send_key(code, true);
        send_key(code, false);
        if (shift)
            send_key(KEY_LEFTSHIFT, false);
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: kwin_keys KEY... | --type TEXT | --hold\n");
        return 1;
    }
    display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_keys: no Wayland display\n");
        return 2;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "kwin_keys: the compositor offers no fake input (version 4)\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "Jotbin tests", "keys of the end-to-end tests");
    wl_display_roundtrip(display);

    bool ok = true;
    if (strcmp(argv[1], "--hold") == 0) {
        // KWin made the device as the interface was bound: it is there now.
        // Ended by a signal; the device goes with the connection.
        printf("ready\n");
        fflush(stdout);
        while (wl_display_dispatch(display) >= 0) {
        }
    } else if (strcmp(argv[1], "--type") == 0) {
        ok = argc == 3 && type_text(argv[2]);
    } else {
        for (int i = 1; i < argc && ok; ++i)
            ok = press_combination(argv[i]);
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
