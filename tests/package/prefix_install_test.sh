#!/usr/bin/env bash
# `cmake --install` into a prefix of its own, seen as a desktop sees it: a
# .cpb file has Jotbin's own type (not plain text), with its icon, and the
# desktop opens that type with Jotbin, handing it the file.
# Usage: prefix_install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}
share=$prefix/share
[[ -f $share/mime/packages/jotbin.xml ]] || fail "no type of clipboard files is installed"
[[ -f $share/icons/hicolor/scalable/mimetypes/application-x-jotbin-clipboard.svg ]] ||
    fail "the type's icon is not installed"
# What a package's triggers do on a real system.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"

# A desktop of its own: only the prefix and the system's types, no user's.
export XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$work/home/share
export XDG_CONFIG_HOME=$work/home/config XDG_CONFIG_DIRS=$work/etc HOME=$work/home
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$HOME"
printf 'one\r\ntwo\r\n\r\n\r\nmemo\r\n' >"$work/team notes.cpb"
type=$(xdg-mime query filetype "$work/team notes.cpb")
[[ $type == application/x-jotbin-clipboard ]] || fail "a .cpb file is of type '$type'"
handler=$(xdg-mime query default application/x-jotbin-clipboard)
[[ $handler == jotbin.desktop ]] || fail "the type opens with '$handler', not Jotbin"
grep -qx 'Exec=jotbin %f' "$share/applications/jotbin.desktop" ||
    fail "the desktop entry does not hand Jotbin the file"
gio_type=$(gio info -a standard::content-type "$work/team notes.cpb" | awk '/content-type/ {print $2}')
[[ $gio_type == application/x-jotbin-clipboard ]] || fail "GLib calls a .cpb file '$gio_type'"
echo "PASS: clipboard files have Jotbin's type after cmake --install"
