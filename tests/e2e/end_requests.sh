#!/usr/bin/env bash
# An end request (SIGTERM, as a logout or systemctl sends it; SIGHUP, SIGINT)
# ends Jotbin within two seconds whatever is open: a message or a question of the
# start-up, before the window shows; the settings dialog, the Open dialog,
# the address question of a favourite, its context menu, a drag of text, a
# message shown during an Open; and
# at moments just after the window appears. The typing and the options are
# kept, the start-up's window never shows, and a second SIGTERM sent while
# Jotbin ends changes nothing.
# Usage: end_requests.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=end_requests
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
pid=
spy=
# A Jotbin that did not end is not left behind on the display.
cleanup() {
    if [[ -n $pid ]]; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    if [[ -n $spy ]]; then
        kill "$spy" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fresh_programs "$programs" jotbin
app=$work/app
# The main window, whatever file its caption names.
main='^Jotbin [-/] '
# A message or a question of ours.
box='^Jotbin$'

notes=$work/notes.cpb
printf 'notes\r\n\r\n\r\n\r\n' >"$notes"
options() { printf '200\r\n150\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$1" >"$app/Options.ini"; }
options "$notes"

start() {
    "$app/jotbin" >>"$work/jotbin.log" 2>&1 &
    pid=$!
}
# Waits for the main window and types the text in the first field, in place
# of what it held.
start_and_type() {
    start
    wait_for '[[ -n $(visible "$main") ]]' || fail "$1: the main window did not appear"
    window=$(visible "$main")
    xdotool windowactivate --sync "$window"
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
}
wait_for_box() {
    wait_for '[[ -n $(visible "$box") ]]' || fail "$1: no message or question came up"
}

# SIGTERM (or the signal given second), and a second one while Jotbin ends:
# it is gone within two seconds, with exit status 0.
end_now() {
    local signal=${2:-TERM}
    kill -"$signal" "$pid"
    sleep 0.05
    kill -"$signal" "$pid" 2>/dev/null || true
    wait_for '! kill -0 $pid 2>/dev/null' 20 || fail "$1: Jotbin did not end within 2 s of SIGTERM"
    local status=0
    wait "$pid" || status=$?
    pid=
    ((status == 0)) || fail "$1: Jotbin ended with status $status"
}

# The windows that the window manager takes on from now on, even for a
# moment (a window shown and gone before a search could see it):
# watch_windows, then new_windows counts them.
watch_windows() {
    xprop -root -spy _NET_CLIENT_LIST >"$work/clients" 2>/dev/null &
    spy=$!
    wait_for '[[ -s $work/clients ]]' || fail "the window manager's list of windows cannot be watched"
}
new_windows() {
    kill "$spy"
    wait "$spy" 2>/dev/null || true
    spy=
    # The first line is the list as it was.
    awk '{ gsub(",", "") }
         NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ /^0x/) seen[$i]; next }
         { for (i = 1; i <= NF; i++) if ($i ~ /^0x/ && !($i in seen)) { seen[$i]; n++ } }
         END { print n + 0 }' "$work/clients"
}

# Field 1 as the next start would show it, read with none running.
field_kept() {
    local got
    got=$(timeout 20 "$app/jotbin" --print 1 2>>"$work/jotbin.log") || fail "$1: --print 1 failed"
    [[ $got == "$2" ]] || fail "$1: the next start shows '$got' in field 1, not '$2'"
}

# A message of the start-up: the file opened last holds a line longer than
# Jotbin shows. It comes before the window, which never shows.
long=$work/long.cpb
{
    printf 'long\r\n\r\n\r\n\r\n'
    head -c 40000 /dev/zero | tr '\0' x
    printf '\r\n'
} >"$long"
options "$long"
watch_windows
start
wait_for_box "the start-up message"
[[ -z $(visible "$main") ]] || fail "the main window came before the start-up message"
import -window root "$shots/end_requests-startup-message.png"
end_now "the start-up message"
(($(new_windows) == 1)) || fail "a window beside the start-up message showed"
[[ $(grep -c $'\r$' "$app/Options.ini") -eq 9 ]] || fail "Options.ini is not kept whole at the start-up message"
grep -q "long.cpb" "$app/Options.ini" || fail "Options.ini lost the file opened last at the start-up message"
options "$notes"

# Dialogs open over the window, each with typing not yet saved.
start_and_type "typed before the settings"
open_settings
end_now "the settings dialog"
field_kept "the settings dialog" "typed before the settings"

