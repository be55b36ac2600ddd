# shellcheck shell=bash
# Helpers of the Wayland end-to-end scripts: a sway or a mutter session
# without a screen, run as an unprivileged user (uid and gid 65534) in
# folders that user owns under $work, with a session D-Bus of its own, and the
# means to drive it from outside: run a command inside the session, read and
# set the clipboard, press keys, take a screenshot, ask for the windows.
# Source it after lib.sh and after setting `shots` and `name`; call
# session_work first, then start_sway or start_mutter; stop_session ends the
# session, and the script's end does too.
# Everything the session's user runs carries the session's runtime folder in
# its environment: that is how the end finds every process to stop, however
# it was started (by the script, by the compositor, by `swaymsg exec`).

session_uid=65534
# The helpers in Python beside this file: copied for the session's user.
wayland_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The case running now, named in every failure.
case_name=setup

# Ends the script as skipped: the machine cannot run a session (a compositor
# or a tool missing, a compositor that does not start), which says nothing of
# the program.
skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# Ends the case (or the script, outside a case) as failed, naming the case,
# with what the program said and a picture of the screen as it was.
fail() {
    echo "FAIL [$case_name]: $*" >&2
    if [[ -f ${work:-}/jotbin.log ]]; then
        echo "--- the program said:" >&2
        tail -40 "$work/jotbin.log" >&2
    fi
    if [[ -n ${compositor:-} ]]; then
        screenshot "$shots/$name-$case_name-failure.png" ||
            echo "(no screenshot of $compositor's screen to take)" >&2
    fi
    exit 1
}

