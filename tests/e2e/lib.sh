# Helpers of the end-to-end scripts; source it after setting `shots` (the
# folder for screenshots) and `name` (the script's short name).

# Ends the script as failed, with a picture of the screen as it was.
fail() {
    echo "FAIL: $*" >&2; [[ -f ${work:-}/jotbin.log ]] && tail -40 "$work/jotbin.log" >&2
    import -window root "$shots/$name-failure.png" 2>/dev/null || true
    exit 1
}

# Waits for the shell condition to hold: up to ten seconds, or as many tenths
# of a second as the second argument says.
wait_for() {
    for _ in $(seq "${2:-100}"); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Puts the text on the clipboard and returns once the clipboard hands it out.
# xclip stays behind to hand it out until another program takes the
# clipboard, kept off the script's output so that it holds up nobody; it
# claims the clipboard only after it has gone to the background, so a program
# asked to copy at once could otherwise take the clipboard before it.
set_clipboard() {
    local text=$1
    echo -n "$text" | xclip -selection clipboard >/dev/null 2>&1
    wait_for '[[ $(xclip -o -selection clipboard 2>/dev/null) == "$text" ]]' ||
        fail "the clipboard does not take '$text'"
}

# A window's place on the screen and its size: "X Y WIDTH HEIGHT".
window_box() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

# The first shown window whose title matches the pattern.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# Starts the fresh Jotbin (fresh_programs) with the clipboard file given as
# the one opened last and its window at 100,100, and waits for the window:
# its process number in `pid`, its window in `window`, brought forward.
start_on_file() {
    printf '100\r\n100\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$1" >"$work/app/Options.ini"
    "$work/app/jotbin" >"$work/jotbin.log" 2>&1 &
    pid=$!
    local caption="^Jotbin - ${1##*/}"
    wait_for '[[ -n $(visible "$caption") ]]' || fail "the main window did not appear"
    window=$(visible "$caption")
    activate "$window"
}

# The same with an empty clipboard file.
start_on_empty_file() {
    printf '\r\n\r\n\r\n\r\n' >"$work/empty.cpb"
    start_on_file "$work/empty.cpb"
}

# Brings the window forward and waits until it is, then sends the keys given
# after it, if any. Asked again a few times: as a window closes, the window
# manager names no active window for a moment, and xdotool's wait ends on an
# X error then.
activate() {
    local window=$1
    shift
    for _ in 1 2 3 4 5; do
        if [[ -n $window ]] && xdotool windowactivate --sync "$window" 2>/dev/null; then
            if (($#)); then xdotool key "$@"; fi
            return 0
        fi
        sleep 0.2
    done
    fail "window '$window' could not be brought forward"
}

# Opens the settings dialog from the active main window, as a user does:
# Options > Set Colors, through the Edit menu and one menu to the right.
open_settings() {
    xdotool key alt+e
    sleep 0.3
    xdotool key Right
    sleep 0.3
    xdotool key Down Return
    wait_for '[[ -n $(visible "^Set Stock Quote Options$") ]]' || fail "the settings dialog did not open"
    xdotool windowactivate --sync "$(visible "^Set Stock Quote Options$")"
}

# Copies the named programs (and the help folders) from the folder given into
# $work/app, a fresh folder that is also their data folder, and gives them a
# home, runtime and XDG folders of their own under $work.
# Usage: fresh_programs PROGRAM_FOLDER NAME...
fresh_programs() {
    local from=$1
    shift
    mkdir -p "$work/app" "$work/home" "$work/run"
    chmod 700 "$work/run"
    for program in "$@"; do
        cp "$from/$program" "$work/app/"
    done
    for extra in HELP Bmps; do
        if [[ -d $from/$extra ]]; then cp -r "$from/$extra" "$work/app/"; fi
    done
    export HOME=$work/home XDG_RUNTIME_DIR=$work/run
    export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
    unset QT_QPA_PLATFORM
}

# A fresh work folder for the script, removed when it ends, after the program
# started last (its process number in `pid`, when set) has ended: a program
# still writing there would keep the folder from going.
start_work() {
    work=$(mktemp -d)
    pid=
    trap end_work EXIT
}
end_work() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
