#!/usr/bin/env bash
# Clipboard files that other programs share, against the real program in an
# X session with a tray. `jotbin FILE` starts with the file, and opens it in
# the running Jotbin as Open does: from another folder, with typing kept in
# a file of its own, and an unreadable file refused with Open's message. A
# file a sync engine renames over the open one, or another program writes in
# place, is taken at once with the window shown or in the tray; with typing
# in the fields the user is asked, and the typing stays.
# Usage: shared_files.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=shared-files
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work
fresh_programs "$programs" jotbin
program=$work/app/jotbin
title='^Jotbin - '
mkdir -p "$work/team folder"
team="$work/team folder/team notes.cpb"
printf 'one\r\ntwo\r\nthree\r\n\r\nmemo\r\n' >"$team"
printf 'other 1\r\n\r\n\r\n\r\n' >"$work/other.cpb"
printf '100\r\n100\r\n340\r\n483\r\n\r\n\r\n\r\n\r\nFALSE\r\n' >"$work/app/Options.ini"

caption_is() { [[ -n $(visible "^Jotbin - $1\$") ]]; }
field() { timeout 10 "$program" --print "$1"; }
# Another program's write: a new file renamed over the file, as sync engines
# write, or the file written where it is.
write_as_other() {
    local how=$1 text=$2
    if [[ $how == renamed ]]; then
        printf '%b' "$text" >"$team.syncing"
        mv -f "$team.syncing" "$team"
    else
        printf '%b' "$text" >"$team"
    fi
}
# Closes the message or question over the window with the key given.
answer_message() {
    wait_for '[[ -n $(visible "^Jotbin$") ]]' || fail "$2: no message came"
    import -window root "$shots/$name-$3.png"
    xdotool windowactivate --sync "$(visible "^Jotbin$")" key "$1"
    wait_for '[[ -z $(visible "^Jotbin$") ]]' || fail "$2: the message did not close"
}

# None running: the program starts with the file, given from its folder by
# a relative name, as a file manager or a terminal gives it.
(cd "$work/team folder" && exec "$program" "team notes.cpb") >"$work/jotbin.log" 2>&1 &
pid=$!
wait_for 'caption_is "team notes.cpb"' || fail "jotbin FILE with none running did not show the file"
[[ $(field 3) == three ]] || fail "jotbin FILE shows '$(field 3)' in field 3"
import -window root "$shots/$name-cold.png"

# Changed on disk with no typing: taken at once, shown and in the tray.
round=0
for state in shown hidden; do
    for how in renamed inplace; do
        round=$((round + 1))
        if [[ $state == hidden && -n $(visible "$title") ]]; then
            activate "$(visible "$title")" alt+F4
            wait_for '[[ -z $(visible "$title") ]]' || fail "the window did not go to the tray"
        fi
        write_as_other "$how" "one\r\ntwo\r\nthree from A $round\r\n\r\nmemo\r\n"
        wait_for '[[ $(field 3) == "three from A $round" ]]' 50 ||
            fail "$state, $how: field 3 is '$(field 3)' after the change on disk"
    done
done
[[ -z $(visible "$title") ]] || fail "a change on disk brought the window out of the tray"
timeout 10 "$program" --show || fail "--show failed"
wait_for '[[ -n $(visible "$title") ]]' || fail "--show did not show the window"
window=$(visible "$title")

# Typing in the fields, then the file renamed over: asked, the typing stays.
activate "$window" ctrl+a
xdotool type --delay 20 "typed by B"
wait_for '[[ $(field 1) == "typed by B" ]]' || fail "the typing did not reach field 1"
write_as_other renamed 'one\r\ntwo\r\nthree from A again\r\n\r\nmemo\r\n'
answer_message Escape "a change under typing" asked
[[ $(field 1) == "typed by B" ]] || fail "the typing was lost to a change on disk: '$(field 1)'"
[[ $(field 3) == "three from A 4" ]] || fail "kept typing, yet field 3 is '$(field 3)'"

# Running: another file opened through the channel, the typing kept first.
status=0
timeout 15 "$program" "$work/other.cpb" 2>"$work/said" || status=$?
((status == 0)) || fail "jotbin FILE against the running Jotbin ended with $status: $(cat "$work/said")"
answer_message Return "the typing kept before another file" kept
wait_for 'caption_is other.cpb' || fail "jotbin FILE did not open the file in the running Jotbin"
[[ $(field 1) == "other 1" ]] || fail "the running Jotbin shows '$(field 1)' after jotbin FILE"
grep -rlq "typed by B" "$work/app/ClipBoards" || fail "the typing was not kept in a file of its own"
[[ $(pgrep -c -f "^$program") == 1 ]] || fail "jotbin FILE started a second Jotbin"

# A file that cannot be read: refused, told as Open tells it.
status=0
timeout 15 "$program" "$work/missing.cpb" 2>"$work/said" || status=$?
((status == 1)) || fail "jotbin MISSING ended with $status, not 1"
grep -q "could not open" "$work/said" || fail "jotbin MISSING said: $(cat "$work/said")"
answer_message Return "an unreadable file" refused
caption_is other.cpb || fail "a refused file changed the window"

activate "$(visible "$title")" F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end the program"
pid=
echo "PASS: shared files"
