# shellcheck shell=bash
# Helpers of the Wayland end-to-end scripts: a sway, a mutter or a KWin
# session without a screen, run as an unprivileged user (uid and gid 65534) in
# folders that user owns under $work, with a session D-Bus of its own, and the
# means to drive it from outside: run a command inside the session, read and
# set the clipboard, press keys, take a screenshot, ask for the windows.
# Source it after lib.sh and after setting `shots` and `name`; call
# session_work first, then start_sway, start_mutter or start_kwin;
# stop_session ends the session, and the script's end does too.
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
    # find fails when an entry of /tmp goes while it looks (other tests make
    # and remove theirs): what it found is all the same what was there.
    copy_buffers_before=$(find /tmp -maxdepth 1 -name 'wl-copy-buffer-*' 2>/dev/null | sort || true)
    # The X displays taken before, by other sessions: never this one's to clear.
    x_locks_before=$(compgen -G '/tmp/.X*-lock' || true)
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
    local left ended
    left=$(session_processes)
    ended=$left
    if [[ -n $left ]]; then
        # shellcheck disable=SC2086
        kill -TERM $left 2>/dev/null || true
        wait_for '[[ -z $(session_processes) ]]' 30 || true
        left=$(session_processes)
        # shellcheck disable=SC2086
        if [[ -n $left ]]; then kill -KILL $left 2>/dev/null || true; fi
    fi
    clear_x_displays "$ended"
    # A runtime folder as a new login finds it: no sockets of the old session.
    find "$work/run" -mindepth 1 -delete 2>/dev/null || true
    compositor=
    session_env=()
}

