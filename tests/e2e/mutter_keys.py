"""Presses keys through a remote desktop session of mutter
(org.gnome.Mutter.RemoteDesktop on the session bus), kept open while
standard input is: each line "keys KEY..." (KEY: a key name or one
character, modifiers joined with +: ctrl+a, F12, Return) or "type TEXT" is
answered "ok" once mutter has taken the keys, or "error: WHY". Says "ready"
once the keyboard is on the seat: mutter adds it at the first key.
"""
import sys
import time

from gi.repository import Gio, GLib

NAMES = {"Return": 0xff0d, "Tab": 0xff09, "Escape": 0xff1b, "BackSpace": 0xff08,
         "Delete": 0xffff, "Home": 0xff50, "End": 0xff57, "Up": 0xff52, "Down": 0xff54,
         "Left": 0xff51, "Right": 0xff53, "space": 0x20, "plus": 0x2b,
         "ctrl": 0xffe3, "alt": 0xffe9, "shift": 0xffe1, "super": 0xffeb,
         **{"F%d" % i: 0xffbe + i - 1 for i in range(1, 13)}}
DEST = "org.gnome.Mutter.RemoteDesktop"
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"


def keysym(name):
    if name in NAMES:
        return NAMES[name]
    if len(name) == 1:
        c = ord(name)
        return c if 0x20 <= c <= 0x7e or 0xa0 <= c <= 0xff else 0x01000000 + c
    raise ValueError("unknown key " + name)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def call(path, interface, method, args=None):
        return bus.call_sync(DEST, path, interface, method, args, None, 0, 5000, None).unpack()

    session = call("/org/gnome/Mutter/RemoteDesktop", DEST, "CreateSession")[0]
    call(session, SESSION, "Start")

    def keys(syms):
        for down in (True, False):
            for sym in (syms if down else reversed(syms)):
                call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (sym, down)))
                time.sleep(0.02)

    keys([NAMES["shift"]])
    print("ready", flush=True)
    for line in sys.stdin:
        word, _, rest = line.rstrip("\n").partition(" ")
        try:
            if word == "keys":
                for combo in rest.split():
                    keys([keysym(part) for part in combo.split("+")])
            elif word == "type":
                for ch in rest:
                    keys([keysym(ch)])
            else:
                raise ValueError("unknown command " + word)
            print("ok", flush=True)
        except Exception as e:  # told to the script, which fails the case
            print("error: %s" % e, flush=True)


if __name__ == "__main__":
    main()
