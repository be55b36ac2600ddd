#!/usr/bin/env bash
# Pastes from owners of the clipboard that a program cannot rely on, with
# Ctrl+V as a person presses it, into the memo and into a single-line field:
# an owner that answers one request and leaves (xclip -l 1), one slow to
# answer, one too slow, one that changes its offer as it hands the text out,
# ten times each, and ten million characters while both cores are busy,
# three times each. Jotbin lives on, and the field holds the text, or is
# unchanged and a message says why.
# Usage: pastes.sh PROGRAM_FOLDER SHOTS_FOLDER CLIPBOARD_OWNER
set -euo pipefail
programs=$1
shots=$2
clipowner=$3
mkdir -p "$shots"
name=pastes
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work
fresh_programs "$programs" jotbin
busy=()
stop_busy() {
    if ((${#busy[@]})); then kill "${busy[@]}" 2>/dev/null || true; fi
    busy=()
}
trap 'stop_busy; end_work' EXIT

start_on_empty_file
read -r left top _ _ < <(window_box "$window")

size() { "$work/app/jotbin" --print "$1" | wc -c; }
alive() { kill -0 "$pid" 2>/dev/null || fail "Jotbin ended: $1"; }
# The field's middle: field 1, or the memo's first line.
click_field() {
    if [[ $1 == 1 ]]; then
        xdotool mousemove $((left + 200)) $((top + 100)) click 1
    else
        xdotool mousemove $((left + 200)) $((top + 197)) click 1
    fi
    xdotool key ctrl+End
}

# An owner that hands its text out once and leaves.
for field in 1 5; do
    for round in $(seq 10); do
        before=$(size "$field")
        text="once $round"
        echo -n "$text" | xclip -selection clipboard -l 1 >/dev/null 2>&1 &
        owner=$!
        # xclip takes the clipboard once it has gone to the background.
        wait_for '[[ -n $(pgrep -P "$owner" xclip; pgrep -x xclip) ]]' 20 || true
        sleep 0.3
        click_field "$field"
        xdotool key ctrl+v
        sleep 0.5
        alive "a paste into field $field from an owner that answers once, round $round"
        kill "$owner" 2>/dev/null || true
        after=$(size "$field")
        [[ $after == $((before + ${#text})) ]] ||
            fail "field $field went from $before to $after bytes, pasting '$text' (round $round)"
    done
done
import -window root "$shots/pastes-once.png"

# Owners that answer late, too late (Qt waits five seconds), or change what
# they offer as they hand the text out.
close_message() {
    activate "$(visible "^Jotbin$")" Return
    wait_for '[[ -z $(visible "^Jotbin$") ]]' || fail "the message did not close"
    activate "$window"
}
for field in 1 5; do
    # Clicked once: a click soon after another is a double click, which
    # selects the word the next paste would replace.
    sleep 0.5
    click_field "$field"
    for round in $(seq 10); do
        for kind in slow late changing; do
            before=$(size "$field")
            case $kind in
            slow) offer=(slow 1000 "slow $round") ;;
            late) offer=(slow 8000 "late $round") ;;
            changing) offer=(changing "first $round" "second $round") ;;
            esac
            "$clipowner" "${offer[@]}" >"$work/owner.out" 2>&1 &
            owner=$!
            wait_for 'grep -q ready "$work/owner.out"' || fail "the $kind owner did not start"
            xdotool key ctrl+End ctrl+v
            case $kind in
            late)
                wait_for '[[ -n $(visible "^Jotbin$") ]]' 150 ||
                    fail "no message told of a paste into field $field that never came (round $round)"
                # Its answer would come during the next paste, and Qt take
                # it for that one's.
                kill "$owner"
                alive "a paste into field $field from an owner too slow to answer, round $round"
                close_message
                [[ $(size "$field") == "$before" ]] ||
                    fail "a paste that never came changed field $field (round $round)"
                ;;
            *)
                text="$kind $round"
                [[ $kind == changing ]] && text="first $round"
                wait_for '[[ $(size "$field") == $((before + ${#text})) ]]' 100 ||
                    fail "field $field went from $before to $(size "$field") bytes, pasting '$text' from the $kind owner (round $round)"
                alive "a paste into field $field from the $kind owner, round $round"
                [[ -z $(visible "^Jotbin$") ]] || fail "a message came up for a paste that was taken"
                ;;
            esac
            kill "$owner" 2>/dev/null || true
            wait "$owner" 2>/dev/null || true
        done
    done
done

# Ten million characters, more than either field takes, with both cores busy:
# refused with a message, the field as it was.
head -c 10000000 /dev/zero | tr '\0' x >"$work/big"
xclip -selection clipboard -i "$work/big" >/dev/null 2>&1
for _ in 1 2; do
    sh -c 'while :; do :; done' &
    busy+=($!)
done
for field in 1 5; do
    for round in 1 2 3; do
        before=$(size "$field")
        click_field "$field"
        xdotool key ctrl+v
        wait_for '[[ -n $(visible "^Jotbin$") ]]' 300 ||
            fail "no message told of the refused paste into field $field (round $round)"
        alive "a paste of ten million characters into field $field, round $round"
        close_message
        [[ $(size "$field") == "$before" ]] || fail "a refused paste changed field $field"
    done
done
stop_busy

xdotool key F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end Jotbin"
pid=
echo "PASS: pastes"