start_and_type "typed before the Open dialog"
xdotool key ctrl+o
wait_for '[[ -n $(visible "^Open$") ]]' || fail "Ctrl+O did not open the file dialog"
end_now "the Open dialog"
field_kept "the Open dialog" "typed before the Open dialog"

# An Open over typing keeps the typing in a file of its own and says so; the
# end comes while it says so, before the file opened is shown.
other=$work/other.cpb
printf 'other\r\n\r\n\r\n\r\n' >"$other"
start_and_type "typed before opening"
xdotool key ctrl+o
wait_for '[[ -n $(visible "^Open$") ]]' || fail "Ctrl+O did not open the file dialog"
xdotool windowactivate --sync "$(visible "^Open$")"
xdotool type --delay 10 "$other"
xdotool key Return
wait_for_box "the message of the Open"
end_now "the message of the Open"
field_kept "the message of the Open" "typed before opening"
compgen -G "$app/ClipBoards/Unsaved *.cpb" >/dev/null || fail "the Open did not keep the typing in a file"

# The address question of a favourite, in favorites mode (Options > Toggle,
# the last item of the menu to the right of Edit).
mkdir -p "$HOME/Favorites"
printf '[InternetShortcut]\r\nURL=file:///usr/bin/xterm\r\n' >"$HOME/Favorites/xterm.url"
# Switches to favorites mode and moves to the first favourite, then sends
# the key given to it.
to_favorite() {
    xdotool key alt+e
    sleep 0.3
    xdotool key Right
    sleep 0.3
    xdotool key Up Return
    sleep 0.3
    xdotool key Tab
    sleep 0.2
    xdotool key Down "$1"
}
start_and_type "typed before the address question"
to_favorite Return
wait_for_box "the address question"
import -window root "$shots/end_requests-address-question.png"
end_now "the address question"
field_kept "the address question" "typed before the address question"

# The context menu of a favourite, opened with the Menu key: a loop of its
# own, not a dialog's.
start_and_type "typed before the favourite's menu"
to_favorite Menu
sleep 0.5
import -window root "$shots/end_requests-favorite-menu.png"
end_now "the favourite's context menu"
field_kept "the favourite's context menu" "typed before the favourite's menu"
rm -r "$HOME/Favorites"

# A drag of the memo's text, held over field 2: Qt's drag runs a loop of its
# own until the button comes up.
start_and_type "typed before a drag"
read -r left top _ _ < <(window_box "$window")
xdotool mousemove $((left + 200)) $((top + 197)) click 1
xdotool type --delay 10 "dragged"
xdotool key ctrl+a
xdotool mousemove $((left + 110)) $((top + 197)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((left + 110 + 20 * step)) $((top + 197 - 16 * step))
    sleep 0.05
done
sleep 0.3
import -window root "$shots/end_requests-drag.png"
end_now "a drag from the memo"
xdotool mouseup 1
field_kept "a drag from the memo" "typed before a drag"

# A question of the start-up, with typing kept from before: a save in place
# was cut short. The answer was not given, so the note stays for the next
# start, and the typing with it.
backup="$app/Before saving shelf.cpb"
printf 'before\r\n\r\n\r\n\r\n' >"$backup"
printf 'Jotbin in-place saves 1\r\n%s\t%s\r\n' "$work/shelf.cpb" "$backup" \
    >"$app/In-place saves.jotbin"
cp "$app/In-place saves.jotbin" "$work/notes.before"
watch_windows
start
wait_for_box "the start-up question"
end_now "the start-up question"
(($(new_windows) == 1)) || fail "a window beside the start-up question showed"
cmp -s "$app/In-place saves.jotbin" "$work/notes.before" ||
    fail "the unanswered start-up question dropped the note of the save cut short"
[[ -e $backup ]] || fail "the unanswered start-up question dropped the copy of the file"
field_kept "the start-up question" "typed before a drag"
rm "$app/In-place saves.jotbin" "$backup"

# Just after the window appears, with the typing kept from before; the
# options come back as a logout saves them. SIGHUP and SIGINT end Jotbin as
# SIGTERM does.
for round in 0:TERM 0.1:HUP 0.5:INT 2:TERM; do
    delay=${round%:*}
    start
    wait_for '[[ -n $(visible "$main") ]]' 300 || fail "$delay s: the main window did not appear"
    rm "$app/Options.ini"
    sleep "$delay"
    end_now "$delay s after the window appeared" "${round#*:}"
    [[ $(grep -c $'\r$' "$app/Options.ini") -eq 9 ]] ||
        fail "$delay s after the window appeared: Options.ini was not saved"
    field_kept "$delay s after the window appeared" "typed before a drag"
done
echo "PASS: end requests"
