#!/usr/bin/env bash
# The command line against the real program in an X session with a tray.
# With no Jotbin running, --print reads the file opened last and --copy
# starts Jotbin in the tray holding the field; with the window hidden in the
# tray, --copy N puts field N on the clipboard and leaves the window hidden,
# --print N writes what the running window holds, --toggle twice shows the
# window and hides it again; a bad field is refused. Without a tray, --copy
# with none running starts Jotbin minimised, and --toggle restores and
# minimises it.
# Usage: cmdline.sh tray|notray PROGRAM_FOLDER SHOTS_FOLDER
set -euo pipefail
mode=$1
programs=$2
shots=$3
mkdir -p "$shots"
name=cmdline-$mode
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_work

fresh_programs "$programs" jotbin
program=$work/app/jotbin
title='^Jotbin'
# The fields of the file opened last, as the program reads them.
printf 'first\r\nsecond field\r\nthird\r\n\r\nmemo line 1\r\nmemo \xc3\xbcn\xc3\xafcode 2\r\n' >"$work/notes.cpb"
printf '100\r\n100\r\n340\r\n483\r\n%s\r\n\r\n\r\n\r\nFALSE\r\n' "$work/notes.cpb" >"$work/app/Options.ini"
printf 'memo line 1\nmemo \xc3\xbcn\xc3\xafcode 2\n' >"$work/memo"
printf 'second field' >"$work/field2"
: >"$work/field4"

clipboard() { xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null; }
# The clipboard holds exactly the file's bytes.
clipboard_is() { clipboard >"$work/clipboard" && cmp -s "$work/clipboard" "$1"; }
hidden() { [[ -z $(visible "$title") ]]; }
# Stays hidden for a while: a window shown late would be missed at once.
stays_hidden() {
    for _ in $(seq 10); do
        hidden || return 1
        sleep 0.1
    done
}
running() { compgen -G "$XDG_RUNTIME_DIR/jotbin-*.socket" >/dev/null; }
# The Jotbin that --copy started to keep the clipboard.
keeper() { pgrep -f -n "^$program --copy"; }

if [[ $mode == notray ]]; then
    # The main window, shown or not: the one the window manager manages.
    main_window() {
        for w in $(xdotool search --name '^Jotbin - ' 2>/dev/null); do
            if xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'window state'; then
                echo "$w"
                return
            fi
        done
    }
    state_is() { [[ $(xprop -id "$(main_window)" WM_STATE 2>/dev/null) == *"window state: $1"* ]]; }
    # It returns once the Jotbin it starts holds the field.
    timeout 15 "$program" --copy 2 >"$work/jotbin.log" 2>&1 || fail "--copy 2 with none running failed: $(cat "$work/jotbin.log")"
    pid=$(keeper)
    [[ -n $pid ]] || fail "--copy 2 with none running left no Jotbin running"
    wait_for 'clipboard_is "$work/field2"' || fail "--copy 2 left '$(clipboard)' on the clipboard"
    wait_for '[[ -n $(main_window) ]]' || fail "no window: $(cat "$work/jotbin.log")"
    wait_for 'state_is Iconic' || fail "without a tray --copy did not start minimised"
    sleep 0.5
    state_is Iconic || fail "the window came up after its start"
    for _ in 1 2; do
        timeout 10 "$program" --toggle || fail "--toggle failed"
        wait_for 'state_is Normal' || fail "--toggle did not restore the window"
        wait_for '[[ $(xdotool getactivewindow 2>/dev/null) == "$(main_window)" ]]' ||
            fail "the window restored by --toggle is not active"
        timeout 10 "$program" --toggle || fail "the second --toggle failed"
        wait_for 'state_is Iconic' || fail "the second --toggle did not minimise the window"
    done
    kill -TERM "$pid"
    wait_for '! kill -0 $pid 2>/dev/null' || fail "SIGTERM did not end the program"
    pid=
    echo "PASS: command line without a tray"
    exit 0
fi

# None running: --print reads the file opened last and starts nothing.
"$program" --print 5 >"$work/printed" || fail "--print 5 with none running failed"
cmp -s "$work/printed" "$work/memo" || fail "--print 5 with none running gave: $(cat "$work/printed")"
running && fail "--print started something"

# None running, fifty at once (a key held down): every one succeeds, and one
# Jotbin is left holding the field.
set_clipboard before
pids=()
mkfifo "$work/go"
for i in $(seq 50); do
    # Each waits at the FIFO, and all go when it closes.
    { read -r _ <"$work/go" || true; exec timeout 30 "$program" --copy 2; } >"$work/parallel.$i" 2>&1 &
    pids+=($!)
done
sleep 1
: >"$work/go"
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || fail "--copy 2, one of fifty at once, failed: $(cat "$work/parallel.$((i + 1))")"
done
clipboard_is "$work/field2" || fail "fifty --copy 2 at once left '$(clipboard)' on the clipboard"
wait_for '[[ $(pgrep -c -f "^$program") == 1 ]]' ||
    fail "fifty --copy at once left $(pgrep -c -f "^$program") programs running"
pid=$(keeper)
kill -TERM "$pid"
wait_for '! kill -0 $pid 2>/dev/null' || fail "SIGTERM did not end the program"
pid=

