#!/usr/bin/env bash
# Jotbin driven like a person in a real X session: type into a field, copy it
# with nothing selected, close the window to the tray (or, without a tray, to
# a minimised window), bring it back, and leave with F12.
# Usage: jotbin_window.sh tray|notray PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
mode=$1
programs=$2
shots=$3
mkdir -p "$shots"
name=$mode
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work


# The data folder is the program's own folder: run a copy in a fresh one,
# with a home and runtime folder of its own.
fresh_programs "$programs" jotbin

"$work/app/jotbin" >"$work/jotbin.log" 2>&1 &
pid=$!

title='^Jotbin / Launch Favorites$'
visible_window() { visible "$title"; }

wait_for '[[ -n $(visible_window) ]]' || fail "the main window did not appear"
window=$(visible_window)
xdotool windowactivate --sync "$window"
import -window root "$shots/$mode-started.png"

# Tab from the first field to the second, type, copy with nothing selected.
set_clipboard before
xdotool key --window "$window" Tab
xdotool type --delay 20 "two words"
xdotool key Left Left ctrl+c
wait_for '[[ $(xclip -o -selection clipboard) == "two words" ]]' ||
    fail "Ctrl+C copied '$(xclip -o -selection clipboard)', not the whole field"
# Ctrl+3 copies the empty third field: the clipboard is left as it was;
# Ctrl+2 then copies the second field whole.
set_clipboard before
xdotool key ctrl+3
sleep 0.5
[[ $(xclip -o -selection clipboard) == before ]] ||
    fail "Ctrl+3 of an empty field left '$(xclip -o -selection clipboard)' on the clipboard"
xdotool key ctrl+2
wait_for '[[ $(xclip -o -selection clipboard) == "two words" ]]' ||
    fail "Ctrl+2 left '$(xclip -o -selection clipboard)' on the clipboard"

# The close command keeps the program running and writes Options.ini.
xdotool key alt+F4
wait_for '[[ -f $work/app/Options.ini ]]' || fail "Options.ini was not written"
kill -0 "$pid" || fail "the program ended on close"
[[ $(grep -c $'\r$' "$work/app/Options.ini") -eq 9 ]] || fail "Options.ini has not nine lines"
import -window root "$shots/$mode-closed.png"

if [[ $mode == tray ]]; then
    wait_for '[[ -z $(visible_window) ]]' || fail "the window is still shown"
    # Starting Jotbin again brings the running one out of the tray.
    timeout 10 "$work/app/jotbin" >"$work/second.log" 2>&1 || fail "the second start failed"
    wait_for '[[ -n $(visible_window) ]]' || fail "a second start did not show the window"
    kill -0 "$pid" || fail "the first program ended"
    xdotool windowactivate --sync "$(visible_window)"
    xdotool key alt+F4
    wait_for '[[ -z $(visible_window) ]]' || fail "the window is still shown"
    # The tray lies at the right end of the top edge. Trips to the tray and
    # back leave the saved geometry exactly as it was.
    width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
    saved=$(cat "$work/app/Options.ini")
    for _ in 1 2 3; do
        xdotool mousemove $((width - 12)) 12 click 1
        wait_for '[[ -n $(visible_window) ]]' || fail "the tray icon did not bring the window back"
        xdotool windowactivate --sync "$(visible_window)"
        xdotool key alt+F4
        wait_for '[[ -z $(visible_window) ]]' || fail "the window is still shown"
        [[ $(cat "$work/app/Options.ini") == "$saved" ]] ||
            fail "a trip to the tray changed Options.ini: $(head -n 4 "$work/app/Options.ini" | tr -d '\r' | tr '\n' ' ')"
    done
    xdotool mousemove $((width - 12)) 12 click 1
else
    state=$(xprop -id "$window" WM_STATE 2>/dev/null)
    [[ $state == *Iconic* ]] || fail "without a tray the window is not minimised: $state"
    xdotool windowactivate "$window"
fi
wait_for '[[ -n $(visible_window) ]]' || fail "the window did not come back"
wait_for '[[ $(xprop -id $(visible_window) WM_STATE) == *Normal* ]]' || fail "the window is not restored"
import -window root "$shots/$mode-back.png"

# F12 ends the program.
xdotool windowactivate --sync "$(visible_window)"
xdotool key F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=
echo "PASS: $mode"
