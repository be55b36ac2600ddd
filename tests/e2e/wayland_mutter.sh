#!/usr/bin/env bash
# Jotbin in mutter (the compositor of GNOME, without its shell: no tray)
# without a screen, run as an unprivileged user, driven from outside: keys
# through a remote desktop session of mutter's, the clipboard through its
# XWayland, X windows with xdotool and xprop. A Wayland client's window cannot
# be asked for from outside here: that keys typed now reach its field 1 is
# how a case sees that it has the focus.
# No platform asked for runs Jotbin through XWayland, QT_QPA_PLATFORM=wayland
# as a Wayland client. As a Wayland client: --copy puts the field on the
# clipboard or says it could not, never leaving the clipboard as it was while
# saying done; the window's place in Options.ini stays as written over starts
# and exits; the typing is kept over an exit by F12 and by SIGTERM. With no
# tray, --toggle of the active window minimises it (through XWayland: the
# window manager says Iconic; as a Wayland client: keys no longer reach it),
# --toggle and --show bring it back or say the desktop did not, and the
# program says once that there is no tray.
# Usage: wayland_mutter.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=wayland-mutter
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../e2e/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"

session_work "$programs" jotbin
jotbin_fixture

# Jotbin's main window on mutter's XWayland, shown or not: the one of its
# windows named Jotbin that the window manager manages.
x_window() {
    local w
    for w in $(as_user xdotool search --name '^Jotbin( - |$)' 2>/dev/null); do
        if as_user xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'window state'; then
            echo "$w"
            return
        fi
    done
}
x_state_is() { [[ $(as_user xprop -id "$(x_window)" WM_STATE 2>/dev/null) == *"window state: $1"* ]]; }
x_active() { [[ -n $(x_window) && $(as_user xdotool getactivewindow 2>/dev/null) == "$(x_window)" ]]; }
x_forward() { x_state_is Normal && x_active; }

# Keys typed now reach field 1 of the Wayland window: it has the focus. The
# field's text is replaced by a mark of its own each time.
marks=0
keys_reach() {
    marks=$((marks + 1))
    local mark="mark $marks"
    press_keys ctrl+a
    type_text "$mark"
    wait_for '[[ $(jotbin --print 1) == "$mark" ]]' 10
}
# Starts Jotbin as a Wayland client of its own and waits for its window to
# take the keys.
open_native() {
    start_jotbin QT_QPA_PLATFORM=wayland
    wait_for 'compgen -G "$XDG_RUNTIME_DIR/jotbin-*.socket" >/dev/null' || fail "the program does not listen"
    wait_for 'keys_reach' 8 || fail "the window did not take the keys; field 1 holds '$(jotbin --print 1)'"
}

# No platform asked for: through XWayland; asked for Wayland: a Wayland
# client, which XWayland does not see.
case_platforms() {
    jotbin_fixture
    start_jotbin
    wait_for '[[ -n $(x_window) ]]' || fail "with no platform asked for, no window on XWayland"
    end_jotbin
    jotbin_fixture
    open_native
    [[ -z $(x_window) ]] || fail "asked for Wayland, the window is on XWayland"
    end_jotbin
}

# --copy against Jotbin on Wayland: at once after its start; with a key in
# the focused window after another program's copy, when it must work;
# minimised; with none running.
case_copy() {
    local n
    jotbin_fixture
    start_jotbin QT_QPA_PLATFORM=wayland
    sleep 1
    check_copy 2
    note "--copy 2 at once after the start, no key pressed yet: copied=$copied"
    wait_for 'keys_reach' 8 || fail "the window did not take the keys"
    for n in 2 5; do check_copy "$n" must; done
    jotbin --toggle 2>"$work/said" || fail "--toggle of the active window failed: $(cat "$work/said")"
    sleep 0.5
    check_copy 3
    note "--copy 3 with the window minimised: copied=$copied"
    end_jotbin

    jotbin_fixture
    jotbin_env=(QT_QPA_PLATFORM=wayland)
    check_copy 2
    note "--copy 2 with none running: copied=$copied"
    # The Jotbin that refused is the one the command started.
    if [[ $copied == no ]] && grep -qi 'running' "$work/said"; then
        fail "--copy 2 with none running was refused naming a running Jotbin: $(cat "$work/said")"
    fi
    # The clipboard's owner: it has to run for the clipboard to hold the field.
    pid=$(pgrep -u "$session_uid" -n -f "^$program --copy") ||
        [[ $copied == no ]] || fail "--copy 2 with none running left no Jotbin running"
    end_jotbin
}


