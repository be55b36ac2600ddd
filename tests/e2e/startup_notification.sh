#!/usr/bin/env bash
# A launcher's startup notification, as the desktop entry asks for one, is
# completed however the start ends: the first start's window shown, a later
# start's --show of a window already shown or in the tray, a --toggle that
# sends it to the tray. A launcher shows a start it never hears the end of as
# busy until it gives up.
# Usage: startup_notification.sh PROGRAM_FOLDER SHOTS_FOLDER STARTUPWATCH
set -euo pipefail
programs=$1
shots=$2
watch=$3
mkdir -p "$shots"
name=startup-notification
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work
fresh_programs "$programs" jotbin
program=$work/app/jotbin
title='^Jotbin'
printf 'first\r\n\r\n\r\n\r\n' >"$work/notes.cpb"

"$watch" >"$work/told" 2>&1 &
watcher=$!
trap 'kill "$watcher" 2>/dev/null || true; end_work' EXIT
wait_for 'grep -q "^ready$" "$work/told"' || fail "the watcher does not listen: $(cat "$work/told")"

# The launcher hears that the start with the id given ended.
completed() {
    wait_for "grep -qxF 'remove: ID=$1' '$work/told'" ||
        fail "the start $1 was never completed; the launcher heard: $(cat "$work/told")"
}
hidden() { [[ -z $(visible "$title") ]]; }

printf '100\r\n100\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$work/notes.cpb" >"$work/app/Options.ini"
DESKTOP_STARTUP_ID=first-start_TIME0 "$program" >"$work/jotbin.log" 2>&1 &
pid=$!
wait_for '[[ -n $(visible "$title") ]]' || fail "the main window did not appear"
completed first-start_TIME0

for round in 1 2; do
    DESKTOP_STARTUP_ID="shown-$round"_TIME0 timeout 10 "$program" --show ||
        fail "--show of the shown window failed"
    completed "shown-$round"_TIME0
    DESKTOP_STARTUP_ID="to-tray-$round"_TIME0 timeout 10 "$program" --toggle || fail "--toggle failed"
    wait_for hidden || fail "--toggle did not send the window to the tray"
    completed "to-tray-$round"_TIME0
    DESKTOP_STARTUP_ID="from-tray-$round"_TIME0 timeout 10 "$program" --show ||
        fail "--show from the tray failed"
    wait_for '[[ -n $(visible "$title") ]]' || fail "--show did not bring the window back"
    completed "from-tray-$round"_TIME0
done
# An id with a quote and a backslash goes out quoted, as the protocol writes
# it.
DESKTOP_STARTUP_ID='odd"id\_TIME0' timeout 10 "$program" --show || fail "--show failed"
completed '"odd\"id\\_TIME0"'
# Each start is completed once: Qt's own completion is not repeated.
repeated=$(grep -v '^ready$' "$work/told" | sort | uniq -d)
[[ -z $repeated ]] || fail "completed more than once: $repeated"

kill -TERM "$pid"
wait_for '! kill -0 $pid 2>/dev/null' || fail "SIGTERM did not end the program"
pid=
echo "PASS: startup notification"
