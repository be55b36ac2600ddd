#!/usr/bin/env bash
# The Windows setup under Wine, in a fresh prefix, as a user meets it: /S
# installs for the user alone into %LOCALAPPDATA%\Programs\Jotbin, with the
# Start-menu entries and an Apps & features entry; the Start-menu shortcut
# starts the installed Jotbin, which keeps its data in %LOCALAPPDATA%\Jotbin2
# and nothing beside the programs; typing survives F12 and the next start,
# and a second start's --print 1 from cmd, redirected to a file, gives the
# field's bytes; the Start-menu entry for Unjot starts it; the silent uninstall ends a running Jotbin with its typing
# kept, removes the programs, the entries and a start-at-login shortcut of
# the installed program, and keeps the data.
# Usage: wine_setup.sh SETUP WINE_RUN SHOTS_FOLDER
set -euo pipefail
setup=$1
wine_run=$2
shots=$3
mkdir -p "$shots"
name=wine_setup
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work
trap 'WINEPREFIX=$work/wine wineserver -k 2>/dev/null; end_work' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
prefix=$work/wine
run() { "$wine_run" - "$prefix" "$@"; }
user_dir="$prefix/drive_c/users/$(id -un)"
installed="$user_dir/AppData/Local/Programs/Jotbin"
data="$user_dir/AppData/Local/Jotbin2"
menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Jotbin"
startup="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Jotbin'
main='^Jotbin / Launch Favorites( \*)?$'
version=$(basename "$setup" | sed -n 's/^Jotbin-\(.*\)-setup\.exe$/\1/p')

run cmd /c exit >/dev/null 2>&1 || fail "Wine could not make its prefix"
run "$setup" /S >"$work/setup.log" 2>&1 || fail "the silent setup failed: $(cat "$work/setup.log")"
for file in jotbin.exe unjot.exe uninstall.exe "Installed by setup.jotbin" HELP/index.htm; do
    [[ -e $installed/$file ]] || fail "the setup put no $file into $installed"
done
[[ -f "$menu/Jotbin.lnk" && -f "$menu/Remove Jotbin from System Start Up.lnk" ]] ||
    fail "no Start-menu entries in $menu: $(ls "$menu" 2>&1)"
