#!/usr/bin/env bash
# Jotbin in sway (wlroots) without a screen, run as an unprivileged user as a
# person's session runs it, driven from outside: keys through a virtual
# keyboard (wtype), the clipboard through data-control (wl-copy, wl-paste),
# windows and focus from `swaymsg -t get_tree`, the tray menu as a tray host
# that shows an item's D-Bus menu clicks it.
# In a session with XWayland and a tray: no platform asked for runs Jotbin
# through XWayland, QT_QPA_PLATFORM=wayland as a Wayland client. sway offers
# data-control: through XWayland and natively, --copy and the tray menu put
# the field on the clipboard whatever has the keyboard (shown, behind a
# native window, hidden in the tray, none running), for Wayland and X
# programs alike, and a window that gets the keyboard just after the copy
# learns of no other program's copy as its own. As a Wayland client: the
# window's place and size in Options.ini stay as written over starts and
# exits, though sway tiles the window;
# --show and --toggle bring the window forward or say the desktop did not
# (an activation token that sway gave, handed on, marks or focuses the window
# as sway's rule says), and --toggle of the active window hides it; the
# typing is kept over an exit by F12 and by SIGTERM. In a session with neither XWayland nor a tray: Jotbin
# is a Wayland client, its window stays on the screen instead of hiding, and
# it says once that there is no tray.
# Usage: wayland_sway.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=wayland-sway
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../e2e/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"

session_work "$programs" jotbin unjot
jotbin_fixture

shown() { sway_shown "$pid"; }
focused() { sway_focused "$pid"; }
hidden() { ! sway_shown "$pid"; }
urgent() {
    as_user swaymsg -t get_tree | jq -e --argjson pid "$pid" \
        '[.. | objects | select(has("shell") and .pid == $pid and .type == "con" and .urgent)] | length > 0' >/dev/null
}
# A dialog of the program's: sway floats it.
message_box() { sway_windows "$pid" | grep -q '^floating_con '; }
close_messages() { as_user swaymsg -q "[pid=$pid floating] kill"; }
# Starts Jotbin as a Wayland client of its own, its window shown with the
# focus, as sway gives a new window.
open_native() {
    start_jotbin QT_QPA_PLATFORM=wayland
    wait_for focused || fail "the window did not show with the focus: $(sway_windows "$pid")"
}
# Hides the window that has the focus with --toggle, as a person sends it to
# the tray.
toggle_to_tray() {
    jotbin --toggle 2>"$work/said" || fail "--toggle of the active window failed: $(cat "$work/said")"
    wait_for hidden || fail "--toggle of the active window did not hide it: $(sway_windows "$pid")"
}

# The shown menus of Jotbin's on the XWayland display: windows the window
# manager does not manage (override-redirect), of the program's class.
menu_windows() {
    local id count=0
    for id in $(as_user xdotool search --onlyvisible --classname '^jotbin$' 2>/dev/null); do
        as_user xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && count=$((count + 1))
    done
    echo "$count"
}
# No platform asked for, XWayland there: through XWayland; asked for
# Wayland: a Wayland client of its own.
case_platforms() {
    local platform want shell
    for platform in default wayland; do
        jotbin_fixture
        if [[ $platform == wayland ]]; then
            start_jotbin QT_QPA_PLATFORM=wayland
            want=xdg_shell
        else
            start_jotbin
            want=xwayland
        fi
        wait_for shown || fail "no window with the $platform platform"
        shell=$(sway_shell "$pid")
        [[ $shell == "$want" ]] || fail "with the $platform platform the window is a $shell window, not $want"
        end_jotbin
    done
}

# --copy against Jotbin on Wayland: at once after its start; once a key has
# reached the window (the memo's line breaks as line feeds); hidden in the
# tray. With none running, --copy starts it in the tray.
case_copy() {
    local n
    jotbin_fixture
    open_native
    check_copy 2 must
    for n in 2 5 1; do check_copy "$n" must; done
    toggle_to_tray
    for n in 3 5; do check_copy "$n" must; done
    end_jotbin

    jotbin_fixture
    jotbin_env=(QT_QPA_PLATFORM=wayland)
    check_copy 2 must
    # The clipboard's owner: it has to run for the clipboard to hold the field.
    pid=$(pgrep -u "$session_uid" -n -f "^$program --copy") ||
        fail "--copy 2 with none running left no Jotbin running"
    hidden || fail "--copy 2 with none running showed the window"
    end_jotbin
}

