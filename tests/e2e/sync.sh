#!/usr/bin/env bash
# Two Jotbins as on two computers, each with a home and data of its own, and
# one clipboard folder kept in step between them by two real Syncthing
# instances on this machine. A's saved edit reaches B, whose window shows it
# at once, and B's own edit, saved, keeps it. B's typing is never written
# over by A's next change (B is asked, and keeps it), nor A's change by B's
# save (asked again, and cancelled). When both save at once, the conflict
# copy Syncthing makes is told.
# Usage: sync.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=sync
here=$(dirname "$0")
# shellcheck source=../e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=../e2e/sync_lib.sh
source "$here/sync_lib.sh"

work=$(mktemp -d)
pids=()
cleanup() {
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null || true
        wait "${pids[@]}" 2>/dev/null || true
    fi
    sync_stop
    rm -rf "$work"
}
trap cleanup EXIT

for side in a b; do
    mkdir -p "$work/$side/app" "$work/$side/home" "$work/$side/run" "$work/$side/clips"
    chmod 700 "$work/$side/run"
    cp "$programs/jotbin" "$work/$side/app/"
    for extra in HELP Bmps; do
        if [[ -d $programs/$extra ]]; then cp -r "$programs/$extra" "$work/$side/app/"; fi
    done
done
sync_start "$work" "$work/a/clips" "$work/b/clips"
printf 'one\r\ntwo\r\nthree\r\nfour\r\nmemo\r\n' >"$work/a/clips/team.cpb"
sync_wait 60 || fail "the clipboard file did not reach B"

# A command of side a or b, in that side's environment.
as_side() { (exec_as_side "$@"); }
# The same in place of the calling shell: started in a subshell with &, its
# process number is the program's.
exec_as_side() {
    local side=$1
    shift
    exec env HOME="$work/$side/home" XDG_RUNTIME_DIR="$work/$side/run" \
        XDG_CONFIG_HOME="$work/$side/home/.config" XDG_DATA_HOME="$work/$side/home/.local/share" \
        XDG_CACHE_HOME="$work/$side/home/.cache" "$@"
}
declare -A pid_of
start_side() {
    local side=$1 x=$2
    printf '%s\r\n100\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$x" "$work/$side/clips/team.cpb" \
        >"$work/$side/app/Options.ini"
    # Its own process number: the subshell becomes the program.
    (exec_as_side "$side" "$work/$side/app/jotbin") >"$work/$side.log" 2>&1 &
    pid_of[$side]=$!
    pids+=($!)
    wait_for '[[ -n $(window_of "$side") ]]' || fail "Jotbin $side did not show its window"
}
# The first shown window of that side's Jotbin whose title matches: told by
# the process that made it (xdotool's own --pid does not narrow a search by
# name).
window_of_side() {
    local w
    for w in $(xdotool search --onlyvisible --name "$2" 2>/dev/null); do
        if [[ $(xdotool getwindowpid "$w" 2>/dev/null) == "${pid_of[$1]}" ]]; then
            echo "$w"
            return
        fi
    done
}
window_of() { window_of_side "$1" '^Jotbin - '; }
# A message or question of that side, titled as the program is.
message_of() { window_of_side "$1" '^Jotbin$'; }
field() { as_side "$1" timeout 10 "$work/$1/app/jotbin" --print "$2"; }
# Types over the field that has the keys.
type_over() {
    activate "$(window_of "$1")" ctrl+a
    xdotool type --delay 20 "$2"
}
# The Save As dialog of that side.
save_dialog_of() { window_of_side "$1" '^Save As$'; }
# Save As, over the clipboard file; the dialog's questions are the caller's.
ask_save() {
    local side=$1
    activate "$(window_of "$side")" ctrl+s
    wait_for '[[ -n $(save_dialog_of "$side") ]]' || fail "$side: Save As did not open"
    activate "$(save_dialog_of "$side")" ctrl+a
    xdotool type --delay 10 "$work/$side/clips/team.cpb"
    import -window root "$shots/sync-save-$side.png"
    xdotool key Return
}
save_side() {
    local side=$1
    ask_save "$side"
    wait_for '[[ -z $(save_dialog_of "$side") ]]' || fail "$side: Save As did not close"
}
no_message_for() {
    for _ in $(seq "$2"); do
        [[ -z $(message_of "$1") ]] || return 1
        sleep 0.1
    done
}

