#!/usr/bin/env bash
# Jotbin in KWin (KDE Plasma's compositor) without a screen, with its
# XWayland and a tray, run as an unprivileged user as a person's session runs
# it, driven from outside: keys through KWin's fake input (kwin_keys), the
# clipboard through data-control (wl-copy, wl-paste) and, for X programs,
# through XWayland (xclip), windows and focus from KWin scripts, the tray
# menu as a tray host that shows an item's D-Bus menu clicks it (the tray is
# a StatusNotifierWatcher of the test's own: no panel draws it).
# No platform asked for runs Jotbin through XWayland, QT_QPA_PLATFORM=wayland
# as a Wayland client. KWin offers data-control: on both, --copy puts the
# field on the clipboard for Wayland and X programs alike whatever has the
# keyboard: with the window shown with the focus, shown behind another
# program's window, hidden in the tray, minimised, and with none running (it
# starts Jotbin in the tray, which keeps the copy). The tray menu's item for
# a field does the same. As a Wayland client: another program's copy pastes into a field, and
# the typing is kept over an exit by F12 and by SIGTERM.
# Usage: wayland_kwin.sh PROGRAM_FOLDER SHOTS_FOLDER [KWIN_KEYS]
set -euo pipefail
programs=$1
shots=$2
kwin_keys_program=${3:-}
mkdir -p "$shots"
name=wayland-kwin
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../e2e/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"

session_work "$programs" jotbin unjot
jotbin_fixture

shown() { kwin_shown "$pid"; }
focused() { kwin_focused "$pid"; }
hidden() { kwin_hidden "$pid"; }
minimised() { kwin_minimised "$pid"; }
# A dialog of the program's: a message that says why.
message_box() { kwin_windows "$pid" | grep -q '^dialog '; }
close_messages() { kwin_close_dialogs "$pid"; }

# Jotbin on the platform given (xwayland: none asked for; wayland), its
# window shown with the focus: given by KWin to a new window, or asked of
# KWin as a person clicks the window.
platform_env() { if [[ $1 == wayland ]]; then echo QT_QPA_PLATFORM=wayland; fi; }
open_on() {
    jotbin_fixture
    # shellcheck disable=SC2046
    start_jotbin $(platform_env "$1")
    bring_forward
}
bring_forward() {
    wait_for 'focused || { shown && kwin_activate $pid; false; }' ||
        fail "the window did not show with the focus: $(kwin_windows "$pid")"
}
open_native() { open_on wayland; }
# Hides the window that has the focus with --toggle, as a person sends it to
# the tray.
toggle_to_tray() {
    jotbin --toggle 2>"$work/said" || fail "--toggle of the active window failed: $(cat "$work/said")"
    wait_for hidden || fail "--toggle of the active window did not hide it: $(kwin_windows "$pid")"
}
# What the clipboard holds once the program that holds it has ended: with no
# clipboard manager the copy goes with its owner, so this is told, not
# judged.
note_clipboard_after_end() {
    local for_wayland for_x
    end_jotbin
    for_wayland=$(clipboard) || for_wayland='(nothing)'
    for_x=$(x_clipboard) || for_x='(nothing)'
    note "$1, then the program that holds it ended (SIGTERM): Wayland programs read '$for_wayland', X programs '$for_x'"
}

# No platform asked for: through XWayland; asked for Wayland: a Wayland
# client of its own.
case_platforms() {
    local platform want shell
    for platform in xwayland wayland; do
        open_on "$platform"
        want=xwayland
        if [[ $platform == wayland ]]; then want=xdg_shell; fi
        shell=$(kwin_shell "$pid")
        [[ $shell == "$want" ]] || fail "on the $platform platform the window is a $shell window, not $want"
        end_jotbin
    done
}

# --copy N in each state of the window, on each platform. A key pressed in
# the focused window after the other program's copy leaves 0 alone to do.
copy_focused() {
    open_on "$1"
    check_copy 5 must
    check_copy 2 must
    note_clipboard_after_end "--copy 2, the window focused"
}
# Another program's native window takes the focus; Jotbin's stays shown
# behind it.
copy_behind() {
    local other
    open_on "$1"
    start_as_user "$work/unjot.log" QT_QPA_PLATFORM=wayland "$work/app/unjot"
    other=$started
    # Ended with the case, however the case ends.
    trap "kill -TERM $other 2>/dev/null || true" EXIT
    wait_for '[[ $(kwin_windows $other | cut -d" " -f2,3) == "xdg_shell true" ]] || { kwin_activate $other; false; }' ||
        fail "another program's window did not take the focus: $(kwin_windows "$other")"
    shown && ! focused || fail "the window is not shown behind the other one: $(kwin_windows "$pid")"
    check_copy 3 must
    kill -TERM "$other"
    wait "$other" 2>/dev/null || true
    end_jotbin
}
copy_hidden() {
    open_on "$1"
    toggle_to_tray
    check_copy 3 must
    hidden || fail "--copy 3 showed the hidden window"
    end_jotbin
}
copy_minimised() {
    open_on "$1"
    kwin_minimise "$pid" || fail "KWin finds no window to minimise: $(kwin_windows "$pid")"
    wait_for minimised || fail "KWin did not minimise the window: $(kwin_windows "$pid")"
    check_copy 5 must
    minimised || fail "--copy 5 brought the minimised window back: $(kwin_windows "$pid")"
    end_jotbin
}
# With none running, --copy starts Jotbin in the tray, the clipboard's owner:
# it has to run for the clipboard to hold the field.
copy_cold() {
    jotbin_fixture
    # shellcheck disable=SC2207
    jotbin_env=($(platform_env "$1"))
    check_copy 2 must
    pid=$(pgrep -u "$session_uid" -n -f "^$program --copy") ||
        fail "--copy 2 with none running left no Jotbin running"
    hidden || fail "--copy 2 with none running showed the window: $(kwin_windows "$pid")"
    note_clipboard_after_end "--copy 2 with none running"
}
case_copy_xwayland_focused() { copy_focused xwayland; }
case_copy_xwayland_behind() { copy_behind xwayland; }
case_copy_xwayland_hidden() { copy_hidden xwayland; }
case_copy_xwayland_minimised() { copy_minimised xwayland; }
case_copy_xwayland_cold() { copy_cold xwayland; }
case_copy_native_focused() { copy_focused wayland; }
case_copy_native_behind() { copy_behind wayland; }
case_copy_native_hidden() { copy_hidden wayland; }
case_copy_native_minimised() { copy_minimised wayland; }
case_copy_native_cold() { copy_cold wayland; }

# The tray menu's item for a field: hidden in the tray; shown and focused,
# with a key pressed, when it must work.
tray_menu_on() {
    open_on "$1"
    wait_for tray_item || fail "Jotbin has no item in the tray"
    toggle_to_tray
    check_tray_copy 2 must
    jotbin --show 2>"$work/said" || true
    wait_for shown || fail "--show did not bring the hidden window back: $(cat "$work/said")"
    bring_forward
    check_tray_copy 3 must
    end_jotbin
}
case_tray_menu_xwayland() { tray_menu_on xwayland; }
case_tray_menu_native() { tray_menu_on wayland; }

start_kwin --xwayland --tray
run_cases platforms \
    copy_xwayland_focused copy_xwayland_behind copy_xwayland_hidden copy_xwayland_minimised copy_xwayland_cold \
    copy_native_focused copy_native_behind copy_native_hidden copy_native_minimised copy_native_cold \
    tray_menu_xwayland tray_menu_native paste typing_kept
finish_cases "Jotbin in KWin"