entry=$(run reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName.*Jotbin" "DisplayVersion.*$version" "Publisher.*Jotbin developers" \
    'UninstallString.*uninstall\.exe' 'DisplayIcon.*jotbin\.exe' 'EstimatedSize'; do
    grep -q "$value" <<<"$entry" || fail "the Apps & features entry lacks $value: $entry"
done
# Clipboard files open with the installed Jotbin, for this user.
classes='HKCU\Software\Classes'
run reg query "$classes\.cpb" /ve 2>/dev/null | tr -d '\r' | grep -q 'Jotbin\.ClipboardFile' ||
    fail "the setup did not give .cpb files Jotbin's type"
run reg query "$classes\Jotbin.ClipboardFile\shell\open\command" /ve 2>/dev/null | tr -d '\r' |
    grep -qi 'Programs\\Jotbin\\jotbin\.exe" "%1"' || fail "Jotbin's type does not open with the installed Jotbin"

# The Start-menu entry starts the installed program.
start_from_menu() {
    run start /unix "$menu/Jotbin.lnk" >>"$work/jotbin.log" 2>&1
    wait_for '[[ -n $(visible "$main") ]]' 200 || fail "the Start-menu entry started no Jotbin"
    activate "$(visible "$main")"
    sleep 0.5
}
gone() { wait_for '[[ -z $(visible "$main") ]]' 300; }
start_from_menu
import -window root "$shots/wine-setup-started.png"
xdotool key ctrl+a
xdotool type --delay 30 "installed and kept"
activate "$(visible "$main")" F12
gone || fail "F12 did not end the installed Jotbin"
wait_for '[[ -f $data/Options.ini ]]' || fail "the installed Jotbin wrote no $data/Options.ini"
[[ $(tr -cd '\n' <"$data/Options.ini" | wc -c) == 9 && $(tr -cd '\r' <"$data/Options.ini" | wc -c) == 9 ]] ||
    fail "Options.ini is not nine CRLF lines: $(od -c "$data/Options.ini" | head)"
for file in Options.ini Colors.Ini ClipBoards; do
    [[ ! -e $installed/$file ]] || fail "the installed Jotbin wrote $file beside the programs"
done

# The next start shows the typing; a second start's --print 1, from cmd
# and redirected to a file, gives the field's bytes.
start_from_menu
run cmd /c "$(printf 'C:\\users\\%s\\AppData\\Local\\Programs\\Jotbin\\jotbin.exe' "$(id -un)") --print 1 > C:\\printed.txt" \
    >/dev/null 2>&1 || fail "--print 1 from cmd failed"
printed=$(cat "$prefix/drive_c/printed.txt")
[[ $printed == "installed and kept" ]] || fail "--print 1 from cmd gave '$printed'"

# The Start-menu entry for Unjot starts the installed Unjot, which asks for
# the folder; cancelled, it shows what it would remove, and OK ends it.
activate "$(visible "$main")" F12
gone || fail "F12 did not end the installed Jotbin"
run start /unix "$menu/Remove Jotbin from System Start Up.lnk" >>"$work/unjot.log" 2>&1
folder_dialog='^(Click on StartUp Folder|Select Folder)$'
wait_for '[[ -n $(visible "$folder_dialog") ]]' 200 || fail "the Start-menu entry for Unjot started no Unjot"
activate "$(visible "$folder_dialog")" Escape
wait_for '[[ -n $(visible "^Remove Jotbin from StartUp$") ]]' || fail "Unjot's window did not show"
activate "$(visible "^Remove Jotbin from StartUp$")" Return
wait_for '[[ -z $(visible "^Remove Jotbin from StartUp$") ]]' || fail "OK did not end Unjot"
start_from_menu

# A clipboard file opened as Explorer opens it: the program its type's
# command names, given the file for %1 (Wine's own shell reads only the
# machine's file types, not the user's), in a name past the code page.
activate "$(visible "$main")" F12
gone || fail "F12 did not end the installed Jotbin"
printf 'from the file\r\n\r\n\r\n\r\n' >"$prefix/drive_c/Notizen über Tee.cpb"
command=$(run reg query "$classes\Jotbin.ClipboardFile\shell\open\command" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p')
opener=$(sed -n 's/^"\(.*\)" "%1"$/\1/p' <<<"$command")
[[ -n $opener ]] || fail "the type's command is not a program given the file: $command"
run "$opener" 'C:\Notizen über Tee.cpb' >>"$work/jotbin.log" 2>&1 &
main='^Jotbin( / Launch Favorites| - Notizen über Tee\.cpb)( \*)?$'
# The typing kept since the first start is kept in a file of its own first,
# as an Open keeps it, and said so.
wait_for '[[ -n $(visible "^Jotbin$") ]]' 200 || fail "opening a .cpb file over unsaved typing said nothing"
import -window root "$shots/wine-setup-typing-kept.png"
activate "$(visible "^Jotbin$")" Return
wait_for '[[ -n $(visible "^Jotbin - Notizen über Tee\.cpb$") ]]' 200 || fail "opening a .cpb file started no Jotbin with it"
import -window root "$shots/wine-setup-opened-file.png"
run cmd /c "$(printf 'C:\\users\\%s\\AppData\\Local\\Programs\\Jotbin\\jotbin.exe' "$(id -un)") --print 1 > C:\\printed.txt" \
    >/dev/null 2>&1 || fail "--print 1 from cmd failed"
[[ $(cat "$prefix/drive_c/printed.txt") == "from the file" ]] || fail "the opened file's field 1 is '$(cat "$prefix/drive_c/printed.txt")'"
activate "$(visible "$main")"

# Start at login pointed at the installed program, and typing not yet
# saved: the uninstaller ends Jotbin first, as a logout does.
mkdir -p "$startup"
cp "$menu/Jotbin.lnk" "$startup/Jotbin.lnk"
activate "$(visible "$main")" ctrl+a
xdotool type --delay 30 "typed before the removal"
run "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || true
gone || fail "the uninstaller did not end the running Jotbin"
wait_for '[[ ! -e $installed/jotbin.exe ]]' 300 || fail "the uninstaller left $installed/jotbin.exe"
wait_for '[[ ! -e $menu ]]' 100 || fail "the uninstaller left the Start-menu folder"
! run reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left the Apps & features entry"
! run reg query "$classes\Jotbin.ClipboardFile" >/dev/null 2>&1 || fail "the uninstaller left Jotbin's file type"
! run reg query "$classes\.cpb" /ve 2>/dev/null | tr -d '\r' | grep -q 'Jotbin' ||
    fail "the uninstaller left .cpb files of Jotbin's type"
[[ ! -e $startup/Jotbin.lnk ]] || fail "the uninstaller left the start-at-login shortcut of the installed program"
[[ -f $data/Options.ini ]] || fail "the uninstaller removed the data"
grep -q "typed before the removal" "$data/Recovery.jotbin" ||
    fail "the typing was not kept when the uninstaller ended Jotbin: $(ls "$data")"
echo "PASS: the Windows setup under Wine"