start_side a 100
start_side b 600
# A's keys to field 3, B's to field 4.
activate "$(window_of a)" Tab Tab
activate "$(window_of b)" Tab Tab Tab

# A saves a change to field 3: B, with nothing typed, shows it at once.
type_over a "three from A"
save_side a
grep -q "three from A" "$work/a/clips/team.cpb" || fail "A's save did not write its edit"
sync_wait || fail "A's save did not reach B"
wait_for '[[ $(field b 3) == "three from A" ]]' 50 || fail "B shows '$(field b 3)' in field 3 after A's save"
no_message_for b 5 || fail "B asked about a change it had no typing for"

# B saves its edit of field 4: A's edit stays in the file on both sides.
type_over b "four from B"
save_side b
no_message_for b 10 || fail "B asked before saving over what it had seen"
sync_wait || fail "B's save did not reach A"
for side in a b; do
    cmp -s <(printf 'one\r\ntwo\r\nthree from A\r\nfour from B\r\nmemo\r\n') "$work/$side/clips/team.cpb" ||
        fail "$side's file holds: $(od -c "$work/$side/clips/team.cpb" | head)"
done
wait_for '[[ $(field a 4) == "four from B" ]]' 50 || fail "A shows '$(field a 4)' in field 4 after B's save"

# B types and does not save; A saves again. B is asked, keeps its typing,
# and its save asks before it writes over A's change: cancelled.
type_over b "four, typed by B"
type_over a "three again"
save_side a
sync_wait || fail "A's second save did not reach B"
wait_for '[[ -n $(message_of b) ]]' 50 || fail "B was not asked about the change under its typing"
import -window root "$shots/sync-asked.png"
activate "$(message_of b)" Escape
wait_for '[[ -z $(message_of b) ]]' || fail "B's question did not close"
[[ $(field b 4) == "four, typed by B" ]] || fail "B's typing was lost: '$(field b 4)'"
[[ $(field b 3) == "three from A" ]] || fail "B took A's version though it kept its typing"
ask_save b
wait_for '[[ -n $(message_of b) ]]' 50 || fail "B's save over A's change did not ask first"
import -window root "$shots/sync-save-asked.png"
activate "$(message_of b)" Escape
wait_for '[[ -z $(message_of b) ]]' || fail "B's save question did not close"
grep -q "three again" "$work/b/clips/team.cpb" || fail "B's cancelled save wrote over A's change"
sync_wait || true
grep -q "three again" "$work/a/clips/team.cpb" || fail "A's change was lost on A's side"

# B leaves (its typing kept for its next start); both sides write the file at
# once: Syncthing keeps one and sets the other aside, which A tells of.
activate "$(window_of b)" F12
wait_for '! kill -0 ${pid_of[b]} 2>/dev/null' || fail "F12 did not end Jotbin b"
sync_conflict team.cpb $'one\r\nfrom A at once\r\n\r\n\r\n' $'one\r\nfrom B at once\r\n\r\n\r\n' ||
    fail "Syncthing made no conflict copy"
wait_for '[[ -n $(message_of a) ]]' 100 || fail "A did not tell of the conflict copy beside its file"
import -window root "$shots/sync-conflict-told.png"
activate "$(message_of a)" Return
wait_for '[[ -z $(message_of a) ]]' || fail "A's message did not close"
no_message_for a 20 || fail "A told of the conflict copy twice"
activate "$(window_of a)" F12
wait_for '! kill -0 ${pid_of[a]} 2>/dev/null' || fail "F12 did not end Jotbin a"
echo "PASS: two Jotbins through Syncthing"
