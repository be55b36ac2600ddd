#!/usr/bin/env bash
# Start-at-login there and back, like a person, in temporary XDG folders,
# with a portable program in a folder of its own and a fixed data folder and
# a program copy that an earlier version left: tick start-at-login with no
# folder typed, confirm, and find an entry that runs this very program;
# after a trip to the tray the dialog still shows the tick; the desktop's
# launcher starting the entry brings the running window forward; untick,
# confirm, read the message, leave: the remover removes the entry and the old
# copy, and the program's own Options.ini says start-at-login is off. Ticked
# and unticked again, a SIGTERM (a logout) removes the entry without Unjot.
# Usage: startup_round_trip.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=round-trip
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
pids=()
cleanup() {
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fresh_programs "$programs" jotbin unjot
startup=$XDG_CONFIG_HOME/autostart
fixed=$XDG_DATA_HOME/Jotbin2
# Left by an earlier version: a fixed data folder and a program copy.
mkdir -p "$fixed" "$startup"
printf '0\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\nTRUE\r\n' >"$fixed/Options.ini"
cp "$fixed/Options.ini" "$work/fixed.orig"
cp "$programs/jotbin" "$startup/jotbin"

"$work/app/jotbin" >"$work/jotbin.log" 2>&1 &
pids+=($!)
main='^Jotbin / Launch Favorites$'
wait_for '[[ -n $(visible "$main") ]]' || fail "the main window did not appear"
xdotool windowactivate --sync "$(visible "$main")"

# In the settings: bold, folder, start-at-login: switch; clipboard folder,
# OK: press.
toggle_start_at_login() {
    open_settings
    import -window root "$shots/settings-$1.png"
    xdotool key Tab Tab space Tab Tab space
}
confirm_remove_message() {
    wait_for '[[ -n $(visible "^Jotbin$") ]]' || fail "no message about removing Jotbin from start-up"
    import -window root "$shots/settings-remove-message.png"
    xdotool windowactivate --sync "$(visible "^Jotbin$")"
    xdotool key Return
    wait_for '[[ -z $(visible "^Set Stock Quote Options$") ]]' || fail "OK did not close the dialog"
}
program=$work/app/jotbin
toggle_start_at_login on
wait_for '[[ -z $(visible "^Set Stock Quote Options$") ]]' || fail "OK did not close the dialog"

entry=$startup/jotbin.desktop
[[ -f $entry ]] || fail "no autostart entry in $startup"
desktop-file-validate "$entry" || fail "the autostart entry is not valid"
grep -qx "Exec=$program" "$entry" || fail "the entry does not run this program: $(cat "$entry")"
grep -qx "TryExec=$program" "$entry" || fail "the entry has no TryExec for this program"
cmp -s "$startup/jotbin" "$programs/jotbin" || fail "the earlier version's copy was touched"
[[ -f $work/app/Colors.Ini ]] || fail "the colours did not stay beside the program"
cmp -s "$fixed/Options.ini" "$work/fixed.orig" || fail "the earlier fixed folder was written"

# A trip to the tray and back: the dialog still shows the tick and the path.
for _ in 1 2; do
    xdotool windowactivate --sync "$(visible "$main")"
    xdotool key alt+F4
    wait_for '[[ -z $(visible "$main") ]]' || fail "the window did not go to the tray"
    grep -qx $'TRUE\r' "$work/app/Options.ini" || fail "start-at-login is not recorded as on"
    # The desktop's launcher, as at login, starts the same program: the
    # running one comes forward and no second one stays.
    gio launch "$entry" || fail "gio could not launch the entry"
    wait_for '[[ -n $(visible "$main") ]]' || fail "launching the entry did not show the window"
    sleep 0.5
    [[ $(pgrep -c -f "^$program\$") -eq 1 ]] || fail "a second Jotbin runs"
done
xdotool windowactivate --sync "$(visible "$main")"
open_settings
import -window root "$shots/settings-after-tray.png"
xdotool key Escape
wait_for '[[ -z $(visible "^Set Stock Quote Options$") ]]' || fail "Escape did not close the dialog"
grep -qx $'TRUE\r' "$work/app/Options.ini" || fail "start-at-login was lost"
grep -qx "$startup"$'\r' "$work/app/Options.ini" || fail "the start-up folder was lost"

# Untick, confirm, read why the remover is needed, leave: the remover starts.
xdotool windowactivate --sync "$(visible "$main")"
toggle_start_at_login off
confirm_remove_message
xdotool windowactivate --sync "$(visible "$main")"
xdotool key F12
wait_for '[[ -n $(visible "^Click on StartUp Folder$") ]]' || fail "the remover did not start"
wait "${pids[0]}" || true
before=$(head -n 8 "$work/app/Options.ini")
import -window root "$shots/remover-folder.png"
xdotool windowactivate --sync "$(visible "^Click on StartUp Folder$")"
xdotool key Return
wait_for '[[ -n $(visible "^Remove Jotbin from StartUp$") ]]' || fail "the remover's window did not show"
import -window root "$shots/remover-window.png"
xdotool windowactivate --sync "$(visible "^Remove Jotbin from StartUp$")"
xdotool key Return
wait_for '[[ -z $(visible "^Remove Jotbin from StartUp$") ]]' || fail "OK did not end the remover"

[[ ! -e $entry ]] || fail "the autostart entry is still in $startup"
[[ ! -e $startup/jotbin ]] || fail "the earlier version's copy is still in $startup"
[[ $(sed -n 9p "$work/app/Options.ini") == $'FALSE\r' ]] || fail "line 9 of the program's Options.ini is not FALSE"
[[ $(head -n 8 "$work/app/Options.ini") == "$before" ]] || fail "lines 1 to 8 of Options.ini changed"
cmp -s "$fixed/Options.ini" "$work/fixed.orig" || fail "the remover wrote the earlier fixed folder"

# Ticked, then unticked, and the session ends without Exit: Jotbin removes
# its entry itself.
"$program" >"$work/again.log" 2>&1 &
pids+=($!)
wait_for '[[ -n $(visible "$main") ]]' || fail "the main window did not appear again"
xdotool windowactivate --sync "$(visible "$main")"
toggle_start_at_login on
wait_for '[[ -f $entry ]]' || fail "ticking again wrote no entry"
wait_for '[[ -z $(visible "^Set Stock Quote Options$") ]]' || fail "OK did not close the dialog"
xdotool windowactivate --sync "$(visible "$main")"
toggle_start_at_login off
confirm_remove_message
kill -TERM "${pids[1]}"
wait_for '! kill -0 ${pids[1]} 2>/dev/null' || fail "SIGTERM did not end the program"
[[ ! -e $entry ]] || fail "the entry survived the end of the session"
[[ -z $(visible "^Click on StartUp Folder$") ]] || fail "the remover started at the end of the session"
[[ $(sed -n 9p "$work/app/Options.ini") == $'FALSE\r' ]] || fail "start-at-login is not recorded as off"

# Unjot run by hand while Jotbin runs with start-at-login ticked: what it
# took away stays away through a trip to the tray and F12.
"$program" >"$work/third.log" 2>&1 &
pids+=($!)
wait_for '[[ -n $(visible "$main") ]]' || fail "the main window did not appear a third time"
xdotool windowactivate --sync "$(visible "$main")"
toggle_start_at_login on
wait_for '[[ -f $entry ]]' || fail "ticking a third time wrote no entry"
wait_for '[[ -z $(visible "^Set Stock Quote Options$") ]]' || fail "OK did not close the dialog"
"$work/app/unjot" "$entry" >"$work/unjot.log" 2>&1 &
pids+=($!)
wait_for '[[ -n $(visible "^Click on StartUp Folder$") ]]' || fail "Unjot did not start"
xdotool windowactivate --sync "$(visible "^Click on StartUp Folder$")"
xdotool key Return
wait_for '[[ -n $(visible "^Remove Jotbin from StartUp$") ]]' || fail "Unjot's window did not show"
xdotool windowactivate --sync "$(visible "^Remove Jotbin from StartUp$")"
xdotool key Return
wait "${pids[3]}" || true
[[ ! -e $entry ]] || fail "Unjot left the entry"
xdotool windowactivate --sync "$(visible "$main")"
xdotool key alt+F4
wait_for '[[ -z $(visible "$main") ]]' || fail "the window did not go to the tray"
sleep 0.5
[[ $(sed -n 9p "$work/app/Options.ini") == $'FALSE\r' ]] || fail "a trip to the tray wrote start-at-login back"
timeout 10 "$program" --show || fail "--show failed"
wait_for '[[ -n $(visible "$main") ]]' || fail "--show did not bring the window back"
xdotool windowactivate --sync "$(visible "$main")"
xdotool key F12
wait_for '! kill -0 ${pids[2]} 2>/dev/null' || fail "F12 did not end the program"
[[ $(sed -n 9p "$work/app/Options.ini") == $'FALSE\r' ]] || fail "F12 wrote start-at-login back"
[[ ! -e $entry ]] || fail "F12 brought the entry back"
[[ -z $(visible "^Click on StartUp Folder$") ]] || fail "F12 started the remover"
echo "PASS: start-at-login round trip"