# The process that holds the X display given (DISPLAY's value), as its lock
# names it: XWayland, or the compositor that made the display for it (KWin
# does). Kept for the end, which clears the display once it has ended.
remember_x_display() {
    local owner
    owner=$(tr -d ' \n\0' <"/tmp/.X${1#:}-lock" 2>/dev/null) || return 0
    x_display_owners+=" $owner"
}
x_display_owners=''
# An X display whose holder was killed (KWin's, when KWin is) keeps its lock
# and socket, and the next XWayland takes another number. Cleared: the
# displays taken since the start whose lock names one of the processes
# given (this session's) or one that held a display of the session, once it
# has ended.
clear_x_displays() {
    local lock owner number
    for lock in /tmp/.X*-lock; do
        [[ -f $lock ]] || continue
        grep -qxF "$lock" <<<"$x_locks_before" && continue
        owner=$(tr -d ' \n\0' <"$lock" 2>/dev/null) || continue
        [[ -n $owner ]] && grep -qw -- "$owner" <<<"$1 $x_display_owners" || continue
        gone "$owner" || continue
        number=${lock#/tmp/.X}
        number=${number%-lock}
        rm -f "/tmp/.X11-unix/X$number" "$lock"
    done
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
    # X programs' view of the clipboard (x_clipboard).
    if [[ $xwayland == enable ]]; then need_tools xclip xmessage; fi
    start_session_bus
    {
        echo 'output HEADLESS-1 resolution 1280x1024 position 0 0'
        echo "xwayland $xwayland"
        # The window that reads the clipboard as an X program (with_x_focus)
        # floats: the tiled windows keep their sizes.
        echo 'for_window [instance="jotbin-reader"] floating enable'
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
        remember_x_display "$display"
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
    remember_x_display "$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n 1)"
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

# A KWin session: KWin headless, with XWayland when asked (DISPLAY then
# names it), with a tray when asked. Its keys go through KWin's fake-input
# interface (see kwin_keys.c, the program in `kwin_keys_program`), its
# windows are read and moved by KWin scripts (kwin_script).
# Usage: start_kwin [--xwayland] [--tray]
start_kwin() {
    local xwayland=() tray='' option display auth
    for option; do
        case $option in
        --xwayland) xwayland=(--xwayland) ;;
        --tray) tray=1 ;;
        *) fail "start_kwin: unknown option $option" ;;
        esac
    done
    need_tools /usr/bin/kwin_wayland wl-copy wl-paste busctl jq /usr/bin/python3
    [[ -x ${kwin_keys_program:-} ]] || skip "no keys for KWin: kwin_keys was not built (it needs wayland-scanner and plasma-wayland-protocols)"
    if ! /usr/bin/python3 -c 'import gi' 2>/dev/null; then
        skip "python3 with gi (python3-gi) is not installed: no tray or screenshots for KWin"
    fi
    if ((${#xwayland[@]})); then
        need_tools xclip xdpyinfo xmessage
        # XWayland's sockets: KWin refuses a folder that anyone may not write
        # to, or that lacks the sticky bit (another compositor's XWayland may
        # have made it for itself).
        if [[ ! -k /tmp/.X11-unix || $(stat -c %u /tmp/.X11-unix) != 0 ]]; then
            install -d -m 1777 -o root -g root /tmp/.X11-unix
        fi
    fi
    start_session_bus
    # The installed program carries a file capability that a container may
    # refuse to grant, which stops it at once; a plain copy carries none. The
    # name stays: KWin's own Qt platform loads only into a program of it.
    mkdir -p "$work/kwin"
    cp /usr/bin/kwin_wayland "$work/kwin/kwin_wayland"
    cp "$kwin_keys_program" "$work/kwin/kwin_keys"
    chown -R "$session_uid:$session_uid" "$work/kwin"
    kwin_keys=$work/kwin/kwin_keys
    # What a program that KWin starts finds in its environment, written
    # once KWin (and its XWayland) is up: the way to learn DISPLAY.
    local exec_env=$work/tmp/kwin-exec.env
    # Its compositing is OpenGL, on Mesa's software renderer here: with
    # QPainter's (KWIN_COMPOSE=Q) KWin takes no screenshots.
    start_as_user "$work/kwin.log" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        "$work/kwin/kwin_wayland" --virtual --width 1280 --height 1024 --socket wayland-jotbin \
        --no-lockscreen --no-global-shortcuts "${xwayland[@]}" "sh -c \"env >$exec_env.part && mv $exec_env.part $exec_env\""
    local kwin_pid=$started
    compositor=kwin
    if ! wait_for '[[ -s $exec_env ]] || ! kill -0 $kwin_pid 2>/dev/null' 200 || [[ ! -s $exec_env ]]; then
        compositor=
        skip "KWin did not start: $(tail -5 "$work/kwin.log")"
    fi
    session_env+=(WAYLAND_DISPLAY=wayland-jotbin XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE)
    display=$(sed -n 's/^DISPLAY=//p' "$exec_env")
    auth=$(sed -n 's/^XAUTHORITY=//p' "$exec_env")
    if ((${#xwayland[@]})); then
        [[ -n $display ]] || fail "KWin with XWayland gives its programs no DISPLAY"
        remember_x_display "$display"
        session_env+=("DISPLAY=$display")
        if [[ -n $auth ]]; then session_env+=("XAUTHORITY=$auth"); fi
        wait_for 'as_user xdpyinfo >/dev/null 2>&1' || fail "KWin's XWayland does not answer: $(tail -5 "$work/kwin.log")"
    fi
    wait_for '[[ $(bus_names) == *org.kde.KWin* ]]' || fail "KWin is not on the session bus"
    # An input device that stays: KWin's seat has a pointer only while a
    # fake-input client is connected, and would gain and lose one with every
    # key pressed; a person's seat keeps its keyboard and pointer.
    start_as_user "$work/kwin_keys.log" "$kwin_keys" --hold
    wait_for 'grep -qx ready "$work/kwin_keys.log"' ||
        fail "KWin gives no fake input: $(cat "$work/kwin_keys.log")"
    if [[ -n $tray ]]; then
        start_tray_watcher
    fi
}

# A tray as a tray host gives one: the StatusNotifierWatcher on the session
# bus, saying a host is there (Qt offers a tray only then), holding the items
# that register until their programs leave the bus. No panel draws them: the
# tests drive an item and its menu over D-Bus, as a panel does.
start_tray_watcher() {
    cat >"$work/tmp/tray_watcher.py" <<'PYTHON'
from gi.repository import Gio, GLib

NODE = Gio.DBusNodeInfo.new_for_xml("""<node>
<interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>""")
PATH = "/StatusNotifierWatcher"
INTERFACE = "org.kde.StatusNotifierWatcher"
items = {}  # item ("service" or "service/path") -> name watch


def emit(connection, signal, item):
    connection.emit_signal(None, PATH, INTERFACE, signal, GLib.Variant("(s)", (item,)))


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        (given,) = parameters.unpack()
        # An item may give its path alone: its service is then the caller.
        service, item = (sender, sender + given) if given.startswith("/") else (given, given)
        if item not in items:
            def vanished(connection, name, item=item):
                Gio.bus_unwatch_name(items.pop(item))
                emit(connection, "StatusNotifierItemUnregistered", item)
            items[item] = Gio.bus_watch_name_on_connection(
                connection, service, Gio.BusNameWatcherFlags.NONE, None, vanished)
            emit(connection, "StatusNotifierItemRegistered", item)
    invocation.return_value(None)


def on_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", list(items))
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)


def on_bus(connection, name):
    connection.register_object(PATH, NODE.interfaces[0], on_call, on_property, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                 on_bus, None, lambda *_: loop.quit())
loop.run()
PYTHON
    chown "$session_uid" "$work/tmp/tray_watcher.py"
    start_as_user "$work/tray_watcher.log" /usr/bin/python3 "$work/tmp/tray_watcher.py"
    wait_for '[[ $(bus_names) == *org.kde.StatusNotifierWatcher* ]]' ||
        fail "the tray's watcher is not on the bus: $(cat "$work/tray_watcher.log")"
}

# Runs the JavaScript given in KWin, as a KWin script loaded over D-Bus, and
# says what it printed with `out(TEXT)`, a line each. KWin writes a script's
# print() into its log: each run marks its lines with a name of its own.
kwin_scripts=0
kwin_script() {
    local mark id file
    kwin_scripts=$((kwin_scripts + 1))
    mark=jotbin-$BASHPID-$kwin_scripts
    file=$work/tmp/$mark.js
    printf 'function out(text) { print("%s out " + text); }\n%s\nprint("%s end");\n' "$mark" "$1" "$mark" >"$file"
    chmod 644 "$file"
    id=$(as_user busctl --user call org.kde.KWin /Scripting org.kde.kwin.Scripting loadScript ss "$file" "$mark" |
        awk '{print $2}') || fail "KWin does not load a script"
    as_user busctl --user call org.kde.KWin "/$id" org.kde.kwin.Script run >/dev/null ||
        fail "KWin does not run its script $id"
    wait_for 'grep -qxF "js: $mark end" "$work/kwin.log"' 50 ||
        fail "KWin's script did not run to its end: $(grep -F "$mark" "$work/kwin.log" | tail -3)"
    as_user busctl --user call org.kde.KWin /Scripting org.kde.kwin.Scripting unloadScript s "$mark" >/dev/null || true
    rm -f "$file"
    sed -n "s/^js: $mark out //p" "$work/kwin.log"
}

# KWin's windows of the process given: "TYPE SHELL ACTIVE MINIMISED NAME" a
# line (TYPE normal, dialog or other; SHELL xdg_shell or xwayland, as
# sway_windows says them). A window hidden in the tray is not there.
kwin_windows() {
    kwin_script "$kwin_window_type
    workspace.clientList().forEach(function (c) {
        if (c.pid != $1) return;
        out(type(c) + ' ' + (c.windowId ? 'xwayland' : 'xdg_shell') + ' ' +
            (workspace.activeClient === c) + ' ' + c.minimized + ' ' + c.caption);
    });"
}
# A message box whose parent is hidden is a window of its own for KWin, of
# the type of a main window: its fixed size tells it.
kwin_window_type='function type(c) {
    if (c.dialog || (c.normalWindow && !c.resizeable)) return "dialog";
    return c.normalWindow ? "normal" : "other";
}'
# The main window of the process given, as kwin_windows says it: the normal
# one whose title is Jotbin, or Jotbin - FILE.
# Fails when KWin does not answer, so that no answer never reads as "no
# window".
kwin_main_window() {
    local windows
    windows=$(kwin_windows "$1") || return 1
    awk '$1 == "normal" && ($5 == "Jotbin" || $5 " " $6 == "Jotbin -")' <<<"$windows" | head -n 1
}
# Hidden in the tray: KWin knows no main window of the process.
kwin_hidden() {
    local window
    window=$(kwin_main_window "$1") || return 1
    [[ -z $window ]]
}
kwin_shown() { [[ $(kwin_main_window "$1" | cut -d' ' -f4) == false ]]; }
kwin_focused() { [[ $(kwin_main_window "$1" | cut -d' ' -f3,4) == "true false" ]]; }
kwin_minimised() { [[ $(kwin_main_window "$1" | cut -d' ' -f4) == true ]]; }
kwin_shell() { kwin_main_window "$1" | cut -d' ' -f2; }
# Minimises, or activates, the first normal window of the process given, as
# a person does with the window's buttons or the task bar.
kwin_minimise() { kwin_window_do "c.pid == $1 && c.normalWindow && c.resizeable" 'c.minimized = true'; }
kwin_activate() { kwin_window_do "c.pid == $1 && c.normalWindow" "$kwin_activation"; }
kwin_activation='c.minimized = false; workspace.activeClient = c'
# Does the JavaScript given to the first window `c` for which the condition
# given holds; false when there is none.
kwin_window_do() {
    [[ -n $(kwin_script "var c = workspace.clientList().filter(function (c) { return $1; })[0];
    if (c) { $2; out('done'); }") ]]
}
# Closes the dialogs of the process given, as their close buttons do.
kwin_close_dialogs() {
    kwin_script "$kwin_window_type
    workspace.clientList().forEach(function (c) {
        if (c.pid == $1 && type(c) == 'dialog') c.closeWindow();
    });" >/dev/null
}

# What an X program reads from the clipboard, as text (xclip, on the
# session's XWayland); nothing (and failure) when it holds nothing.
x_clipboard() { with_x_focus xclip_text; }
xclip_text() { as_user timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null; }
# X programs read exactly the file's bytes from the clipboard (asked again
# for a moment: the compositor hands a Wayland copy on to XWayland on its own
# time).
x_clipboard_is() {
    local expected=$1
    with_x_focus wait_for 'xclip_text | cmp -s - "$expected"' 20
}
# Runs the command while an X window has the focus. KWin hands the Wayland
# clipboard to X programs only then, and sway's XWayland answers an X
# program's request for it only then: unless one has it, a window of
# xmessage's takes the focus for the command, as a person goes to an X
# program to paste, and goes again. Known by its name (jotbin-reader):
# xmessage does not tell the window manager its process.
with_x_focus() {
    local reader='' status=0
    if [[ $compositor == kwin || $compositor == sway ]] && ! x_focused; then
        start_as_user /dev/null xmessage -name jotbin-reader -timeout 30 reading the clipboard
        reader=$started
        if ! wait_for 'x_focused jotbin-reader || { focus_reader; false; }' 50; then
            kill -TERM "$reader" 2>/dev/null || true
            fail "the X window that reads the clipboard did not take the focus"
        fi
    fi
    "$@" || status=$?
    if [[ -n $reader ]]; then
        kill -TERM "$reader" 2>/dev/null || true
        wait "$reader" 2>/dev/null || true
    fi
    return "$status"
}
# An X window has the focus: any, or the one of the name (WM_CLASS's
# instance) given.
x_focused() {
    case $compositor in
    kwin) [[ $(kwin_active) == "x11 ${1:-}"* ]] ;;
    sway)
        as_user swaymsg -t get_tree 2>/dev/null | jq -e --arg name "${1:-}" '[.. | objects
            | select(.focused == true and .shell == "xwayland"
                and ($name == "" or .window_properties.instance == $name))] | length > 0' >/dev/null
        ;;
    esac
}
focus_reader() {
    case $compositor in
    kwin) kwin_window_do 'c.resourceName == "jotbin-reader"' "$kwin_activation" ;;
    sway) as_user swaymsg -q '[instance="jotbin-reader"] focus' 2>/dev/null ;;
    esac
}
# KWin's active window: "x11 NAME" or "wayland NAME" (NAME its resource
# name), or nothing.
kwin_active() {
    kwin_script 'var c = workspace.activeClient;
    if (c) out((c.windowId ? "x11 " : "wayland ") + c.resourceName);'
}
# The session has an XWayland: DISPLAY names it.
has_xwayland() { [[ " ${session_env[*]} " == *" DISPLAY="* ]]; }
# The clipboard's checks ask X programs too: where sway or KWin runs an
# XWayland (on mutter, clipboard reads through XWayland already).
x_reads_clipboard() { [[ $compositor == sway || $compositor == kwin ]] && has_xwayland; }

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
    kwin) as_user timeout 10 "$kwin_keys" "$@" || fail "KWin did not take the keys $*" ;;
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
    kwin) as_user timeout 10 "$kwin_keys" --type "$1" || fail "KWin did not take the typing '$1'" ;;
    esac
}

