#!/usr/bin/python3
# Reads what a screen reader reads of the running Jotbin through the
# accessibility bus: its main window's controls, their roles and names, and
# which one has the focus. Prints one line per control a user can act on,
# "role<TAB>name", or with --focused the name of the control with the focus
# (nothing when none has it).
import sys

import pyatspi


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    focused_only = "--focused" in sys.argv
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name.lower() != "jotbin":
            continue
        for node in walk(app):
            try:
                states = node.getState()
                role = node.getRoleName()
                name = node.name
            except Exception:
                continue
            if focused_only:
                if states.contains(pyatspi.STATE_FOCUSED) and role != "frame":
                    print(name)
                    return 0
                continue
            if role in ("push button", "text", "check box", "tree", "tree table", "list",
                        "frame", "menu item", "menu"):
                print(f"{role}\t{name}")
        return 0
    print("no Jotbin on the accessibility bus", file=sys.stderr)
    return 1


sys.exit(main())
