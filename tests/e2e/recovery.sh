#!/usr/bin/env bash
# Typing survives what ends Jotbin: F12, SIGTERM (a logout or systemctl) and a
# kill after the typing paused. Each start brings back everything typed
# before, the caption marks it, and the clipboard file on disk is never
# touched without a Save. A start while Jotbin ends with a big memo waits
# for it to go, and runs.
# Usage: recovery.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=recovery
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
pid=
cleanup() {
    chattr -i "$work/app" "$work/shelf" "$work/shelf/shelf.cpb" 2>/dev/null || true
    if [[ -n $pid ]]; then
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fresh_programs "$programs" jotbin

notes=$work/notes.cpb
printf 'first\r\nsecond\r\n\r\n\r\nmemo\r\n' >"$notes"
cp "$notes" "$work/notes.orig"
printf '200\r\n150\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$notes" >"$work/app/Options.ini"

start() {
    "$work/app/jotbin" >>"$work/jotbin.log" 2>&1 &
    pid=$!
    wait_for '[[ -n $(visible "^Jotbin - notes.cpb") ]]' || fail "the main window did not appear"
    window=$(visible "^Jotbin - notes.cpb")
    xdotool windowactivate --sync "$window"
}

# The whole second field, copied as a user would: Tab to it, Ctrl+C.
second_field() {
    set_clipboard none
    xdotool key --window "$window" Tab
    xdotool key ctrl+c
    sleep 0.3
    xclip -o -selection clipboard
    xdotool key shift+Tab
}

# Types at the end of the second field.
type_more() {
    xdotool key Tab End
    xdotool type --delay 20 "$1"
    xdotool key shift+Tab
}

ended() { wait_for '! kill -0 $pid 2>/dev/null'; }

start
[[ $(second_field) == second ]] || fail "the file opened last was not shown"
expected=second
for ending in F12 TERM KILL F12 TERM; do
    expected="$expected $ending"
    type_more " $ending"
    case $ending in
    F12) xdotool key F12 ;;
    TERM)
        # Saved as a logout saves: Options.ini comes back.
        rm "$work/app/Options.ini"
        kill -TERM "$pid"
        ;;
    KILL)
        sleep 3 # the typing has paused
        kill -KILL "$pid"
        ;;
    esac
    ended || fail "the program did not end on $ending"
    wait "$pid" 2>/dev/null || [[ $ending == KILL ]] || fail "the program ended badly on $ending"
    pid=
    [[ $(grep -c $'\r$' "$work/app/Options.ini") -eq 9 ]] || fail "Options.ini was not saved on $ending"
    grep -q "notes.cpb" "$work/app/Options.ini" || fail "Options.ini lost the file opened last on $ending"
    cmp -s "$notes" "$work/notes.orig" || fail "the clipboard file changed without a Save ($ending)"

    start
    [[ -n $(visible '^Jotbin - notes.cpb \*$') ]] || fail "the caption does not mark the recovery after $ending"
    got=$(second_field)
    [[ $got == "$expected" ]] || fail "after $ending the field holds '$got', not '$expected'"
done
import -window root "$shots/recovery-back.png"
xdotool key F12
ended || fail "F12 did not end the program"
pid=

# Whether two windows overlap on the screen.
overlap() {
    local a b
    read -r -a a <<<"$(window_box "$1")"
    read -r -a b <<<"$(window_box "$2")"
    ((a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3]))
}
# Boxes of ours beside the main window: titled with the program's name.
boxes() { xdotool search --onlyvisible --name '^Jotbin$' 2>/dev/null | wc -l; }

# A recovery file cut short is kept aside, said so, and the file opened last shows.
recovery=$work/app/Recovery.jotbin
truncate -s -3 "$recovery"
cp "$recovery" "$work/damaged"
start
wait_for '(($(boxes) == 1))' || fail "nothing said the recovery file was damaged"
import -window root "$shots/recovery-damaged.png"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Jotbin$')"
xdotool key Return
wait_for '(($(boxes) == 0))' || fail "the box on the damaged recovery did not close"
[[ ! -e $recovery ]] || fail "the damaged recovery file is still in its place"
cmp -s "$recovery.damaged" "$work/damaged" || fail "the damaged recovery file was not kept aside whole"
xdotool windowactivate --sync "$window"
[[ $(second_field) == second ]] || fail "with a damaged recovery the file opened last did not show"

# The data folder stops taking files while the user types: said once, beside
# the window, which keeps the keyboard; an exit that cannot keep the typing
# says so too.
if chattr +i "$work/app" 2>/dev/null; then
    for round in 1 2 3; do
        type_more " $round"
        sleep 2.5 # the typing has paused
        wait_for '(($(boxes) == 1))' || fail "a recovery that could not be written was told $(boxes) times"
        [[ $(xdotool getactivewindow) == "$window" ]] || fail "the notice took the keyboard from the window"
        overlap "$window" "$(xdotool search --onlyvisible --name '^Jotbin$')" &&
            fail "the notice covers the window"
    done
    import -window root "$shots/recovery-unwritable.png"
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Jotbin$')"
    xdotool key Return
    wait_for '(($(boxes) == 0))' || fail "the notice did not close"
    xdotool windowactivate --sync "$window"
    xdotool key F12
    wait_for '(($(boxes) == 1))' || fail "the exit did not say the typing is lost"
    xdotool key Return
    ended || fail "the program did not end after saying the typing is lost"
    pid=
    chattr -i "$work/app"