# None running: --copy starts Jotbin in the tray, holding the field. Ended
# and started again, a few times.
starts=(2 5 2)
for i in "${!starts[@]}"; do
    n=${starts[$i]}
    expected=$work/field2
    if ((n == 5)); then expected=$work/memo; fi
    set_clipboard before
    # It returns, with the field on the clipboard, once the Jotbin it
    # starts holds it; the output of the command is not held open.
    out=$(timeout 15 "$program" --copy "$n" 2>&1) || fail "--copy $n with none running failed: $out"
    clipboard_is "$expected" || fail "--copy $n with none running left '$(clipboard)' on the clipboard"
    running || fail "--copy $n with none running does not listen"
    pid=$(keeper)
    [[ -n $pid ]] || fail "--copy $n with none running left no Jotbin running"
    stays_hidden || fail "--copy $n with none running showed the window"
    kill -0 "$pid" || fail "--copy $n with none running ended"
    # The last one stays for what follows.
    ((i < ${#starts[@]} - 1)) || continue
    kill -TERM "$pid"
    wait_for '! kill -0 $pid 2>/dev/null' || fail "SIGTERM did not end the program"
    pid=
done

# Running, hidden in the tray: --copy N puts field N on the clipboard and the
# window stays where it is; a few times over.
# Field 4 is empty: the clipboard is left as it was, and the command fails.
for n in 1 2 4 5 2 4 3; do
    set_clipboard before
    status=0
    timeout 10 "$program" --copy "$n" 2>"$work/said" || status=$?
    case $n in
    1) printf 'first' >"$work/expected" ;;
    2) cp "$work/field2" "$work/expected" ;;
    3) printf 'third' >"$work/expected" ;;
    4) printf 'before' >"$work/expected" ;;
    5) cp "$work/memo" "$work/expected" ;;
    esac
    if ((n == 4)); then
        ((status == 1)) || fail "--copy 4 of an empty field ended with $status, not 1"
        grep -q '^jotbin: Field 4 is empty' "$work/said" || fail "--copy 4 of an empty field said: $(cat "$work/said")"
    else
        ((status == 0)) || fail "--copy $n against the running Jotbin failed: $(cat "$work/said")"
    fi
    # Done before the command returns.
    clipboard_is "$work/expected" || fail "--copy $n left '$(clipboard)' on the clipboard"
    stays_hidden || fail "--copy $n showed the window"
done
# Another program copies while Jotbin is not running on a processor, and the
# request comes in before Jotbin hears of that copy: the field still wins.
for _ in 1 2 3; do
    timeout 10 "$program" --copy 1 || fail "--copy 1 against the running Jotbin failed"
    kill -STOP "$pid"
    set_clipboard before
    timeout 10 "$program" --copy 2 &
    asking=$!
    sleep 0.3
    kill -CONT "$pid"
    wait "$asking" || fail "--copy 2 asked while Jotbin was stopped failed"
    clipboard_is "$work/field2" || fail "--copy 2 just after another program's copy left '$(clipboard)' on the clipboard"
done
timeout 10 "$program" --print 5 >"$work/printed" || fail "--print 5 against the running Jotbin failed"
cmp -s "$work/printed" "$work/memo" || fail "--print 5 gave: $(cat "$work/printed")"
# From a terminal, a cron job or a remote shell with no runtime folder of the
# session, or another one: the running Jotbin of the same data answers, and
# no second one starts.
for environment in "-u XDG_RUNTIME_DIR" "XDG_RUNTIME_DIR=$work/elsewhere" "-u XDG_RUNTIME_DIR XDG_CACHE_HOME=$work/cache2"; do
    mkdir -p -m 700 "$work/elsewhere"
    set_clipboard before
    # shellcheck disable=SC2086 # the words of the environment apart
    timeout 15 env $environment "$program" --copy 2 2>"$work/said" ||
        fail "--copy 2 with env $environment failed: $(cat "$work/said")"
    clipboard_is "$work/field2" || fail "--copy 2 with env $environment left '$(clipboard)' on the clipboard"
    sleep 0.5
    [[ $(pgrep -c -f "^$program") == 1 ]] ||
        fail "--copy 2 with env $environment left $(pgrep -c -f "^$program") programs running"
done

# A bad field is refused before anything is asked.
status=0
"$program" --copy 6 2>"$work/refused" || status=$?
((status == 2)) || fail "--copy 6 ended with $status, not 2"
grep -q '^Usage: jotbin' "$work/refused" || fail "--copy 6 gave no usage: $(cat "$work/refused")"
stays_hidden || fail "a refused command showed the window"

# --toggle twice shows the window, then hides it again; a few times over.
for round in 1 2 3; do
    timeout 10 "$program" --toggle || fail "--toggle failed"
    wait_for '[[ -n $(visible "$title") ]]' || fail "--toggle did not show the window (round $round)"
    window=$(visible "$title")
    wait_for '[[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]' ||
        fail "the window shown by --toggle is not active"
    if ((round == 1)); then
        import -window root "$shots/cmdline-toggled.png"
        # What the running window holds, not what the file says.
        xdotool key ctrl+a
        xdotool type --delay 20 "typed now"
        wait_for '[[ $("$program" --print 1) == "typed now" ]]' ||
            fail "--print 1 gave '$("$program" --print 1)', not the typing"
    fi
    # At a person's pace: the window manager calls the window active a
    # moment before the program has heard of its focus.
    sleep 0.5
    timeout 10 "$program" --toggle || fail "the second --toggle failed"
    wait_for hidden || fail "the second --toggle did not hide the window (round $round)"
done
kill -0 "$pid" || fail "the program ended"

# --show and a plain start bring the window out of the tray.
for start in --show ""; do
    timeout 10 "$program" $start || fail "jotbin $start failed"
    wait_for '[[ -n $(visible "$title") ]]' || fail "jotbin $start did not show the window"
    xdotool windowactivate --sync "$(visible "$title")"
    xdotool key alt+F4
    wait_for hidden || fail "the window did not go to the tray"
done

timeout 10 "$program" --show
wait_for '[[ -n $(visible "$title") ]]' || fail "--show did not show the window"
xdotool windowactivate --sync "$(visible "$title")"
xdotool key F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end the program"
pid=
echo "PASS: command line"
