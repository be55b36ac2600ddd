#!/usr/bin/env bash
# Jotbin in sway (wlroots) without a screen, run as an unprivileged user as a
# person's session runs it, driven from outside: keys through a virtual
# keyboard (wtype), the clipboard through data-control (wl-copy, wl-paste),
# windows and focus from `swaymsg -t get_tree`, the tray menu as a tray host
# that shows an item's D-Bus menu clicks it.
# In a session with XWayland and a tray: no platform asked for runs Jotbin
# through XWayland, QT_QPA_PLATFORM=wayland as a Wayland client. As a Wayland
# client: --copy and the tray menu put the field on the clipboard or say they
# could not, never leaving the clipboard as it was while saying done; the
# window's place in Options.ini stays as written over starts and exits;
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

session_work "$programs" jotbin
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

# Jotbin's item in the tray, found as a tray host finds it: the items the
# watcher holds, the one of Jotbin's process. Its bus name and path in
# item_service and item_path; false while there is none.
tray_item() {
    local items item
    items=$(as_user busctl --user get-property org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null) || return 1
    for item in $(grep -o '"[^"]*"' <<<"$items" | tr -d '"'); do
        item_service=${item%%/*}
        item_path=/StatusNotifierItem
        if [[ $item == */* ]]; then item_path=/${item#*/}; fi
        [[ $(as_user busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
            GetConnectionUnixProcessID s "$item_service" 2>/dev/null | awk '{print $2}') == "$pid" ]] && return 0
    done
    return 1
}
# The menu of Jotbin's tray item: its Menu property.
tray_menu() {
    tray_item || fail "Jotbin has no item in the tray"
    menu_service=$item_service
    menu_path=$(as_user busctl --user get-property "$item_service" "$item_path" org.kde.StatusNotifierItem Menu |
        awk '{print $2}' | tr -d '"')
    [[ -n $menu_path ]] || fail "Jotbin's tray item has no menu"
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
# Calls a method of the tray menu. Usage: menu_call [BUSCTL_OPTION...] -- METHOD SIGNATURE ARGUMENT...
menu_call() {
    local options=()
    while [[ $1 != -- ]]; do options+=("$1"); shift; done
    shift
    as_user busctl --user "${options[@]}" call "$menu_service" "$menu_path" com.canonical.dbusmenu "$@"
}
# Clicks field N in the tray menu: opened, laid out, the item clicked, closed.
click_tray_field() {
    local n=$1 layout id
    tray_menu
    menu_call -- Event isvu 0 opened s "" 0 >/dev/null || fail "the tray menu does not open"
    menu_call -- AboutToShow i 0 >/dev/null || fail "the tray menu does not fill"
    layout=$(menu_call --json=short -- GetLayout iias 0 10 0) || fail "the tray menu gives no layout"
    id=$(jq -r --arg n "$n" '.data[1][2][].data | select((.[1].label.data // "") | test("_" + $n + "\\s")) | .[0]' \
        <<<"$layout" | head -n 1)
    [[ -n $id ]] ||
        fail "the tray menu has no item for field $n: $(jq -c '[.data[1][2][].data[1].label.data]' <<<"$layout")"
    menu_call -- Event isvu "$id" clicked s "" 0 >/dev/null || fail "the tray menu's item $id takes no click"
    menu_call -- Event isvu 0 closed s "" 0 >/dev/null || true
}
# Field N chosen from the tray menu: either the clipboard holds it and no
# message shows, or a message says why and the clipboard is as it was.
# `copied` says which. Usage: check_tray_copy N [must]
check_tray_copy() {
    local n=$1 must=${2:-}
    set_clipboard before
    if [[ -n $must ]]; then press_keys End; fi
    click_tray_field "$n"
    wait_for "clipboard_is \"$work/expect/$n\" || message_box" 50 ||
        fail "field $n from the tray menu neither reached the clipboard nor said why: the clipboard holds '$(clipboard)'"
    if message_box; then
        screenshot "$shots/$name-tray-refused.png" || true
        [[ -z $must ]] || fail "field $n from the tray menu was refused with a message, the clipboard holding '$(clipboard)'"
        [[ $(clipboard) == before ]] ||
            fail "field $n from the tray menu was refused, yet the clipboard changed to '$(clipboard)'"
        as_user swaymsg -q "[pid=$pid floating] kill"
        wait_for '! message_box' || fail "the message does not close"
        copied=no
    else
        sleep 0.3
        ! message_box || fail "field $n from the tray menu reached the clipboard, yet a message shows"
        copied=yes
    fi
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
# reached the window, when it must work (the memo's line breaks as line
# feeds); hidden in the tray. With none running, --copy starts it in the tray.
case_copy() {
    local n
    jotbin_fixture
    open_native
    check_copy 2
    note "--copy 2 at once after the start, window focused, no key pressed yet: copied=$copied"
    for n in 2 5 1; do check_copy "$n" must; done
    toggle_to_tray
    for n in 3 5; do
        check_copy "$n"
        note "--copy $n with the window hidden in the tray: copied=$copied"
    done
    end_jotbin

    jotbin_fixture
    jotbin_env=(QT_QPA_PLATFORM=wayland)
    check_copy 2
    note "--copy 2 with none running: copied=$copied"
    # The clipboard's owner: it has to run for the clipboard to hold the field.
    pid=$(pgrep -u "$session_uid" -n -f "^$program --copy") ||
        [[ $copied == no ]] || fail "--copy 2 with none running left no Jotbin running"
    if [[ -n $pid ]]; then
        hidden || fail "--copy 2 with none running showed the window"
        end_jotbin
    fi
}

# Field N chosen from the tray menu: hidden right after the start; shown and
# typed in, when it must work; hidden again.
case_tray_menu() {
    jotbin_fixture
    open_native
    toggle_to_tray
    check_tray_copy 2
    note "tray menu field 2, hidden, no key pressed yet: copied=$copied"
    check_forward focused must --toggle
    check_tray_copy 3 must
    toggle_to_tray
    check_tray_copy 5
    note "tray menu field 5, hidden after a key: copied=$copied"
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
run_cases platforms copy paste tray_menu tray_menu_xwayland placement show_toggle typing_kept
stop_session

start_sway
run_cases no_tray
finish_cases "Jotbin in sway"