# The default start, through XWayland: sway offers data-control, so every
# copy lands where Wayland and X programs paste from, whatever has the
# keyboard: the window shown with the focus, shown behind a native window
# that has it, hidden in the tray, and none running.
case_copy_xwayland() {
    jotbin_fixture
    start_jotbin
    wait_for focused || fail "the window did not show with the focus: $(sway_windows "$pid")"
    [[ $(sway_shell "$pid") == xwayland ]] || fail "the default start is a $(sway_shell "$pid") window"
    # The primary selection (a middle click's) stays the user's.
    as_user sh -c 'printf primary | wl-copy --primary --type text/plain' >/dev/null 2>&1
    wait_for '[[ $(as_user timeout 5 wl-paste --primary -n 2>/dev/null) == primary ]]' ||
        fail "the primary selection does not take the user's text"
    check_copy 2 must
    [[ $(as_user timeout 5 wl-paste --primary -n 2>/dev/null) == primary ]] ||
        fail "--copy 2 changed the primary selection to '$(as_user timeout 5 wl-paste --primary -n)'"
    local jotbin_pid=$pid
    start_as_user "$work/unjot.log" QT_QPA_PLATFORM=wayland "$work/app/unjot"
    local native=$started
    # Ended with the case, however it ends.
    # shellcheck disable=SC2064
    trap "kill -TERM $native 2>/dev/null || true" EXIT
    wait_for "[[ \$(sway_windows $native | cut -d' ' -f3) == true ]]" ||
        fail "the native window did not take the focus: $(sway_windows "$native")"
    sway_shown "$jotbin_pid" || fail "Jotbin's window left the screen"
    check_copy 3 must
    kill -TERM "$native"
    as_user swaymsg -q "[pid=$pid] focus"
    as_user swaymsg -q "[pid=$pid] kill"
    wait_for hidden || fail "the close button did not send the window to the tray"
    check_copy 5 must
    end_jotbin

    jotbin_fixture
    jotbin_env=()
    check_copy 1 must
    pid=$(pgrep -u "$session_uid" -n -f "^$program --copy") || fail "--copy 1 with none running left no Jotbin running"
    hidden || fail "--copy 1 with none running showed the window"
    end_jotbin
    note "after the Jotbin that held field 1 ended, the clipboard holds '$(clipboard || true)'"
}

# Jotbin shown on another workspace, another program copies, --copy, and
# the workspace with Jotbin gets the keyboard a moment later, as a person
# switches back: sway then tells the window of the other program's copy,
# which is no announcement of Jotbin's. Seven delays.
case_workspace_race() {
    local delay status
    jotbin_fixture
    open_native
    for delay in 0.02 0.05 0.08 0.11 0.14 0.17 0.2; do
        as_user swaymsg -q workspace 2
        wait_for '! focused' || fail "another workspace did not take the focus"
        set_clipboard before
        (
            sleep "$delay"
            as_user swaymsg -q workspace 1
        ) &
        status=0
        jotbin --copy 2 2>"$work/said" || status=$?
        wait $!
        wait_for focused || fail "the workspace with Jotbin did not come back"
        case $status in
        0) clipboard_is "$work/expect/2" ||
            fail "--copy 2 with the workspace back after ${delay}s ended with 0, yet the clipboard holds '$(clipboard)'" ;;
        1) [[ $(clipboard) == before ]] ||
            fail "--copy 2 with the workspace back after ${delay}s was refused, yet the clipboard holds '$(clipboard)'" ;;
        *) fail "--copy 2 ended with $status: $(cat "$work/said")" ;;
        esac
        ((status == 0)) || note "--copy 2, workspace back after ${delay}s: refused"
    done
    end_jotbin
}

# Field N chosen from the tray menu: hidden right after the start; shown and
# typed in, when it must work; hidden again.
case_tray_menu() {
    jotbin_fixture
    open_native
    toggle_to_tray
    check_tray_copy 2 must
    check_forward focused must --toggle
    check_tray_copy 3 must
    toggle_to_tray
    check_tray_copy 5 must
    end_jotbin
}


