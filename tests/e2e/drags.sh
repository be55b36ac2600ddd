#!/usr/bin/env bash
# Text dragged with the mouse from the multi-line field, as a person drags
# it: onto a single-line field and within the memo itself. A drop that a
# field takes moves the text; one it refuses (a line past 32,767 characters)
# is told of and leaves both the field dropped on and the memo the text came
# from as they were. The single-line fields are no drag sources, as in a
# plain edit control.
# Usage: drags.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=drags
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work
fresh_programs "$programs" jotbin

# Field 1 and the memo's first two lines hold 20,000 characters each, which
# no drop onto them can double; the memo's third line is short.
long() { head -c 20000 /dev/zero | tr '\0' "$1"; }
printf '%s\r\n\r\n\r\n\r\n%s\r\n%s\r\nshort\r\n' "$(long a)" "$(long c)" "$(long d)" \
    >"$work/notes.cpb"
start_on_file "$work/notes.cpb"

# The fields' places inside the window, as laid out below the menu bar and
# the toolbar: the middle of field N, and of the memo's line N.
read -r left top _ _ < <(window_box "$window")
field_y() { echo $((top + 100 + 24 * ($1 - 1))); }
memo_line_y() { echo $((top + 197 + 13 * ($1 - 1))); }
at_x() { echo $((left + $1)); }

size() { "$work/app/jotbin" --print "$1" | wc -c; }
sizes() { echo "$(size 1) $(size 3) $(size 5)"; }

# A press on the selection, a few small moves past the drag distance, the
# way to the target in steps and the release there, as a hand moves.
drag() {
    local x1=$1 y1=$2 x2=$3 y2=$4 i
    xdotool mousemove "$x1" "$y1"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    for i in 2 4 6 8 10 14 20; do
        xdotool mousemove $((x1 + i)) "$y1"
        sleep 0.05
    done
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x1 + 20 + (x2 - x1 - 20) * i / 8)) $((y1 + (y2 - y1) * i / 8))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
}

# The refusal's message, closed as a user closes it.
refusal_told() {
    wait_for '[[ -n $(visible "^Jotbin$") ]]' || fail "$1: no message told of the refused drop"
    import -window root "$shots/drags-$2.png"
    xdotool windowactivate --sync "$(visible "^Jotbin$")" key Return
    wait_for '[[ -z $(visible "^Jotbin$") ]]' || fail "$1: the message did not close"
    xdotool windowactivate --sync "$window"
}

memo_before=$(size 5)
[[ $(sizes) == "20000 0 $memo_before" ]] || fail "the fields did not open as written: $(sizes)"

# Taken: the memo's short last line onto the empty field 3 is moved there.
xdotool mousemove "$(at_x 150)" "$(memo_line_y 3)" click 1
xdotool key End shift+Home
sleep 0.3
drag "$(at_x 95)" "$(memo_line_y 3)" "$(at_x 150)" "$(field_y 3)"
wait_for '[[ $(size 3) == 5 ]]' || fail "a short line dragged onto field 3 was not taken: $(sizes)"
[[ $(size 5) == $((memo_before - 5)) ]] || fail "the moved line stayed in the memo: $(sizes)"
memo_before=$(size 5)

# Refused: the whole memo onto field 1, far past its length.
before=$(sizes)
xdotool mousemove "$(at_x 150)" "$(memo_line_y 1)" click 1
xdotool key ctrl+a
sleep 0.3
drag "$(at_x 150)" "$(memo_line_y 1)" "$(at_x 150)" "$(field_y 1)"
refusal_told "the memo onto field 1" memo-to-line
[[ $(sizes) == "$before" ]] || fail "a refused drop onto field 1 changed the fields: $before, then $(sizes)"

# Refused: the memo's second line moved into its first, which would pass a
# line's length; the move would take the line out first.
xdotool mousemove "$(at_x 150)" "$(memo_line_y 2)" click 1
xdotool key Home shift+End
sleep 0.3
drag "$(at_x 150)" "$(memo_line_y 2)" "$(at_x 150)" "$(memo_line_y 1)"
refusal_told "the memo's line into another" within-memo
[[ $(sizes) == "$before" ]] || fail "a refused move within the memo changed it: $before, then $(sizes)"
"$work/app/jotbin" --print 5 | grep -qx "$(long d)" || fail "the memo's second line is not whole"

kill -0 "$pid" || fail "Jotbin ended"
xdotool key F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end Jotbin"
pid=
echo "PASS: drags"