# Runs each case, a function named case_NAME, in a subshell of its own: a case
# that fails ends there, the programs it left running are ended, and the next
# case runs. The cases that failed are kept for finish_cases.
failed_cases=()
run_cases() {
    local each status
    for each in "$@"; do
        echo "--- $each"
        SECONDS=0
        status=0
        # In the background, so that `set -e` holds inside the case too.
        (
            case_name=$each
            "case_$each"
        ) &
        wait $! || status=$?
        if ((status == 0)); then
            echo "ok: $each (${SECONDS}s)"
        else
            failed_cases+=("$each")
            end_programs
        fi
    done
}
# Says what the cases left to tell and how they ended; fails the script when
# one of them failed.
finish_cases() {
    if [[ -s $work/notes ]]; then sed 's/^/NOTE /' "$work/notes"; fi
    if ((${#failed_cases[@]})); then
        echo "FAIL: ${failed_cases[*]}" >&2
        exit 1
    fi
    echo "PASS: $1"
}

# A fresh work folder owned by the session's user, the programs in it (see
# fresh_programs in lib.sh), and the end that stops the session and removes
# the folder, however the script ends.
# Usage: session_work PROGRAM_FOLDER NAME...
session_work() {
    ((EUID == 0)) || skip "the session's user is set with setpriv, which needs root"
    need_tools setpriv
    work=$(mktemp -d)
    compositor=
    session_env=()
    pid=
    # wl-copy keeps what it hands out in a folder of /tmp of its own, whatever
    # TMPDIR says: the end removes the ones this script's user left.
    copy_buffers_before=$(find /tmp -maxdepth 1 -name 'wl-copy-buffer-*' 2>/dev/null | sort)
    trap session_end EXIT
    # Ended from outside (a test's timeout, ^C): through the end all the same.
    trap 'exit 143' TERM
    trap 'exit 130' INT
    fresh_programs "$@"
    mkdir -p "$work/tmp" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    chown -R "$session_uid:$session_uid" "$work"
}

# The processes of this session: the session's user's, with the session's
# runtime folder in their environment.
session_processes() {
    local p files=()
    for p in $(pgrep -u "$session_uid"); do files+=("/proc/$p/environ"); done
    ((${#files[@]})) || return 0
    grep -lzxF "XDG_RUNTIME_DIR=$work/run" "${files[@]}" 2>/dev/null | sed 's|^/proc/||; s|/environ$||' || true
}

# Stops every process of the session: asked first, then killed.
stop_session() {
    local left
    left=$(session_processes)
    if [[ -n $left ]]; then
        # shellcheck disable=SC2086
        kill -TERM $left 2>/dev/null || true
        wait_for '[[ -z $(session_processes) ]]' 30 || true
        left=$(session_processes)
        # shellcheck disable=SC2086
        if [[ -n $left ]]; then kill -KILL $left 2>/dev/null || true; fi
    fi
    # A runtime folder as a new login finds it: no sockets of the old session.
    find "$work/run" -mindepth 1 -delete 2>/dev/null || true
    compositor=
    session_env=()
}

session_end() {
    local status=$? buffer
    trap - EXIT
    stop_session
    wait 2>/dev/null || true
    while read -r buffer; do
        grep -qxF "$buffer" <<<"$copy_buffers_before" || rm -rf "$buffer"
    done < <(find /tmp -maxdepth 1 -name 'wl-copy-buffer-*' -uid "$session_uid" 2>/dev/null)
    rm -rf "$work"
    exit "$status"
}

# Runs a command as the session's user inside the session's environment, with
# the folders that fresh_programs gave the programs.
# Usage: as_user [NAME=VALUE...] COMMAND ARGUMENT...
as_user() {
    user_prefix
    "${prefix[@]}" "$@"
}
# Starts a command as as_user does, in the background, its output to the file
# given; its process number in `started`.
# Usage: start_as_user LOG [NAME=VALUE...] COMMAND ARGUMENT...
start_as_user() {
    local log=$1
    shift
    user_prefix
    "${prefix[@]}" "$@" >"$log" 2>&1 &
    started=$!
}
user_prefix() {
    prefix=(setpriv --reuid="$session_uid" --regid="$session_uid" --clear-groups
        env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_DATA_HOME="$XDG_DATA_HOME" TMPDIR="$work/tmp"
        "${session_env[@]}")
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}

# The session's own D-Bus, at the place a login gives it.
start_session_bus() {
    need_tools dbus-daemon busctl
    local address
    address=$(as_user dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork \
        --nopidfile --print-address=1) || fail "the session's D-Bus did not start"
    session_env+=("DBUS_SESSION_BUS_ADDRESS=$address")
}

# The names on the session bus.
bus_names() { as_user busctl --user --no-pager --no-legend list 2>/dev/null | awk '{print $1}'; }

# A sway session. Usage: start_sway [--xwayland] [--tray]
# --xwayland: with XWayland (DISPLAY then names it); else `xwayland disable`.
# --tray: with a bar whose tray hosts StatusNotifierItems; else no bar at all.
# Every session has a keyboard, as a person's has: a virtual one that stays.
start_sway() {
    local xwayland=disable tray='' option socket
    for option; do
        case $option in
        --xwayland) xwayland=enable ;;
        --tray) tray=1 ;;
        *) fail "start_sway: unknown option $option" ;;
        esac
    done
    need_tools sway swaymsg wl-copy wl-paste wtype grim jq /usr/bin/python3
    start_session_bus
    {
        echo 'output HEADLESS-1 resolution 1280x1024 position 0 0'
        echo "xwayland $xwayland"
        if [[ -n $tray ]]; then
            printf 'bar {\n    position top\n    tray_output *\n}\n'
        fi
    } >"$work/sway.config"
    start_as_user "$work/sway.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$work/sway.config"
    local sway_pid=$started
    compositor=sway
    sway_ready() {
        compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null &&
            compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" >/dev/null
    }
    if ! wait_for 'sway_ready || ! kill -0 $sway_pid 2>/dev/null' || ! sway_ready; then
        compositor=
        skip "sway did not start: $(tail -5 "$work/sway.log")"
    fi
    socket=$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" | head -n 1)
    session_env+=("SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n 1)"
        "WAYLAND_DISPLAY=${socket##*/}" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway)
    # What a program that sway starts finds in its environment.
    as_user swaymsg -q exec 'env >"$TMPDIR/sway-exec.env"' || fail "swaymsg exec failed"
    wait_for '[[ -s $work/tmp/sway-exec.env ]]' || fail "swaymsg exec ran nothing"
    sleep 0.2
    local display
    display=$(sed -n 's/^DISPLAY=//p' "$work/tmp/sway-exec.env")
    if [[ $xwayland == enable ]]; then
        [[ -n $display ]] || fail "sway with XWayland gives its programs no DISPLAY"
        session_env+=("DISPLAY=$display")
    fi
    # A keyboard on the seat from now on: a virtual one that waits an hour.
    start_as_user /dev/null wtype -s 3600000
    wait_for '[[ $(as_user swaymsg -t get_inputs | jq "[.[] | select(.type == \"keyboard\")] | length") -ge 1 ]]' ||
        fail "no keyboard on the seat"
    if [[ -n $tray ]]; then
        wait_for '[[ $(bus_names) == *org.kde.StatusNotifierWatcher* ]]' ||
            fail "the bar's tray does not watch for items: $(tail -5 "$work/sway.log")"
    fi
}

# An activation token from the compositor, as a launcher asks for one before
# it starts a program (see wayland_token.py); fails when none is given.
activation_token() {
    cp "$wayland_lib_dir/wayland_token.py" "$work/tmp/"
    chown "$session_uid" "$work/tmp/wayland_token.py"
    as_user timeout 10 /usr/bin/python3 "$work/tmp/wayland_token.py"
}

# What a program started by `swaymsg exec` found in its environment, one
# variable: empty when it had none.
sway_exec_env() { sed -n "s/^$1=//p" "$work/tmp/sway-exec.env"; }

# A mutter session: mutter headless with XWayland, its keyboard a remote
# desktop session of its own (org.gnome.Mutter.RemoteDesktop), held open by a
# small client for as long as the session runs.
start_mutter() {
    need_tools mutter xclip xprop xdotool xdpyinfo
    if ! /usr/bin/python3 -c 'import gi' 2>/dev/null; then
        skip "python3 with gi (python3-gi) is not installed: no keys for mutter"
    fi
    # XWayland's sockets: made at boot on a running system, missing in a fresh
    # container.
    if [[ ! -d /tmp/.X11-unix ]]; then install -d -m 1777 -o root -g root /tmp/.X11-unix; fi
    start_session_bus
    start_as_user "$work/mutter.log" XDG_SESSION_TYPE=wayland mutter --headless --wayland \
        --virtual-monitor 1280x1024 --wayland-display=wayland-jotbin
    local mutter_pid=$started
    compositor=mutter
    mutter_ready() {
        [[ -S $XDG_RUNTIME_DIR/wayland-jotbin ]] && grep -q 'Using public X11 display' "$work/mutter.log" &&
            compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" >/dev/null
    }
    if ! wait_for 'mutter_ready || ! kill -0 $mutter_pid 2>/dev/null' 200 || ! mutter_ready; then
        compositor=
        skip "mutter did not start: $(tail -5 "$work/mutter.log")"
    fi
    session_env+=(WAYLAND_DISPLAY=wayland-jotbin XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
        "DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n 1)"
        "XAUTHORITY=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n 1)")
    wait_for 'as_user xdpyinfo >/dev/null 2>&1' ||
        skip "mutter's XWayland does not answer: $(tail -5 "$work/mutter.log")"
    cp "$wayland_lib_dir/mutter_keys.py" "$work/tmp/"
    chown "$session_uid" "$work/tmp/mutter_keys.py"
    coproc remote_keys { as_user /usr/bin/python3 "$work/tmp/mutter_keys.py" 2>>"$work/remote_keys.log"; }
    # Copies that the cases' subshells keep (bash closes a coprocess's own).
    exec {keys_in}>&"${remote_keys[1]}" {keys_out}<&"${remote_keys[0]}"
    local answer=''
    read -r -t 10 answer <&"$keys_out" || true
    [[ $answer == ready ]] ||
        fail "mutter's remote desktop gives no keyboard: $answer $(cat "$work/remote_keys.log")"
}

# Presses keys in the window that has the focus, as a person does.
# Usage: press_keys KEY... (ctrl+a, F12, Return, alt+F4)
press_keys() {
    local combo answer='' m
    case $compositor in
    sway)
        for combo in "$@"; do
            local args=() parts
            IFS=+ read -ra parts <<<"$combo"
            local key=${parts[-1]} mods=("${parts[@]:0:${#parts[@]}-1}")
            for m in "${mods[@]}"; do args+=(-M "$m"); done
            args+=(-k "$key")
            for m in "${mods[@]}"; do args+=(-m "$m"); done
            as_user wtype "${args[@]}" || fail "wtype could not press $combo"
        done
        ;;
    mutter)
        echo "keys $*" >&"$keys_in"
        read -r -t 10 answer <&"$keys_out" || true
        [[ $answer == ok ]] || fail "mutter did not take the keys $*: $answer"
        ;;
    esac
}

# Types the text into the window that has the focus.
type_text() {
    local answer=''
    case $compositor in
    sway) as_user wtype -d 10 -- "$1" || fail "wtype could not type '$1'" ;;
    mutter)
        echo "type $1" >&"$keys_in"
        read -r -t 10 answer <&"$keys_out" || true
        [[ $answer == ok ]] || fail "mutter did not take the typing '$1': $answer"
        ;;
    esac
}