# --toggle and --show from a later start: from the tray, where sway gives a
# window that comes back the focus; shown but out of sight on another
# workspace, under sway's own rule for requests to be activated (urgent: the
# window is marked, never focused) and under `focus`, with no token, one sway
# never gave, and one sway gave (as a launcher asks for one): handed on, it
# marks the window under the one rule and brings it forward under the other.
case_show_toggle() {
    local rule token
    jotbin_fixture
    open_native
    toggle_to_tray
    check_forward focused must --toggle
    toggle_to_tray
    check_forward focused must --show
    for rule in urgent focus; do
        as_user swaymsg -q focus_on_window_activation "$rule"
        for token in none not-from-sway from-sway; do
            as_user swaymsg -q workspace 2
            wait_for '! focused' || fail "another workspace did not take the focus"
            case $token in
            none) check_forward focused may --show ;;
            not-from-sway) check_forward focused may XDG_ACTIVATION_TOKEN=$token --show ;;
            from-sway)
                local given
                given=$(activation_token) || fail "sway gave no activation token"
                ! urgent || fail "the window is marked urgent before --show"
                if [[ $rule == focus ]]; then
                    check_forward focused must XDG_ACTIVATION_TOKEN="$given" --show
                else
                    check_forward focused may XDG_ACTIVATION_TOKEN="$given" --show
                    wait_for urgent || fail "the token sway gave was not handed on: the window is not marked urgent"
                fi
                ;;
            esac
            note "--show, window out of sight, focus_on_window_activation $rule, token $token: forward=$forward"
            as_user swaymsg -q workspace 1
        done
    done
    as_user swaymsg -q focus_on_window_activation urgent
    end_jotbin
}


# The default start, through XWayland: sway's bar shows no D-Bus menus and
# asks the item for its menu (ContextMenu) on a right click; the menu opens,
# and a field's number in it puts the field on the clipboard, kept there
# while the window stays in the tray. The window comes back forward from the
# bar's left click (Activate).
case_tray_menu_xwayland() {
    local n
    jotbin_fixture
    start_jotbin
    wait_for shown || fail "no window"
    [[ $(sway_shell "$pid") == xwayland ]] || fail "the default start is a $(sway_shell "$pid") window"
    wait_for tray_item || fail "Jotbin has no item in the tray"
    as_user swaymsg -q "[pid=$pid] kill"
    wait_for hidden || fail "the close button did not send the window to the tray"
    for n in 2 5; do
        set_clipboard before
        as_user busctl --user call "$item_service" "$item_path" org.kde.StatusNotifierItem \
            ContextMenu ii 1270 10 || fail "the tray item takes no right click"
        wait_for '[[ $(menu_windows) -ge 1 ]]' 50 || fail "a right click on the tray icon opened no menu"
        screenshot "$shots/$name-tray-menu-xwayland.png" || true
        # Pressed again, as a person would, while the menu has not yet taken
        # the keyboard: a key before that goes nowhere.
        wait_for 'as_user xdotool key "$n"; sleep 0.4; [[ $(menu_windows) -eq 0 ]]' 12 ||
            fail "the menu stays open after its item $n"
        wait_for "clipboard_is \"$work/expect/$n\"" 50 ||
            fail "item $n of the tray menu left '$(clipboard)' on the clipboard"
        hidden || fail "a copy from the tray menu showed the window"
    done
    as_user busctl --user call "$item_service" "$item_path" org.kde.StatusNotifierItem \
        Activate ii 1270 10 || fail "the tray item takes no click"
    wait_for focused || fail "a click on the tray icon did not bring the window back forward"
    end_jotbin
}

# Neither XWayland nor a tray: a Wayland client with no platform asked for;
# --toggle of the active window and the close button leave the window on the
# screen (sway has no minimised windows), and the program says once that
# there is no tray.
case_no_tray() {
    jotbin_fixture
    start_jotbin
    wait_for focused || fail "the window did not show with the focus: $(sway_windows "$pid")"
    [[ $(sway_shell "$pid") == xdg_shell ]] || fail "without XWayland the window is a $(sway_shell "$pid") window"
    jotbin --toggle 2>"$work/said" || fail "--toggle failed: $(cat "$work/said")"
    sleep 0.5
    shown || fail "--toggle without a tray took the window off the screen"
    as_user swaymsg -q "[pid=$pid] kill"
    sleep 0.5
    ! gone "$pid" || fail "the close button without a tray ended the program"
    shown || fail "the close button without a tray took the window off the screen"
    jotbin --toggle 2>"$work/said" || fail "the second --toggle failed: $(cat "$work/said")"
    sleep 0.5
    shown || fail "the second --toggle without a tray took the window off the screen"
    (($(tray_lines) == 1)) || fail "the program said $(tray_lines) lines of a tray, not one"
    end_jotbin
}

# sway tiles the window: the size it gives is sway's, and the size written
# stays the user's.
kept_size=340/483
start_sway --xwayland --tray
note "a program started by swaymsg exec has XDG_ACTIVATION_TOKEN '$(sway_exec_env XDG_ACTIVATION_TOKEN)'"
run_cases platforms copy copy_xwayland workspace_race paste tray_menu tray_menu_xwayland placement show_toggle typing_kept
stop_session

start_sway
run_cases no_tray
finish_cases "Jotbin in sway"
