#!/usr/bin/env bash
# The Debian package as a user meets it: build it, have lintian check it,
# install it with apt-get, start the installed jotbin as an ordinary user in
# the current X session, see its window and its Options.ini in that user's
# data folder, and remove the package again so that later runs test the
# built programs.
# Usage: install_test.sh BUILD_DIR SHOTS_FOLDER   (as root; skipped otherwise)
set -euo pipefail
build=$1
shots=$2
mkdir -p "$shots"
name=package
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
if [[ $(id -u) -ne 0 ]]; then
    echo "SKIP: installing a package needs root"
    exit 0
fi
if dpkg-query -W -f='${Status}' jotbin 2>/dev/null | grep -q 'ok installed'; then
    echo "FAIL: a jotbin package is installed already; remove it first" >&2
    exit 1
fi

work=$(mktemp -d)
user=jotbin-package-test
pid=
cleanup() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null || true
    fi
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q jotbin </dev/null >/dev/null 2>&1 || true
    if id "$user" >/dev/null 2>&1; then
        pkill -u "$user" 2>/dev/null || true
        userdel -r "$user" >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack could not build the package"
}
deb=$(ls "$work"/jotbin_*.deb)
# Debian's own checker: any error or warning fails; infos are advice only.
command -v lintian >/dev/null || fail "lintian is missing (tools/setup installs it)"
lintian --allow-root --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian finds errors or warnings in $(basename "$deb")"
}
# apt-get resolves the package's dependencies; it reads no standard input.
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" </dev/null >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get could not install $deb"
}
[[ -L /usr/bin/jotbin && -x /usr/lib/jotbin/jotbin && -x /usr/lib/jotbin/unjot ]] ||
    fail "the programs are not where the package puts them"
[[ -f /usr/lib/jotbin/HELP/index.htm ]] || fail "the help pages are not installed"
# The package's triggers made the type of clipboard files known, opened with
# Jotbin.
printf 'one\r\n\r\n\r\n\r\n' >"$work/team.cpb"
[[ $(env -u XDG_CURRENT_DESKTOP xdg-mime query filetype "$work/team.cpb") == application/x-jotbin-clipboard ]] ||
    fail "the installed package leaves .cpb files of type '$(xdg-mime query filetype "$work/team.cpb")'"
grep -q '^application/x-jotbin-clipboard=.*jotbin.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop does not know that Jotbin opens clipboard files"

id "$user" >/dev/null 2>&1 || useradd -m -s /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
uid=$(id -u "$user")
runtime=$work/run
mkdir -p "$runtime" && chown "$user" "$runtime" && chmod 700 "$runtime"
chmod 755 "$work"

setpriv --reuid="$uid" --regid="$(id -g "$user")" --init-groups \
    env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="$runtime" /usr/bin/jotbin >"$work/jotbin.log" 2>&1 &
pid=$!
main='^Jotbin / Launch Favorites$'
wait_for '[[ -n $(xdotool search --onlyvisible --name "$main" 2>/dev/null) ]]' || {
    cat "$work/jotbin.log" >&2
    fail "the installed jotbin shows no window"
}
import -window root "$shots/package-installed.png"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "$main" | head -n 1)"
xdotool key F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end the installed jotbin"
pid=

options=$home/.local/share/Jotbin2/Options.ini
[[ -f $options ]] || fail "no Options.ini in the user's data folder $options"
[[ $(stat -c %U "$options") == "$user" ]] || fail "Options.ini does not belong to the user"
grep -qx $'/usr/lib/jotbin/HELP/\r' "$options" || fail "the help folder is not the installed one"
[[ ! -e /usr/lib/jotbin/Options.ini ]] || fail "the program wrote into its own folder"
# Start at login, ticked as the user would, names the command that package
# upgrades keep pointing at the program; once the package is purged, the
# desktop skips the entry and nothing is left that runs.
setpriv --reuid="$uid" --regid="$(id -g "$user")" --init-groups \
    env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="$runtime" /usr/bin/jotbin >>"$work/jotbin.log" 2>&1 &
pid=$!
wait_for '[[ -n $(xdotool search --onlyvisible --name "$main" 2>/dev/null) ]]' ||
    fail "the installed jotbin shows no window the second time"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "$main" | head -n 1)"
xdotool key alt+e
sleep 0.3
xdotool key Right
sleep 0.3
xdotool key Down Return
dialog='^Set Stock Quote Options$'
wait_for '[[ -n $(xdotool search --onlyvisible --name "$dialog" 2>/dev/null) ]]' ||
    fail "the settings dialog did not open"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "$dialog" | head -n 1)"
xdotool key Tab Tab space Tab Tab space
entry=$home/.config/autostart/jotbin.desktop
wait_for '[[ -f $entry ]]' || fail "ticking start at login wrote no entry"
grep -qx 'Exec=/usr/bin/jotbin' "$entry" || fail "the entry does not start /usr/bin/jotbin: $(cat "$entry")"
grep -qx 'TryExec=/usr/bin/jotbin' "$entry" || fail "the entry has no TryExec for /usr/bin/jotbin"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "$main" | head -n 1)"
xdotool key F12
wait_for '! kill -0 $pid 2>/dev/null' || fail "F12 did not end the installed jotbin"
pid=

DEBIAN_FRONTEND=noninteractive apt-get purge -y -q jotbin </dev/null >"$work/purge.log" 2>&1 ||
    fail "apt-get could not purge jotbin"
[[ -f $entry ]] || fail "the user's entry went with the package"
if setpriv --reuid="$uid" --regid="$(id -g "$user")" --init-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin gio launch "$entry" >/dev/null 2>&1; then
    fail "after the purge the desktop still starts the entry"
fi
[[ -z $(find "$home/.config/autostart" -type f -perm /111) ]] ||
    fail "a program was left in the start-up folder"
echo "PASS: package installs, runs as an ordinary user, and is removed"