# What the clipboard holds, as text; nothing (and failure) when it holds
# nothing or its owner does not answer. On sway through the data-control
# protocol, which needs no focus; on mutter through its XWayland, which mutter
# keeps in step with the Wayland clipboard (wl-paste there would take the
# focus with a surface of its own).
clipboard() {
    case $compositor in
    sway) as_user timeout 5 wl-paste -n 2>/dev/null ;;
    mutter) as_user timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null ;;
    esac
}
# The clipboard holds exactly the file's bytes.
clipboard_is() { clipboard >"$work/clipboard" && cmp -s "$work/clipboard" "$1"; }

# Puts the text on the clipboard and returns once the clipboard hands it out.
set_clipboard() {
    local text=$1
    case $compositor in
    sway) as_user sh -c 'printf %s "$1" | wl-copy' sh "$text" >/dev/null 2>&1 ;;
    mutter) as_user sh -c 'printf %s "$1" | xclip -selection clipboard' sh "$text" >/dev/null 2>&1 ;;
    esac
    wait_for '[[ $(clipboard) == "$text" ]]' || fail "the clipboard does not take '$text'"
}

# A picture of the whole screen. mutter has no way to give one here (no
# screen-copy protocol, and its screen cast needs PipeWire): there, the
# picture is of Jotbin's window when it is on XWayland, and none otherwise.
screenshot() {
    local file=$1 window
    mkdir -p "$(dirname "$file")"
    case $compositor in
    sway) as_user timeout 10 grim "$work/tmp/shot.png" 2>/dev/null || return 1 ;;
    mutter)
        window=$(as_user xdotool search --onlyvisible --name '^Jotbin' 2>/dev/null | head -n 1)
        [[ -n $window ]] || return 1
        as_user timeout 10 import -window "$window" "$work/tmp/shot.png" 2>/dev/null || return 1
        ;;
    *) return 1 ;;
    esac
    cp "$work/tmp/shot.png" "$file"
}

