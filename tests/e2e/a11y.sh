#!/usr/bin/env bash
# Jotbin as a screen reader meets it, through the desktop's accessibility bus
# (at-spi2-core) in a session bus of the test's own: the main window's
# fields and buttons are there with their roles and names, and Tab, sent to
# the window as a user presses it, takes the focus from field to field in
# the page's order, also after a trip to the tray.
# Usage: a11y.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=a11y
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

start_work
fresh_programs "$programs" jotbin
bus_pid=
launcher=
stop_bus() {
    if [[ -n $launcher ]]; then kill "$launcher" 2>/dev/null || true; fi
    if [[ -n $bus_pid ]]; then kill "$bus_pid" 2>/dev/null || true; fi
}
trap 'stop_bus; end_work' EXIT

# A session bus, and the accessibility bus switched on before Jotbin starts:
# Qt looks once.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
bus_pid=$(head -n 1 "$work/bus.pid")
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
wait_for 'busctl --user status org.a11y.Bus >/dev/null 2>&1' || fail "the accessibility bus did not start"
busctl --user set-property org.a11y.Bus /org/a11y/bus org.a11y.Status IsEnabled b true
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_on_empty_file

tree() { timeout 30 /usr/bin/python3 "$here/a11y_tree.py" "$@"; }
wait_for 'tree >"$work/tree" 2>/dev/null && grep -q "Field 5" "$work/tree"' 100 ||
    fail "the accessibility bus shows no Jotbin fields: $(cat "$work/tree" 2>/dev/null)"
for expected in $'frame\tJotbin - empty.cpb' $'text\tField 1' $'text\tField 2' $'text\tField 3' \
    $'text\tField 4' $'text\tField 5' $'push button\tOpen' $'push button\tSave' \
    $'push button\tToggle Between Favorites and Paste Mode' $'push button\tUp One Level'; do
    grep -qxF "$expected" "$work/tree" ||
        fail "a screen reader finds no '${expected//$'\t'/: }' in: $(tr '\t\n' ': ' <"$work/tree")"
done

# Tab as a user presses it, field after field, round to the one it started
# from: tab_round WHEN FIRST_FIELD.
tab_round() {
    local seen=()
    for _ in 1 2 3 4 5 6; do
        wait_for '[[ -n $(tree --focused) ]]' 30 || fail "a screen reader finds no control with the focus"
        seen+=("$(tree --focused)")
        xdotool key Tab
        sleep 0.2
    done
    local got expected="" n
    got=$(printf '%s|' "${seen[@]}")
    for n in 0 1 2 3 4 5; do expected+="Field $((($2 - 1 + n) % 5 + 1))|"; done
    [[ $got == "$expected" ]] || fail "$1: Tab went $got, not $expected"
}
activate "$window"
# Field 1 has the focus at the start.
tab_round "at the start" 1
import -window root "$shots/a11y.png"
# To the tray and back: the focus is where it was (field 2, after the round
# of Tabs), a screen reader hears of it, and Tab goes on from there.
"$work/app/jotbin" --toggle
wait_for '[[ -z $(visible "^Jotbin - empty.cpb") ]]' || fail "--toggle did not hide the window"
"$work/app/jotbin" --toggle
wait_for '[[ -n $(visible "^Jotbin - empty.cpb") ]]' || fail "--toggle did not show the window"
activate "$(visible "^Jotbin - empty.cpb")"
tab_round "after a trip to the tray" 2

activate "$(visible "^Jotbin - empty.cpb")" F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end Jotbin"
pid=
echo "PASS: a11y"