# What the clipboard holds, as text; nothing (and failure) when it holds
# nothing or its owner does not answer. On sway and KWin through the
# data-control protocol, which needs no focus; on mutter through its
# XWayland, which mutter keeps in step with the Wayland clipboard (wl-paste
# there would take the focus with a surface of its own).
# KWin says nothing to a data-control client while the clipboard is empty
# (no selection event, not even an empty one): wl-paste waits then, so it is
# given less time there.
clipboard() {
    case $compositor in
    sway) as_user timeout 5 wl-paste -n 2>/dev/null ;;
    kwin) as_user timeout 2 wl-paste -n 2>/dev/null ;;
    mutter) as_user timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null ;;
    esac
}
# The clipboard holds exactly the file's bytes.
clipboard_is() { clipboard >"$work/clipboard" && cmp -s "$work/clipboard" "$1"; }

# Puts the text on the clipboard and returns once the clipboard hands it out.
set_clipboard() {
    local text=$1
    case $compositor in
    # The type given, as a program that copies text gives it: left to itself,
    # wl-copy guesses one through xdg-mime, which in a session this bare
    # names none a program can read.
    sway | kwin) as_user sh -c 'printf %s "$1" | wl-copy --type text/plain' sh "$text" >/dev/null 2>&1 ;;
    mutter) as_user sh -c 'printf %s "$1" | xclip -selection clipboard' sh "$text" >/dev/null 2>&1 ;;
    esac
    wait_for '[[ $(clipboard) == "$text" ]]' || fail "the clipboard does not take '$text'"
}

