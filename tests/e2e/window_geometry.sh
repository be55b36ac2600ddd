#!/usr/bin/env bash
# Windows come back where they were, read from the window system as a person
# sees them: the frame's corner (the client area's corner less the frame
# extents the window manager announces) stands where Options.ini and the help
# viewer's geometry say, over several starts, trips to the tray and openings
# of the help viewer, and Options.ini holds, every line of it, what it should:
# that geometry and the settings the run left alone. A zero-byte Options.ini
# leaves the title bar on the screen. Enter in the help viewer's search box
# adds the text to its list, and the viewer takes input beside the settings
# dialog.
# Usage: window_geometry.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=geometry
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work

fresh_programs "$programs" jotbin
options=$work/app/Options.ini

main='^Jotbin / Launch Favorites$'
help='^Help with '
settings='^Set Stock Quote Options$'

# The corner of the window's outer frame: where the window manager drew it.
frame_of() {
    local x y extents left top
    read -r x y _ < <(window_box "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS)
    [[ $extents == *=* ]] || return 1
    read -r left _ top _ <<<"$(sed 's/.*= //; s/,//g' <<<"$extents")"
    echo "$((x - left)) $((y - top))"
}

# Fails unless the frame of the window comes to stand at the corner given,
# and stays there.
expect_frame() {
    local window=$1 corner=$2 what=$3
    wait_for '[[ $(frame_of "$window" 2>/dev/null) == "$corner" ]]' ||
        fail "$what: the frame stands at $(frame_of "$window" 2>/dev/null), not at $corner"
    sleep 0.3
    [[ $(frame_of "$window") == "$corner" ]] ||
        fail "$what: the frame moved on to $(frame_of "$window")"
}

# Options.ini as a run that opened no clipboard file and changed no setting
# leaves it, line by line: left, top, height and width as given; no file
# opened last; no start-at-login folder; no clipboard folder, or the one
# given (a run on fresh settings has the data folder's); the help pages in
# the program's folder; start at login off.
# Usage: options_for LEFT TOP HEIGHT WIDTH [CLIPBOARD_FOLDER]
options_for() { printf '%s\r\n' "$1" "$2" "$3" "$4" "" "" "${5:-}" "$work/app/HELP/" FALSE; }

# Fails unless Options.ini is, byte for byte, what options_for gives for the
# geometry after the description: a line lost, added or changed anywhere
# shows, not only in the geometry.
# Usage: expect_options WHAT LEFT TOP HEIGHT WIDTH [CLIPBOARD_FOLDER]
expect_options() {
    local what=$1
    shift
    cmp -s "$options" <(options_for "$@") && return 0
    fail "$what: Options.ini is not what it should be (- expected, + written, ^M a carriage return):
$(diff -u <(options_for "$@" | cat -v) <(cat -v "$options") | tail -n +3)"
}

start() {
    "$work/app/jotbin" >>"$work/jotbin.log" 2>&1 &
    pid=$!
    wait_for '[[ -n $(visible "$main") ]]' || fail "the main window did not appear"
}

leave() {
    xdotool windowactivate --sync "$(visible "$main")"
    xdotool key F12
    wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end the program"
    wait "$pid" || fail "the program ended with an error"
    pid=
}

to_tray() {
    xdotool windowactivate --sync "$(visible "$main")"
    xdotool key alt+F4
    wait_for '[[ -z $(visible "$main") ]]' || fail "the main window is still shown"
}

open_help() {
    xdotool windowactivate --sync "$(visible "$main")"
    xdotool key F1
    wait_for '[[ -n $(visible "$help") ]]' || fail "F1 did not open the help viewer"
}

close_help() {
    xdotool windowactivate --sync "$(visible "$help")"
    xdotool key alt+F4
    wait_for '[[ -z $(visible "$help") ]]' || fail "the help viewer did not close"
}

# The search panel's button, at the right end of the viewer's toolbar.
open_search() {
    local viewer width
    viewer=$(visible "$help")
    width=$(xwininfo -id "$viewer" | awk '/Width:/ {print $NF}')
    xdotool mousemove --window "$viewer" $((width - 34)) 12 click 1
    sleep 0.3
}

# The height of the search box's drop-down list once alt+Down has opened it,
# or nothing when it does not open (an empty list does not).
drop_down_height() {
    local before popup
    before=$(xdotool search --onlyvisible --pid "$pid" | sort)
    xdotool key alt+Down
    sleep 0.5
    popup=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$pid" | sort) | head -n 1)
    if [[ -n $popup ]]; then
        xwininfo -id "$popup" | awk '/Height:/ {print $NF}'
        import -window root "$shots/$name-drop-down.png"
        xdotool key Escape
        sleep 0.3
    fi
}

# Several starts: the frame stands where Options.ini says, and Options.ini
# keeps its geometry.
printf '300\r\n300\r\n300\r\n400\r\n\r\n\r\n\r\n\r\nFALSE\r\n' >"$options"
for cycle in 1 2 3 4 5; do
    start
    expect_frame "$(visible "$main")" "300 300" "start $cycle"
    [[ $cycle == 1 ]] && import -window root "$shots/$name-started.png"
    leave
    expect_options "start $cycle" 300 300 300 400
done

# Trips to the tray, back by the tray icon (at the right end of the top edge)
# and by a second start.
start
width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
for trip in 1 2 3 4; do
    to_tray
    if ((trip % 2)); then
        xdotool mousemove $((width - 12)) 12 click 1
    else
        timeout 10 "$work/app/jotbin" >>"$work/second.log" 2>&1 || fail "a second start failed"
    fi
    wait_for '[[ -n $(visible "$main") ]]' || fail "trip $trip did not bring the window back"
    expect_frame "$(visible "$main")" "300 300" "trip $trip to the tray"
    expect_options "trip $trip to the tray" 300 300 300 400
done

# The help viewer opens with its frame at 543,10 and comes back where it was
# closed, also after the user has moved it.
open_help
expect_frame "$(visible "$help")" "543 10" "the help viewer's first opening"
import -window root "$shots/$name-help.png"
corner="543 10"
for cycle in 1 2 3; do
    if [[ $cycle == 2 ]]; then
        xdotool windowmove "$(visible "$help")" 200 150
        wait_for '[[ $(frame_of "$(visible "$help")") != "$corner" ]]' ||
            fail "the help viewer could not be moved"
        sleep 0.3
        corner=$(frame_of "$(visible "$help")")
    fi
    close_help
    open_help
    expect_frame "$(visible "$help")" "$corner" "the help viewer's reopening $cycle"
done

# Enter in the search box adds its text to the box's list: none at first,
# one entry, then a second one below it.
open_search
[[ -z $(drop_down_height) ]] || fail "the search box has a list before any Enter"
xdotool type --delay 20 "sav"
xdotool key Return
one=$(drop_down_height)
[[ -n $one ]] || fail "Enter did not add the search text to the list"
xdotool key Return
two=$(drop_down_height)
[[ -n $two ]] && ((two > one)) || fail "a second Enter did not add a second entry ($one, then $two px)"

# The main window shown again gives the help viewer its start position back.
close_help
to_tray
xdotool mousemove $((width - 12)) 12 click 1
wait_for '[[ -n $(visible "$main") ]]' || fail "the tray icon did not bring the window back"
open_help
expect_frame "$(visible "$help")" "543 10" "the help viewer after a trip to the tray"
close_help

# Help from the settings dialog takes input while the dialog stays open: the
# search box there fills its list too.
xdotool windowactivate --sync "$(visible "$main")"
open_settings
# From the first control to Help: folder, start-at-login, clipboard folder,
# OK, Cancel, Help.
xdotool key Tab Tab Tab Tab Tab Tab space
wait_for '[[ -n $(visible "$help") ]]' || fail "the settings dialog's Help did not open the viewer"
xdotool windowactivate "$(visible "$help")"
wait_for '[[ $(xdotool getactivewindow getwindowname) =~ $help ]]' ||
    fail "the help viewer cannot be activated beside the settings dialog"
open_search
xdotool type --delay 20 "set"
xdotool key Return
[[ -n $(drop_down_height) ]] || fail "the help viewer takes no input beside the settings dialog"
[[ -n $(visible "$settings") ]] || fail "the settings dialog closed"
close_help
xdotool windowactivate --sync "$(visible "$settings")"
xdotool key Escape
wait_for '[[ -z $(visible "$settings") ]]' || fail "Escape did not close the settings dialog"
expect_options "the run's trips to the tray and the help viewer" 300 300 300 400

# Back from the tray with Options.ini unreadable (a folder in its place): the
# window takes its built-in size where it stands, and the unreadable file is
# kept aside with a word to the user. The folder goes in once the hide has
# written the file (each write puts a new file in place): the window may be
# gone from the screen a moment before.
before=$(stat -c %i "$options")
to_tray
wait_for '[[ $(stat -c %i "$options") != "$before" ]]' || fail "the trip to the tray wrote no Options.ini"
mv "$options" "$work/Options.kept"
mkdir "$options"
xdotool mousemove $((width - 12)) 12 click 1
wait_for '[[ -n $(visible "$main") ]]' || fail "the tray icon did not bring the window back"
expect_frame "$(visible "$main")" "300 300" "a trip to the tray without Options.ini"
wait_for '[[ -n $(visible "^Jotbin$") ]]' || fail "no word about the unreadable Options.ini"
xdotool windowactivate --sync "$(visible "^Jotbin$")"
xdotool key Return
wait_for '[[ -z $(visible "^Jotbin$") ]]' || fail "the message did not close"
rmdir "$options.damaged" || fail "the unreadable Options.ini was not kept aside"
mv "$work/Options.kept" "$options"
leave
expect_options "the end of the run on fresh settings" 300 300 340 483 "$work/app/ClipBoards"

# Frames partly off the 1280 x 800 screen: the title bar's middle (100
# pixels of it) comes within reach, moved by no more than that needs, and
# the window stays there start after start.
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
screen_height=$(xdotool getdisplaygeometry | cut -d' ' -f2)
title_reachable() {
    local window=$1 x y width left right top
    read -r x y <<<"$(frame_of "$window")"
    width=$(xwininfo -id "$window" | awk '/Width:/ {print $NF}')
    read -r left right top _ <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    width=$((width + left + right))
    local middle=$((x + (width - 100) / 2))
    ((middle >= 0 && middle + 100 <= screen_width && y >= 0 && y + top <= screen_height))
}
while read -r left top expected; do
    printf '%s\r\n%s\r\n340\r\n483\r\n\r\n\r\n\r\n\r\nFALSE\r\n' "$left" "$top" >"$options"
    for cycle in 1 2 3; do
        start
        window=$(visible "$main")
        wait_for 'title_reachable "$window"' || fail "from $left,$top the title bar is out of reach at $(frame_of "$window")"
        sleep 0.3
        corner=$(frame_of "$window")
        if [[ $cycle == 1 ]]; then
            [[ $expected == - || $corner == "$expected" ]] ||
                fail "from $left,$top the frame went to $corner, not $expected"
            first=$corner
            import -window root "$shots/$name-from-$left-$top.png"
        else
            [[ $corner == "$first" ]] || fail "from $left,$top start $cycle moved the frame to $corner"
        fi
        leave
        # shellcheck disable=SC2086 # the corner is two numbers
        expect_options "from $left,$top start $cycle, with the frame at $corner" $corner 340 483
    done
done <<'EOF_POSITIONS'
-50 -30 -50 0
1270 790 -
-2000 300 -
300 300 300 300
EOF_POSITIONS

# Maximised, then closed to the tray, brought back and ended: the place it
# is restored to is what is saved, and the next start brings it back there.
printf '300\r\n300\r\n300\r\n400\r\n\r\n\r\n\r\n\r\nFALSE\r\n' >"$options"
maximised() { [[ $(xprop -id "$1" _NET_WM_STATE) == *MAXIMIZED_VERT* ]]; }
# A double click on the middle of the title bar, as a person maximises.
title_double_click() {
    local x y
    read -r x y <<<"$(frame_of "$1")"
    xdotool mousemove $((x + 200)) $((y + 8)) click --repeat 2 --delay 80 1
}
for cycle in 1 2 3; do
    start
    window=$(visible "$main")
    expect_frame "$window" "300 300" "start $cycle after a maximised run"
    title_double_click "$window"
    wait_for 'maximised "$window"' || fail "a double click on the title bar did not maximise the window"
    if [[ $cycle == 2 ]]; then
        # Restored by hand: back where it was.
        title_double_click "$window"
        wait_for '! maximised "$window"' || fail "a second double click did not restore the window"
        expect_frame "$window" "300 300" "the window restored"
        title_double_click "$window"
        wait_for 'maximised "$window"' || fail "the window did not maximise again"
    fi
    [[ $cycle == 1 ]] && import -window root "$shots/$name-maximised.png"
    to_tray
    expect_options "the maximised window on its way to the tray" 300 300 300 400
    xdotool mousemove $((width - 12)) 12 click 1
    wait_for '[[ -n $(visible "$main") ]]' || fail "the tray icon did not bring the window back"
    leave
    expect_options "the maximised window at its end" 300 300 300 400
done

# The toolbar dragged off the window goes to the tray with the window and
# comes back with it, where it was.
toolbar='^Toolbar$'
start
window=$(visible "$main")
expect_frame "$window" "300 300" "the start before the toolbar is dragged off"
xdotool mousemove --window "$window" 5 35 mousedown 1 sleep 0.2 mousemove --window "$window" 60 60 \
    sleep 0.2 mousemove --window "$window" 200 420 sleep 0.2 mouseup 1
wait_for '[[ -n $(visible "$toolbar") ]]' || fail "the toolbar could not be dragged off the window"
floating=$(frame_of "$(visible "$toolbar")")
for trip in 1 2 3; do
    to_tray
    wait_for '[[ -z $(visible "$toolbar") ]]' || fail "trip $trip: the floating toolbar stayed on the desktop"
    xdotool mousemove $((width - 12)) 12 click 1
    wait_for '[[ -n $(visible "$main") ]]' || fail "trip $trip did not bring the window back"
    wait_for '[[ -n $(visible "$toolbar") ]]' || fail "trip $trip did not bring the floating toolbar back"
    [[ $(frame_of "$(visible "$toolbar")") == "$floating" ]] ||
        fail "trip $trip brought the toolbar back at $(frame_of "$(visible "$toolbar")"), not $floating"
done
import -window root "$shots/$name-floating-toolbar.png"
leave

# A zero-byte Options.ini: left 0, top 0, and the title bar on the screen,
# start after start. Its size of nought by nought gives way to the smallest
# the window allows, which the first start shows and every start keeps.
: >"$options"
for cycle in 1 2 3; do
    start
    expect_frame "$(visible "$main")" "0 0" "start $cycle from a zero-byte Options.ini"
    if [[ $cycle == 1 ]]; then
        import -window root "$shots/$name-zero-byte.png"
        read -r _ _ shown_width shown_height < <(window_box "$(visible "$main")")
    fi
    leave
    expect_options "start $cycle from a zero-byte Options.ini" 0 0 "$shown_height" "$shown_width"
done
echo "PASS: window geometry"