else
    echo "no immutable flag here: the unwritable data folder is not tried"
    xdotool key F12
    ended || fail "F12 did not end the program"
    pid=
fi
# Saving to a file the user may write, in a folder that takes no new file:
# written in place, over and over. With the file itself unwritable too, the
# message names the folder.
save_as() {
    xdotool windowactivate --sync "$window"
    xdotool key ctrl+s
    wait_for '[[ -n $(visible "^Save As$") ]]' || fail "Ctrl+S did not open the Save As dialog"
    xdotool windowactivate --sync "$(visible "^Save As$")"
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
    xdotool key Return
    wait_for '[[ -z $(visible "^Save As$") ]]' || fail "the Save As dialog did not close"
}
mkdir "$work/shelf"
printf 'old\r\n\r\n\r\n\r\n' >"$work/shelf/shelf.cpb"
if chattr +i "$work/shelf" 2>/dev/null; then
    start
    for round in 1 2 3; do
        type_more " shelved $round"
        save_as "$work/shelf/shelf.cpb"
        wait_for 'grep -q "shelved $round" "$work/shelf/shelf.cpb"' ||
            fail "save $round into a folder that takes no new file did not write the file"
        (($(boxes) == 0)) || fail "save $round into a folder that takes no new file said something"
    done
    [[ -z $(ls "$work/app" | grep '^Before saving') ]] || fail "the copy of the old content was left behind"
    chattr +i "$work/shelf/shelf.cpb"
    cp "$work/shelf/shelf.cpb" "$work/shelf.before"
    type_more " refused"
    save_as "$work/shelf/shelf.cpb"
    wait_for '(($(boxes) == 1))' || fail "a save nothing could take said nothing"
    import -window root "$shots/recovery-save-refused.png"
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Jotbin$')"
    xdotool key Return
    cmp -s "$work/shelf/shelf.cpb" "$work/shelf.before" || fail "the refused save changed the file"
    chattr -i "$work/shelf/shelf.cpb" "$work/shelf"
    xdotool windowactivate --sync "$window"
    xdotool key F12
    wait_for '(($(boxes) == 0))' || true
    ended || fail "F12 did not end the program"
    pid=
else
    echo "no immutable flag here: the save into a folder that takes no new file is not tried"
fi

# A start while a Jotbin that holds a memo of 64 Mi characters ends, 0.2 s
# after SIGTERM or F12, while that one saves the memo and lets it go: the
# start waits for it to be gone and runs itself, with the typing kept. Each
# round's start is the Jotbin that ends in the next.
rm -f "$work/app/Recovery.jotbin" "$work/app/Recovery.jotbin.damaged"
big=$work/big.cpb
line=$(head -c 32767 /dev/zero | tr '\0' x)
{
    printf 'one\r\ntwo\r\n\r\n\r\n'
    for _ in $(seq 2048); do printf '%s\r\n' "$line"; done
} >"$big"
printf '200\r\n150\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$big" >"$work/app/Options.ini"
memo_bytes=$((2048 * 32768))
print_field() { timeout 20 "$work/app/jotbin" --print "$1" 2>>"$work/jotbin.log"; }
# The Jotbin started last runs, listens, and holds the memo whole and the
# second field as given.
holds() {
    kill -0 "$pid" 2>/dev/null && compgen -G "$XDG_RUNTIME_DIR/jotbin-*.socket" >/dev/null &&
        [[ $(print_field 2) == "$1" ]] && (($(print_field 5 | wc -c) == memo_bytes))
}
"$work/app/jotbin" >>"$work/jotbin.log" 2>&1 &
pid=$!
expected=two
wait_for 'holds "$expected"' 300 || fail "Jotbin did not start with the big memo"
round=0
for ending in TERM TERM TERM TERM TERM F12; do
    round=$((round + 1))
    xdotool windowactivate --sync "$(visible '^Jotbin - big.cpb')"
    expected="$expected $round"
    type_more " $round"
    wait_for '[[ $(print_field 2) == "$expected" ]]' || fail "round $round: the typing did not reach the field"
    if [[ $ending == TERM ]]; then
        kill -TERM "$pid"
    else
        xdotool key F12
    fi
    sleep 0.2
    "$work/app/jotbin" >>"$work/jotbin.log" 2>&1 &
    later=$!
    wait "$pid" || fail "round $round: the Jotbin with the big memo ended badly on $ending"
    pid=$later
    wait_for 'holds "$expected" || ! kill -0 $pid 2>/dev/null' 300
    if ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        pid=
        fail "round $round: the start while Jotbin ended on $ending exited with status $status, and none runs"
    fi
    holds "$expected" || fail "round $round: the Jotbin started while the other ended on $ending does not hold the typing and the memo"
done
xdotool windowactivate --sync "$(visible '^Jotbin - big.cpb')"
xdotool key F12
ended || fail "F12 did not end the program with the big memo"
wait "$pid" || fail "the program with the big memo ended badly on F12"
pid=
echo "PASS: recovery"
