#!/usr/bin/env bash
# The Windows programs as shipped, unpacked from their zip and run under Wine
# in an X session with a tray, over a few starts: the window shows, typing
# in field 1 survives F12 and the next start, Options.ini is nine CRLF lines,
# a second start's --print 1 answers from the running Jotbin; ticking start
# at login writes a shortcut in the Startup folder that starts this very
# program; unticked, the end of the session removes it and keeps the typing;
# Unjot asks for the folder and ends.
# Usage: wine.sh ZIP WINE_RUN SHOTS_FOLDER
set -euo pipefail
zip=$1
wine_run=$2
shots=$3
mkdir -p "$shots"
name=wine
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work
# Wine's own processes of the prefix go with it.
trap 'WINEPREFIX=$work/wine wineserver -k 2>/dev/null; end_work' EXIT
# The Wine servers of the tests before this one (the unit tests' prefix)
# linger a few seconds after their last program; beside one, Wine's client
# has failed to reach its own server here. They are let go first.
for _ in $(seq 100); do
    pgrep -x wineserver >/dev/null || pgrep -x wineserver64 >/dev/null || break
    sleep 0.1
done
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
(cd "$work" && cmake -E tar xf "$zip")
app=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'Jotbin-*-win64')
[[ -f $app/jotbin.exe && -f $app/unjot.exe ]] || fail "the zip holds no jotbin.exe and unjot.exe"
# Its help pages speak of Windows.
linux_words=$(grep -o -i -E '~/|jotbin\.desktop|autostart|linux|\.local/share|in a terminal' \
    "$app"/HELP/*.htm | sort -u || true)
[[ -z $linux_words ]] || fail "the zip's help pages speak of Linux: $linux_words"
grep -q 'Jotbin.lnk' "$app"/HELP/*.htm || fail "the zip's help pages do not name Jotbin.lnk"
prefix=$work/wine
# Only what the zip holds: no Qt folder on the path.
run() { "$wine_run" - "$prefix" "$@"; }
startup="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp"
# Marked " *" once it holds typing not yet saved.
main='^Jotbin / Launch Favorites( \*)?$'
settings='^Set Stock Quote Options$'
options=$app/Options.ini

start() {
    run "$app/jotbin.exe" >>"$work/jotbin.log" 2>&1 &
    pid=$!
    wait_for '[[ -n $(visible "$main") ]]' || fail "the window did not show: $(cat "$work/jotbin.log")"
    xdotool windowactivate --sync "$(visible "$main")"
    sleep 0.5
}
# F12 ends the program; Wine's own process goes with it.
leave() {
    xdotool windowactivate --sync "$(visible "$main")"
    xdotool key F12
    local waited
    for waited in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "ended after ${waited}00 ms" >&2
    ! kill -0 "$pid" 2>/dev/null || fail "F12 did not end the program"
    pid=
}
nine_crlf_lines() {
    [[ $(wc -l <"$options") -eq 9 && $(grep -c $'\r$' "$options") -eq 9 ]]
}

# Wine makes its prefix first, which takes a quarter of a minute or more:
# not counted against the first window.
"$wine_run" - "$prefix" cmd /c exit >/dev/null 2>&1 || fail "Wine could not make its prefix"
for cycle in 1 2 3; do
    start
    if ((cycle == 1)); then import -window root "$shots/wine-started.png"; fi
    # Field 1 has the focus at start.
    xdotool key ctrl+a
    xdotool type --delay 30 "cycle $cycle kept"
    leave
    nine_crlf_lines || fail "Options.ini is not nine CRLF lines: $(od -c "$options" | head)"
    start
    # Asked again and again: every answer that comes is taken, also when
    # the pipe reports the request's write unfinished after the running
    # Jotbin read it, answered and closed.
    asks=$((cycle == 1 ? 30 : 3))
    for ask in $(seq "$asks"); do
        out=$(timeout 30 "$wine_run" - "$prefix" "$app/jotbin.exe" --print 1 2>"$work/print.err") ||
            fail "--print 1 after start $cycle failed (ask $ask of $asks): $(cat "$work/print.err")"
        [[ $out == "cycle $cycle kept" ]] ||
            fail "--print 1 gave '$out' after start $cycle (ask $ask of $asks)"
    done
    if ((cycle == 1)); then import -window root "$shots/wine-restarted.png"; fi
    leave
done

# In the settings, the start-at-login box switched, OK pressed.
toggle_start_at_login() {
    open_settings
    import -window root "$shots/wine-settings.png"
    xdotool key Tab Tab space Tab Tab space
}

# Start at login ticked.
start
toggle_start_at_login
wait_for '[[ -z $(visible "$settings") ]]' || fail "OK did not close the settings dialog"
wait_for '[[ -f $startup/Jotbin.lnk ]]' || fail "no Jotbin.lnk in $startup: $(ls "$startup")"
# The shortcut names the program by its Windows path (Wine's Z: is /).
target=$(tr -d '\0' <"$startup/Jotbin.lnk" | grep -aio 'Z:\\[^:]*\\jotbin\.exe' | head -n 1)
expected="Z:${app//\//\\}\\jotbin.exe"
[[ ${target,,} == "${expected,,}" ]] || fail "Jotbin.lnk starts '$target', not $expected"
leave
[[ $(sed -n 9p "$options") == $'TRUE\r' ]] || fail "start at login is not recorded as on"

# Ticked, then unticked, and the session ends (a logout, as Wine's
# wineboot --end-session sends it): Jotbin keeps the typing and the options
# and removes its shortcut itself.
start
xdotool key ctrl+a
xdotool type --delay 30 "kept at logout"
toggle_start_at_login
wait_for '[[ -n $(visible "^Jotbin$") ]]' || fail "no message about removing Jotbin from start-up"
xdotool windowactivate --sync "$(visible "^Jotbin$")"
xdotool key Return
wait_for '[[ -z $(visible "$settings") ]]' || fail "OK did not close the settings dialog"
"$wine_run" - "$prefix" wineboot --end-session >/dev/null 2>&1 || true
wait_for '! kill -0 $pid 2>/dev/null' || fail "the end of the session did not end Jotbin"
pid=
[[ ! -e $startup/Jotbin.lnk ]] || fail "the shortcut survived the end of the session"
[[ $(sed -n 9p "$options") == $'FALSE\r' ]] || fail "start at login is not recorded as off at logout"
out=$(timeout 30 "$wine_run" - "$prefix" "$app/jotbin.exe" --print 1) || fail "--print 1 after logout failed"
[[ $out == "kept at logout" ]] || fail "the typing was lost at logout: '$out'"

# Cold copies, with no Jotbin running, each after another program took the
# clipboard: each ends with status 0 and leaves the field on the clipboard.
for round in $(seq 10); do
    set_clipboard "another program's $round"
    started=$(date +%s%N)
    timeout 30 "$wine_run" - "$prefix" "$app/jotbin.exe" --copy 1 2>"$work/copy.err" ||
        fail "cold --copy 1 failed (round $round): $(cat "$work/copy.err")"
    echo "cold --copy 1, round $round: $((($(date +%s%N) - started) / 1000000)) ms" >&2
    got=$(xclip -o -selection clipboard 2>/dev/null || true)
    [[ $got == "kept at logout" ]] || fail "cold --copy 1 left '$got' on the clipboard (round $round)"
done

# Unjot starts and asks for the folder with Windows' own dialog. Wine's shows
# "Select Folder" in place of the title it is given, opens at the desktop
# rather than at the folder it is given, and refuses or garbles a path put in
# its name box (Wine's gaps), so no folder is chosen here: cancelled, Unjot
# shows what it would remove (nothing), and OK ends it with nothing touched.
printf '' >"$startup/Jotbin.lnk"
run "$app/unjot.exe" >"$work/unjot.log" 2>&1 &
pid=$!
folder_dialog='^(Click on StartUp Folder|Select Folder)$'
wait_for '[[ -n $(visible "$folder_dialog") ]]' || fail "Unjot asked for no folder"
import -window root "$shots/wine-unjot-folder.png"
xdotool windowactivate --sync "$(visible "$folder_dialog")"
xdotool key Escape
wait_for '[[ -n $(visible "^Remove Jotbin from StartUp$") ]]' || fail "Unjot's window did not show"
sleep 0.5
import -window root "$shots/wine-unjot.png"
xdotool windowactivate --sync "$(visible "^Remove Jotbin from StartUp$")"
xdotool key Return
wait_for '! kill -0 $pid 2>/dev/null' || fail "OK did not end Unjot"
pid=
[[ -e $startup/Jotbin.lnk ]] || fail "Unjot removed a shortcut with no folder chosen"
echo "PASS: the Windows programs under Wine"
