#!/usr/bin/env bash
# Start-at-login there and back, like a person, in temporary XDG folders:
# open the settings from the Options menu, tick start-at-login with no folder
# typed, confirm, and find the copy and a valid autostart entry; leave; start
# the copy as a login would and see it keep its data in the fixed folder;
# untick start-at-login there, confirm, read the message, leave; the remover
# starts, the Startup folder is confirmed, OK: the copy and its entry are
# gone and Options.ini says start-at-login is off, its other lines unchanged.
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

mkdir -p "$work/app" "$work/home" "$work/run"
chmod 700 "$work/run"
cp "$programs/jotbin" "$programs/unjot" "$work/app/"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset QT_QPA_PLATFORM
startup=$XDG_CONFIG_HOME/autostart
fixed=$XDG_DATA_HOME/Jotbin2

"$work/app/jotbin" >"$work/jotbin.log" 2>&1 &
pids+=($!)
main='^Jotbin / Launch Favorites$'
wait_for '[[ -n $(visible "$main") ]]' || fail "the main window did not appear"
xdotool windowactivate --sync "$(visible "$main")"

# Options > Set Colors, through the Edit menu and one menu to the right;
# then bold, folder, start-at-login: switch; clipboard folder, OK: press.
toggle_start_at_login() {
    xdotool key alt+e
    sleep 0.3
    xdotool key Right
    sleep 0.3
    xdotool key Down Return
    wait_for '[[ -n $(visible "^Set Stock Quote Options$") ]]' || fail "the settings dialog did not open"
    xdotool windowactivate --sync "$(visible "^Set Stock Quote Options$")"
    import -window root "$shots/settings-$1.png"
    xdotool key Tab Tab space Tab Tab space
}
toggle_start_at_login on
wait_for '[[ -z $(visible "^Set Stock Quote Options$") ]]' || fail "OK did not close the dialog"

[[ -x $startup/jotbin ]] || fail "no program copy in $startup"
cmp -s "$startup/jotbin" "$work/app/jotbin" || fail "the copy differs from the program"
[[ -f $startup/jotbin.desktop ]] || fail "no autostart entry in $startup"
desktop-file-validate "$startup/jotbin.desktop" || fail "the autostart entry is not valid"
grep -qx "Exec=$startup/jotbin" "$startup/jotbin.desktop" || fail "the entry does not start the copy"
[[ -f $fixed/Colors.Ini ]] || fail "the colours were not written to the fixed data folder"

# Leave, then start the copy as the login would.
xdotool windowactivate --sync "$(visible "$main")"
xdotool key F12
wait_for '[[ -z $(visible "$main") ]]' || fail "F12 did not end the program"
wait "${pids[0]}" || true
"$startup/jotbin" >"$work/copy.log" 2>&1 &
pids+=($!)
wait_for '[[ -n $(visible "$main") ]]' || fail "the copy started at login shows no window"
import -window root "$shots/settings-copy-started.png"
xdotool windowactivate --sync "$(visible "$main")"
xdotool key alt+F4
wait_for '[[ -f $fixed/Options.ini ]]' || fail "the copy did not keep its options in $fixed"
[[ ! -e $startup/Options.ini ]] || fail "the copy wrote its options beside itself"
grep -qx $'TRUE\r' "$fixed/Options.ini" || fail "start-at-login is not recorded as on"

# Back from the tray, untick start-at-login and read why the remover is needed.
"$startup/jotbin" >"$work/second.log" 2>&1 || fail "a second start failed"
wait_for '[[ -n $(visible "$main") ]]' || fail "the copy did not come back from the tray"
xdotool windowactivate --sync "$(visible "$main")"
toggle_start_at_login off
wait_for '[[ -n $(visible "^Jotbin$") ]]' || fail "no message about removing Jotbin from start-up"
import -window root "$shots/settings-remove-message.png"
xdotool windowactivate --sync "$(visible "^Jotbin$")"
xdotool key Return
wait_for '[[ -z $(visible "^Set Stock Quote Options$") ]]' || fail "OK did not close the dialog"

# Leaving starts the remover, which asks for the Startup folder first.
xdotool windowactivate --sync "$(visible "$main")"
xdotool key F12
wait_for '[[ -n $(visible "^Click on StartUp Folder$") ]]' || fail "the remover did not start"
wait "${pids[1]}" || true
before=$(head -n 8 "$fixed/Options.ini")
import -window root "$shots/remover-folder.png"
xdotool windowactivate --sync "$(visible "^Click on StartUp Folder$")"
xdotool key Return
wait_for '[[ -n $(visible "^Remove Jotbin from StartUp$") ]]' || fail "the remover's window did not show"
import -window root "$shots/remover-window.png"
xdotool windowactivate --sync "$(visible "^Remove Jotbin from StartUp$")"
xdotool key Return
wait_for '[[ -z $(visible "^Remove Jotbin from StartUp$") ]]' || fail "OK did not end the remover"

[[ ! -e $startup/jotbin ]] || fail "the copy is still in $startup"
[[ ! -e $startup/jotbin.desktop ]] || fail "the autostart entry is still in $startup"
[[ $(sed -n 9p "$fixed/Options.ini") == $'FALSE\r' ]] || fail "line 9 of Options.ini is not FALSE"
[[ $(head -n 8 "$fixed/Options.ini") == "$before" ]] || fail "lines 1 to 8 of Options.ini changed"
echo "PASS: start-at-login round trip"