# sway's windows of the process given: "TYPE SHELL FOCUSED NAME" a line
# (TYPE con when tiled, floating_con when floating; SHELL xdg_shell or
# xwayland).
sway_windows() {
    as_user swaymsg -t get_tree 2>/dev/null | jq -r --argjson pid "$1" '.. | objects
        | select(has("shell") and .pid == $pid) | "\(.type) \(.shell) \(.focused) \(.name)"'
}
# The main window of the process given, as sway_windows says it: the tiled
# one (dialogs float) whose title is Jotbin, or Jotbin - FILE.
sway_main_window() { sway_windows "$1" | awk '$1 == "con" && ($4 == "Jotbin" || $4 " " $5 == "Jotbin -")' | head -n 1; }
sway_shown() { [[ -n $(sway_main_window "$1") ]]; }
sway_focused() { [[ $(sway_main_window "$1" | cut -d' ' -f3) == true ]]; }
sway_shell() { sway_main_window "$1" | cut -d' ' -f2; }

# The program under test, $work/app/jotbin, and its fields: the file opened
# last (four single-line fields, one empty, and a two-line memo) and a window
# placed at 100/100, written afresh with no typing kept from before. What each
# field puts on a clipboard is in $work/expect/N.
jotbin_fixture() {
    program=$work/app/jotbin
    printf 'first\r\nsecond field\r\nthird\r\n\r\nmemo line 1\r\nmemo \xc3\xbcn\xc3\xafcode 2\r\n' >"$work/notes.cpb"
    printf '100\r\n100\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$work/notes.cpb" >"$work/app/Options.ini"
    find "$work" -name Recovery.jotbin -delete
    chown "$session_uid:$session_uid" "$work/notes.cpb" "$work/app/Options.ini"
    mkdir -p "$work/expect"
    printf 'first' >"$work/expect/1"
    printf 'second field' >"$work/expect/2"
    printf 'third' >"$work/expect/3"
    printf 'memo line 1\nmemo \xc3\xbcn\xc3\xafcode 2\n' >"$work/expect/5"
}