# A picture of the whole screen. mutter has no way to give one here (no
# screen-copy protocol, and its screen cast needs PipeWire): there, the
# picture is of Jotbin's window when it is on XWayland, and none otherwise.
# KWin writes its picture into a pipe handed over D-Bus, which busctl cannot
# hand: Python's D-Bus does (see kwin_screenshot).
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
    kwin) kwin_screenshot "$work/tmp/shot.png" || return 1 ;;
    *) return 1 ;;
    esac
    cp "$work/tmp/shot.png" "$file"
}

# KWin's picture of its whole screen, as a PNG file: KWin writes the pixels
# (ARGB32, premultiplied) into the pipe before it answers, so the pipe is
# read while the call waits.
kwin_screenshot() {
    cat >"$work/tmp/kwin_screenshot.py" <<'PYTHON'
import os
import sys
import threading
from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
reading, writing = os.pipe()
fds = Gio.UnixFDList.new()
fds.append(writing)
os.close(writing)
pixels = bytearray()
reader = threading.Thread(target=lambda: pixels.extend(os.fdopen(reading, "rb").read()), daemon=True)
reader.start()
reply, _ = bus.call_with_unix_fd_list_sync(
    "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
    GLib.Variant("(a{sv}h)", ({}, 0)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 10000,
    fds, None)
# The pipe ends once KWin's copy of it and ours are closed.
del fds
reader.join(10)
info = reply.unpack()[0]
width, height, stride = info["width"], info["height"], info["stride"]
if len(pixels) < stride * height:
    sys.exit("KWin wrote %d bytes of %d" % (len(pixels), stride * height))
with open(sys.argv[1], "wb") as out:
    for row in range(height):
        out.write(pixels[row * stride:row * stride + width * 4])
print("%dx%d" % (width, height))
PYTHON
    chown "$session_uid" "$work/tmp/kwin_screenshot.py"
    local size
    size=$(as_user timeout 10 /usr/bin/python3 "$work/tmp/kwin_screenshot.py" "$work/tmp/shot.raw" 2>/dev/null) || return 1
    # Little-endian ARGB32 lies in memory as B, G, R, A.
    convert -size "$size" -depth 8 "BGRA:$work/tmp/shot.raw" "$1" 2>/dev/null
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
# before. Never 0 with the clipboard unchanged. Where sway or KWin runs an
# XWayland, X programs are to read what Wayland programs read: the field, or
# anything but the field. `copied` says which (yes or no). With `must`, a key
# pressed in the focused window after that other copy (as a person's, whose
# last deed a compositor lets a program's copy follow) leaves 0 alone to do.
# Usage: check_copy N [must]
check_copy() {
    local n=$1 must=${2:-} status=0 x_read=''
    if [[ $compositor == mutter ]]; then clipboard >"$work/held" || true; fi
    set_clipboard before
    if [[ -n $must ]]; then press_keys End; fi
    jotbin --copy "$n" 2>"$work/said" || status=$?
    case $status in
    0)
        # KWin hands a copy made on its XWayland to Wayland programs on its
        # own time, a moment after the copy.
        if [[ $compositor == kwin ]]; then wait_for 'clipboard_is "$work/expect/$n"' 10 || true; fi
        if ! clipboard_is "$work/expect/$n"; then
            # What X programs read as they are, with no window given the focus.
            if x_reads_clipboard; then x_read=" (X programs read '$(xclip_text)')"; fi
            fail "--copy $n ended with 0, yet the clipboard holds '$(clipboard)', not field $n$x_read"
        fi
        if x_reads_clipboard; then
            x_clipboard_is "$work/expect/$n" ||
                fail "--copy $n ended with 0 and Wayland programs read field $n, yet X programs read '$(x_clipboard)'"
        fi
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
        if x_reads_clipboard; then
            x_clipboard >"$work/clipboard" || true
            ! cmp -s "$work/clipboard" "$work/expect/$n" ||
                fail "--copy $n was refused, yet X programs read field $n from the clipboard"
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

# Field N chosen from the tray menu (click_tray_field): either the clipboard
# holds it (for X programs too, where they read it) and no message shows, or
# a message says why and the clipboard is as it was. `copied` says which.
# The script defines message_box (a message of the program's shows) and
# close_messages. Usage: check_tray_copy N [must]
check_tray_copy() {
    local n=$1 must=${2:-}
    set_clipboard before
    if [[ -n $must ]]; then press_keys End; fi
    click_tray_field "$n"
    wait_for "clipboard_is \"$work/expect/$n\" || message_box" 50 ||
        fail "field $n from the tray menu neither reached the clipboard nor said why: the clipboard holds '$(clipboard)' (X programs read '$(xclip_text)')"
    if message_box; then
        screenshot "$shots/$name-tray-refused.png" || true
        [[ -z $must ]] || fail "field $n from the tray menu was refused with a message, the clipboard holding '$(clipboard)'"
        [[ $(clipboard) == before ]] ||
            fail "field $n from the tray menu was refused, yet the clipboard changed to '$(clipboard)'"
        if x_reads_clipboard; then
            x_clipboard >"$work/clipboard" || true
            ! cmp -s "$work/clipboard" "$work/expect/$n" ||
                fail "field $n from the tray menu was refused, yet X programs read it from the clipboard"
        fi
        close_messages
        wait_for '! message_box' || fail "the message does not close"
        copied=no
    else
        ! x_reads_clipboard || x_clipboard_is "$work/expect/$n" ||
            fail "field $n from the tray menu reached Wayland programs, yet X programs read '$(x_clipboard)'"
        ! message_box || fail "field $n from the tray menu reached the clipboard, yet a message shows"
        copied=yes
    fi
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
# Calls a method of the tray menu. Usage: menu_call [BUSCTL_OPTION...] -- METHOD SIGNATURE ARGUMENT...
menu_call() {
    local options=()
    while [[ $1 != -- ]]; do options+=("$1"); shift; done
    shift
    as_user busctl --user "${options[@]}" call "$menu_service" "$menu_path" com.canonical.dbusmenu "$@"
}
# Clicks field N in the tray menu, as a tray host that draws the item's
# D-Bus menu does: opened, laid out, the item clicked, closed.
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

# The cases the compositors share; each script defines open_native, which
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
