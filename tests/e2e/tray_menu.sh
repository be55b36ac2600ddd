#!/usr/bin/env bash
# The tray icon's menu, used with the mouse and the keys as a person would:
# a right click opens it, again and again; a field chosen from it lands on
# the clipboard while the window stays in the tray. While a dialog of the
# window is open, the menu still copies, Show brings the dialog forward and
# Exit ends nothing; with the dialog closed, Exit ends the program.
# Usage: tray_menu.sh PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
programs=$1
shots=$2
mkdir -p "$shots"
name=traymenu
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work

fresh_programs "$programs" jotbin

# Fields worth a look in the menu: long, with an &, with tabs, one empty, and
# a memo whose first line with text runs right to left.
fields=$work/fields.cpb
printf '%s\r\n' 'A rather long first field that the menu cuts to size' 'second & field' \
    $'tab\tseparated\tcolumns' '' '' 'שלום עולם 123' 'memo line 3' >"$fields"
printf '100\r\n100\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$fields" >"$work/app/Options.ini"

"$work/app/jotbin" >"$work/jotbin.log" 2>&1 &
pid=$!
title='^Jotbin - fields.cpb$'
wait_for '[[ -n $(visible "$title") ]]' || fail "the main window did not appear"
xdotool windowactivate --sync "$(visible "$title")"
xdotool key alt+F4
wait_for '[[ -z $(visible "$title") ]]' || fail "the window did not go to the tray"

# The tray lies at the right end of the top edge; its menu is a window of the
# program's own that no window manager frames.
width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
menu_window() {
    local id h
    for id in $(xdotool search --onlyvisible --class jotbin 2>/dev/null); do
        read -r _ _ _ h <<<"$(window_box "$id")"
        if [[ $(xwininfo -id "$id") == *"Override Redirect State: yes"* ]] && ((h > 40)); then
            echo "$id"
            return
        fi
    done
}
# The icon lies in the tray once the tray has taken it in, a while after start.
tray_icon() {
    local id x h
    for id in $(xdotool search --onlyvisible --class jotbin 2>/dev/null); do
        read -r x _ _ h <<<"$(window_box "$id")"
        if ((x >= width - 120 && h <= 24)); then
            echo "$id"
            return
        fi
    done
}
# What the tray holds: its windows with their places and owners.
tray_contents() {
    local id
    for id in $(xdotool search --onlyvisible --class jotbin 2>/dev/null); do
        xwininfo -id "$id" | awk '/Window id:|Absolute upper-left|Width:|Height:|Override/' | paste -sd' '
    done
    xwininfo -root -tree | grep -iA8 trayer | head -20
}
# Moves the pointer to the middle of the tray icon, wherever the tray put it.
to_icon() {
    local icon x y w h
    icon=$(tray_icon)
    [[ -n $icon ]] || fail "the icon is not in the tray"
    read -r x y w h <<<"$(window_box "$icon")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
}
# At a person's pace: a menu takes the keys a moment after it shows, and a
# click at once after one closes may not reach the tray icon. A person whose
# click brought nothing on a busy machine clicks again; that the second one
# must work too keeps a menu that never opens a failure. Usage: open_menu STEP
open_menu() {
    local step=$1
    to_icon
    xdotool click 3
    if ! wait_for '[[ -n $(menu_window) ]]' 50; then
        echo "NOTE: $step: the first right click opened no menu; the tray holds:" >&2
        tray_contents >&2
        to_icon
        xdotool click 3
        wait_for '[[ -n $(menu_window) ]]' ||
            fail "$step: a right click on the tray icon opened no menu, twice"
    fi
    sleep 0.3
}
closed_menu() {
    wait_for '[[ -z $(menu_window) ]]' || fail "the menu stayed open"
    sleep 0.3
}
# Clicks the menu's last item, Exit.
click_exit() {
    local x y w h
    read -r x y w h <<<"$(window_box "$(menu_window)")"
    xdotool mousemove $((x + w / 2)) $((y + h - 12)) click 1
}
clipboard_is() {
    local expected=$1
    wait_for '[[ $(xclip -o -selection clipboard) == "$expected" ]]' ||
        fail "the clipboard holds '$(xclip -o -selection clipboard)', not '$expected'"
}

wait_for '[[ -n $(tray_icon) ]]' || fail "the icon did not appear in the tray"
sleep 0.3

# Opened and closed again, a few times.
for round in 1 2 3; do
    open_menu "opening and closing"
    if [[ $round == 1 ]]; then
        import -window root "$shots/traymenu-open.png"
    fi
    xdotool key Escape
    closed_menu
    [[ -z $(visible "$title") ]] || fail "opening the menu showed the window"
done

# A field chosen by its number, then the memo with the arrow keys: on the
# clipboard whole, and the window stays in the tray.
set_clipboard before
open_menu "choosing field 2"
xdotool key 2
closed_menu
clipboard_is 'second & field'
open_menu "choosing the memo"
xdotool key Down Down Down Down Down Return
closed_menu
xclip -o -selection clipboard >"$work/copied"
printf '\nשלום עולם 123\nmemo line 3\n' >"$work/expected"
cmp -s "$work/copied" "$work/expected" || fail "the memo was copied as '$(cat "$work/copied")'"
sleep 0.5
[[ -z $(visible "$title") ]] || fail "copying from the menu showed the window"

# Show Jotbin, then a dialog of the window: Show brings the dialog forward,
# the fields still copy, Exit ends nothing.
open_menu "Show Jotbin"
xdotool key Down Return
wait_for '[[ -n $(visible "$title") ]]' || fail "Show Jotbin did not show the window"
xdotool windowactivate --sync "$(visible "$title")"
xdotool key ctrl+o
wait_for '[[ -n $(visible "^Open$") ]]' || fail "Ctrl+O did not open the file dialog"
dialog=$(visible "^Open$")
set_clipboard before
open_menu "copying under the dialog"
import -window root "$shots/traymenu-dialog.png"
xdotool key 1
closed_menu
clipboard_is 'A rather long first field that the menu cuts to size'
main=$(visible "$title")
xdotool windowminimize "$main"
wait_for '[[ -z $(visible "^Open$") ]]' || fail "the dialog was not minimised with its window"
open_menu "Show with the dialog minimised"
xdotool key Down Return
closed_menu
wait_for '[[ -n $(visible "^Open$") && $(xdotool getactivewindow) == "$dialog" ]]' ||
    fail "Show did not bring the dialog forward"
open_menu "Exit under the dialog"
click_exit
sleep 0.5
kill -0 "$pid" || fail "Exit ended the program under an open dialog"
[[ -n $(visible "^Open$") && -n $(visible "$title") ]] || fail "the dialog or the window went away"
[[ -n $(menu_window) ]] || fail "the disabled Exit closed the menu"
xdotool key Escape
closed_menu
xdotool windowactivate --sync "$dialog"
xdotool key Escape
wait_for '[[ -z $(visible "^Open$") ]]' || fail "the file dialog did not close"
# The toolkit keeps the dialog's folders in a file that is the user's alone.
toolkit=$XDG_CONFIG_HOME/QtProject.conf
wait_for '[[ -s $toolkit ]]' || fail "the file dialog kept nothing in $toolkit"
[[ $(stat -c %a "$toolkit") == 600 ]] || fail "$toolkit is open to others: $(stat -c %a "$toolkit")"

# Without a dialog, Exit from the menu ends the program.
open_menu "Exit"
click_exit
wait_for '! kill -0 $pid 2>/dev/null' || fail "Exit in the tray menu did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=
echo "PASS: tray menu"