# Starts Jotbin in the session, with the variables given (QT_QPA_PLATFORM=...)
# for it and for every later start through `jotbin`; its process number in
# `pid`, what it says in $work/jotbin.log.
# Usage: start_jotbin [NAME=VALUE...]
start_jotbin() {
    jotbin_env=("$@")
    start_as_user "$work/jotbin.log" "${jotbin_env[@]}" "$program"
    pid=$started
}
# A later start, as a person types it, against the running Jotbin.
jotbin() { as_user "${jotbin_env[@]}" timeout 15 "$program" "$@"; }

# The process has ended (a zombie of this script counts as ended).
gone() {
    local state
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || return 0
    [[ $state == Z ]]
}
# Waits for the running Jotbin to end, ended by the way named.
wait_gone() {
    wait_for 'gone $pid' 50 || fail "$1 did not end the program"
    wait "$pid" 2>/dev/null || true
    pid=
}
# Ends the running Jotbin as a logout does.
end_jotbin() {
    if [[ -n $pid ]]; then
        kill -TERM "$pid" 2>/dev/null || true
        wait_gone SIGTERM
    fi
}

# What happened where the program may do either of two things, told at the
# end: the cases the program's Wayland side decides.
note() { echo "$case_name: $*" >>"$work/notes"; }

# Ends every Jotbin of the session that a failed case left running.
end_programs() {
    local p left
    left=$(pgrep -u "$session_uid" -f "^$program( |\$)" || true)
    for p in $left; do kill -TERM "$p" 2>/dev/null || true; done
    wait_for '[[ -z $(pgrep -u "$session_uid" -f "^$program( |\$)") ]]' 50 ||
        for p in $(pgrep -u "$session_uid" -f "^$program( |\$)"); do kill -KILL "$p" 2>/dev/null || true; done
    pid=
}

# --copy N against the running Jotbin, after another program's copy: either
# it ends with 0 and the clipboard holds field N, or it ends with 1 saying
# that it could not take the clipboard, and the clipboard holds what it held
# before. Never 0 with the clipboard unchanged. `copied` says which (yes or
# no). With `must`, a key pressed in the focused window after that other copy
# (as a person's, whose last deed a compositor lets a program's copy follow)
# leaves 0 alone to do.
# Usage: check_copy N [must]
check_copy() {
    local n=$1 must=${2:-} status=0
    clipboard >"$work/held" || true
    set_clipboard before
    if [[ -n $must ]]; then press_keys End; fi
    jotbin --copy "$n" 2>"$work/said" || status=$?
    case $status in
    0)
        clipboard_is "$work/expect/$n" ||
            fail "--copy $n ended with 0, yet the clipboard holds '$(clipboard)', not field $n"
        copied=yes
        ;;
    1)
        [[ -z $must ]] || fail "--copy $n was refused, the clipboard holding '$(clipboard)': $(cat "$work/said")"
        grep -qi 'could not take the clipboard' "$work/said" ||
            fail "--copy $n ended with 1 saying: $(cat "$work/said")"
        # Never field N: that would be a copy made and said refused. mutter's
        # bridge between XWayland and Wayland may hand the clipboard back to
        # the Wayland copy it held before the other program's, a moment
        # after that program took it: what it held before counts as unchanged.
        clipboard >"$work/clipboard" || true
        if ! cmp -s "$work/clipboard" <(printf %s before) &&
            ! { [[ $compositor == mutter ]] && cmp -s "$work/clipboard" "$work/held" &&
                ! cmp -s "$work/clipboard" "$work/expect/$n"; }; then
            fail "--copy $n was refused, yet the clipboard changed to '$(clipboard)'"
        fi
        copied=no
        ;;
    *) fail "--copy $n ended with $status: $(cat "$work/said")" ;;
    esac
}

