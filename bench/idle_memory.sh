#!/usr/bin/env bash
# Peak resident memory of an idle Jotbin (goal: at most 40 MiB). Starts a copy
# of the built program in a fresh folder inside the current X session, waits
# for it to settle, and reads its high-water mark.
set -euo pipefail
program=${1:?path of the built jotbin}
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/run" && chmod 700 "$work/run"
cp "$program" "$work/"
HOME=$work XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/share XDG_CONFIG_HOME=$work/config \
    "$work/jotbin" >/dev/null 2>&1 &
pid=$!
sleep 3
peak=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
echo "idle jotbin: peak resident memory $((peak / 1024)) MiB ($peak kB), goal at most 40 MiB"