# The default start, through XWayland: mutter offers no data-control, and
# the copy is made on XWayland as on X11, which mutter hands on to Wayland
# programs: with the window focused, minimised, and none running. Wayland
# programs are asked last, after X programs: mutter gives the clipboard to a
# Wayland program only with the keyboard, which wl-paste takes.
case_copy_xwayland() {
    local n
    jotbin_fixture
    start_jotbin
    wait_for '[[ -n $(x_window) ]]' || fail "with no platform asked for, no window on XWayland"
    for n in 2 5; do check_copy "$n" must; done
    jotbin --toggle 2>"$work/said" || fail "--toggle of the active window failed: $(cat "$work/said")"
    sleep 0.5
    check_copy 3 must
    as_user timeout 5 wl-paste -n >"$work/wayland-read" 2>/dev/null || true
    cmp -s "$work/wayland-read" "$work/expect/3" ||
        fail "--copy 3 through XWayland reached X programs, yet Wayland programs read '$(cat "$work/wayland-read")'"
    end_jotbin

    jotbin_fixture
    jotbin_env=()
    check_copy 1 must
    pid=$(pgrep -u "$session_uid" -n -f "^$program --copy") || fail "--copy 1 with none running left no Jotbin running"
    end_jotbin
}

# Through XWayland the window's place is the program's, as on X11: five
# starts and exits leave the place and size written as they were, with no
# creep by the frame mutter draws.
case_placement_xwayland() {
    local cycle geometry
    jotbin_fixture
    for cycle in 1 2 3 4 5; do
        start_jotbin
        wait_for x_forward || fail "the window did not show as the active one (cycle $cycle)"
        sleep 0.5
        end_jotbin
        geometry=$(sed -n '1,4p' "$work/app/Options.ini" | tr -d '\r' | paste -sd/)
        [[ $geometry == 100/100/340/483 ]] ||
            fail "after start and exit $cycle through XWayland, Options.ini holds $geometry, not 100/100/340/483"
    done
}


# No tray, through XWayland: --toggle of the active window minimises it, and
# --toggle brings it back or says the desktop did not; twice; the program
# says once that there is no tray.
case_no_tray_xwayland() {
    local round
    jotbin_fixture
    start_jotbin
    wait_for x_forward || fail "the window did not show as the active one"
    for round in 1 2; do
        jotbin --toggle 2>"$work/said" || fail "--toggle of the active window failed: $(cat "$work/said")"
        wait_for 'x_state_is Iconic' || fail "--toggle without a tray did not minimise the window (round $round)"
        ! gone "$pid" || fail "--toggle without a tray ended the program"
        check_forward x_forward may --toggle
        note "--toggle of the minimised XWayland window, round $round: forward=$forward"
        [[ $forward == yes ]] || break
    done
    (($(tray_lines) == 1)) || fail "the program said $(tray_lines) lines of a tray, not one"
    end_jotbin
}

# No tray, as a Wayland client: --toggle of the active window minimises it
# (keys no longer reach it); --show, with no token, one mutter never gave and
# one mutter gave (as a launcher asks for one), brings it back or says the
# desktop did not; the program says once that there is no tray.
case_no_tray_native() {
    local token given
    jotbin_fixture
    open_native
    forward=yes
    for token in none not-from-mutter from-mutter; do
        if [[ $forward == yes ]]; then
            jotbin --toggle 2>"$work/said" || fail "--toggle of the active window failed: $(cat "$work/said")"
            sleep 0.5
            ! gone "$pid" || fail "--toggle without a tray ended the program"
            ! keys_reach || fail "--toggle without a tray left the window with the focus"
        fi
        case $token in
        none) focus_tries=1 check_forward keys_reach may --show ;;
        not-from-mutter) focus_tries=1 check_forward keys_reach may XDG_ACTIVATION_TOKEN=$token --show ;;
        from-mutter)
            given=$(activation_token) || fail "mutter gave no activation token"
            focus_tries=1 check_forward keys_reach may XDG_ACTIVATION_TOKEN="$given" --show
            ;;
        esac
        note "--show of the minimised Wayland window, token $token: forward=$forward"
    done
    (($(tray_lines) == 1)) || fail "the program said $(tray_lines) lines of a tray, not one"
    end_jotbin
}

start_mutter
kept_size=340/483
run_cases platforms copy copy_xwayland paste placement placement_xwayland typing_kept no_tray_xwayland no_tray_native
finish_cases "Jotbin in mutter"