# `--show` or `--toggle` that is to bring the window forward: either it ends
# with 0 and the window is shown and has the focus (as the function given
# says, tried up to `focus_tries` times, a tenth of a second apart), or it
# ends with 1 saying that the desktop did not bring the window forward, where
# `may` allows that. Never 0 with the window not forward. `forward` says which
# (yes or no).
# Usage: check_forward FOCUSED_FUNCTION may|must [NAME=VALUE...] --show|--toggle
check_forward() {
    local focused=$1 may=$2 status=0
    shift 2
    local option=${*: -1}
    as_user "${jotbin_env[@]}" "${@:1:$#-1}" timeout 15 "$program" "$option" 2>"$work/said" || status=$?
    case $status in
    0)
        wait_for "$focused" "${focus_tries:-30}" ||
            fail "$option ended with 0, yet the window is not shown with the focus"
        forward=yes
        ;;
    1)
        [[ $may == may ]] || fail "$option did not bring the window forward: $(cat "$work/said")"
        grep -qi 'forward' "$work/said" || fail "$option ended with 1 saying: $(cat "$work/said")"
        forward=no
        ;;
    *) fail "$option ended with $status: $(cat "$work/said")" ;;
    esac
}

# The program's own lines (not Qt's) that speak of a tray.
tray_lines() { grep -ci '^jotbin:.*tray' "$work/jotbin.log" || true; }

# The cases both compositors share; each script defines open_native, which
# starts Jotbin as a Wayland client of its own and waits for its window to
# have the keyboard.

# On Wayland the program cannot know where its window is: the place written
# (lines 1 and 2 of Options.ini) outlives five starts and exits, ended by a
# logout (SIGTERM) and by F12 in turn. Where the compositor gives a window
# the size it asks for, kept_size (HEIGHT/WIDTH) says the size stays too
# (lines 3 and 4): nothing creeps.
case_placement() {
    local way cycle=0 place size
    jotbin_fixture
    for way in SIGTERM F12 SIGTERM F12 SIGTERM; do
        cycle=$((cycle + 1))
        open_native
        if [[ $way == F12 ]]; then
            press_keys F12
            wait_gone F12
        else
            end_jotbin
        fi
        place=$(sed -n '1,2p' "$work/app/Options.ini" | tr -d '\r' | paste -sd/)
        [[ $place == 100/100 ]] || fail "after start and exit by $way (cycle $cycle) the window's place reads $place, not 100/100"
        [[ -n ${kept_size:-} ]] || continue
        size=$(sed -n '3,4p' "$work/app/Options.ini" | tr -d '\r' | paste -sd/)
        [[ $size == "$kept_size" ]] || fail "after start and exit by $way (cycle $cycle) the window's size reads $size, not $kept_size"
    done
}

# Typing in field 1, then exit by F12 (File > Exit) or by SIGTERM (a
# logout): the next start shows the typing.
case_typing_kept() {
    local way text
    for way in F12 SIGTERM; do
        jotbin_fixture
        open_native
        text="kept over $way"
        press_keys ctrl+a
        type_text "$text"
        wait_for '[[ $(jotbin --print 1) == "$text" ]]' ||
            fail "the typing did not reach field 1, which holds '$(jotbin --print 1)'"
        if [[ $way == F12 ]]; then
            press_keys F12
            wait_gone F12
        else
            end_jotbin
        fi
        start_jotbin QT_QPA_PLATFORM=wayland
        wait_for '[[ $(jotbin --print 1 2>/dev/null) == "$text" ]]' ||
            fail "after exit by $way field 1 holds '$(jotbin --print 1)', not the typing '$text'"
        end_jotbin
    done
}

# Another program's copy pasted into field 1 with Ctrl+V, as a Wayland
# client of its own: what Jotbin does to see its own copies taken leaves
# Qt's reading of the compositor's clipboard as it was.
case_paste() {
    local text="pasted from another program"
    jotbin_fixture
    open_native
    set_clipboard "$text"
    press_keys ctrl+a ctrl+v
    wait_for '[[ $(jotbin --print 1) == "$text" ]]' ||
        fail "Ctrl+V in field 1 left '$(jotbin --print 1)', not the clipboard's '$text'"
    end_jotbin
}
