#!/usr/bin/python3
"""The window as a screen reader finds it, over AT-SPI in a real session bus.

Starts an X server of its own (Xvfb) and Korvane on it with Qt's AT-SPI
bridge on, then reads the sheet's result lines from the accessibility tree,
edits the plate through the tree as a screen-reader user would (the toolbar
button, the field named after its label, OK) and waits for the sheet to say
its new results. Runs inside dbus-run-session, whose bus starts the
accessibility bus and its registry on demand.

  atspi_test.py --korvane PATH [--dump FILE]

--dump also writes the tree of the main window and of both dialogs to FILE.
"""

import argparse
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

from x_server import XServerFailure, XVFB_LOG, start_x_server  # noqa: E402

SIGN = "\u03c6"
DEFAULT_RESULTS = [
    f"Use   {SIGN}     22 x    1.184 for a single diagonal, or",
    f"Use   {SIGN}     16 x    0.811 for two double X members.",
]
# a = 20 ft, the other values the defaults: worked out from the manual's formulas.
EDITED_RESULTS = [
    f"Use   {SIGN}     22 x    1.199 for a single diagonal, or",
    f"Use   {SIGN}     16 x    0.821 for two double X members.",
]
# Waiting is for the event, with a limit for an event that never comes.
LIMIT = 300.0


class Failure(Exception):
    pass


def wait_for(what, found):
    """Runs the event loop until found() gives something, and gives it."""
    deadline = time.monotonic() + LIMIT
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        result = found()
        if result:
            return result
        time.sleep(0.05)
    raise Failure(f"no {what} within {LIMIT:.0f} s")


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def find(acc, role, name=None, depth=0):
    """The first descendant of acc (or acc) with this role and name."""
    if acc.getRole() == role and (name is None or acc.name == name):
        return acc
    if depth > 12:
        return None
    for child in children(acc):
        hit = find(child, role, name, depth + 1)
        if hit is not None:
            return hit
    return None


def describe(acc, depth=0, lines=None):
    """The tree under acc, one line a node: role, name, description, states."""
    lines = [] if lines is None else lines
    state = acc.getState()
    flags = [pyatspi.stateToString(s) for s in (pyatspi.STATE_FOCUSABLE, pyatspi.STATE_FOCUSED,
                                                pyatspi.STATE_EDITABLE, pyatspi.STATE_READ_ONLY, pyatspi.STATE_CHECKED)
             if state.contains(s)]
    line = "  " * depth + f"[{acc.getRoleName()}] {acc.name!r}"
    if acc.description:
        line += f" - {acc.description!r}"
    if acc.getRole() == pyatspi.ROLE_TEXT:
        text = acc.queryText()
        line += f" = {text.getText(0, text.characterCount)!r}"
    relations = [f"{pyatspi.relationToString(r.getRelationType())}: {r.getTarget(0).name!r}"
                 for r in acc.getRelationSet() if r.getNTargets() > 0]
    if flags or relations:
        line += "  (" + "; ".join(flags + relations) + ")"
    lines.append(line)
    for child in children(acc):
        describe(child, depth + 1, lines)
    return lines


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def window(app, title):
    for child in children(app):
        if child.name == title:
            return child
    return None


def result_lines(app):
    frame = window(app, "Untitled - Korvane")
    sheet = find(frame, pyatspi.ROLE_DOCUMENT_FRAME, "Calculation sheet") if frame else None
    results = find(sheet, pyatspi.ROLE_SECTION, "Results") if sheet else None
    return [line.name for line in children(results)] if results else []


TAB = 0xFF09
RETURN = 0xFF0D


def key(keysym):
    """A key pressed and released, as the keyboard would send it."""
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def focused(acc):
    return acc is not None and acc.getState().contains(pyatspi.STATE_FOCUSED)


def press(acc):
    action = acc.queryAction()
    action.doAction(0)


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(korvane, dump):
    try:
        display, xvfb = start_x_server()
    except XServerFailure as failure:
        raise Failure(str(failure)) from None
    program = None
    try:
        # The accessibility bus and its registry, which the session bus starts
        # when first asked, type keys on this display.
        Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment",
            GLib.Variant("(a{ss})", ({"DISPLAY": ":" + display},)), None, Gio.DBusCallFlags.NONE, -1, None)
        env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        program = subprocess.Popen([korvane], env=env, stdout=subprocess.DEVNULL)

        def started():
            if program.poll() is not None:
                XVFB_LOG.seek(0)
                raise Failure(f"Korvane ended with status {program.returncode}; the X server said:\n"
                              + XVFB_LOG.read().decode(errors="replace"))
            return application(program.pid)

        app = wait_for("Korvane on the accessibility bus", started)

        # The result lines, read from the tree.
        lines = wait_for("result lines", lambda: result_lines(app))
        check(lines == DEFAULT_RESULTS, f"result lines {lines!r}")
        trees = ["== The main window", *describe(window(app, "Untitled - Korvane"))]

        heard = []

        def on_name_changed(event):
            heard.append(event.source.name)

        pyatspi.Registry.registerEventListener(on_name_changed, "object:property-change:accessible-name")

        # Plate Input from the keyboard: the sheet's input rows, then Enter;
        # a by the field's name, then OK.
        frame = window(app, "Untitled - Korvane")
        sheet = find(frame, pyatspi.ROLE_DOCUMENT_FRAME, "Calculation sheet")
        sheet.queryComponent().grabFocus()
        wait_for("the sheet to have the focus", lambda: focused(find(sheet, pyatspi.ROLE_SECTION, "Title block")))
        key(TAB)
        wait_for("the input rows to have the focus", lambda: focused(find(sheet, pyatspi.ROLE_SECTION, "Input")))
        key(RETURN)
        dialog = wait_for("Plate Input", lambda: window(app, "Plate Input"))
        trees += ["", "== Plate Input", *describe(dialog)]
        side_a = find(dialog, pyatspi.ROLE_TEXT, "Plate Panel Side 1, a= (feet)")
        check(side_a is not None, "no field named \"Plate Panel Side 1, a= (feet)\"")
        side_a.queryEditableText().setTextContents("20")
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        lines = wait_for("the new result lines", lambda: result_lines(app) == EDITED_RESULTS)
        wait_for("word of the changed results", lambda: EDITED_RESULTS[0] in heard)

        # Project Information from the title block: each field by its own label.
        wait_for("the sheet to have the focus again", lambda: focused(find(sheet, pyatspi.ROLE_SECTION, "Input")))
        # Past the results and the plate sketch, round to the title block.
        for _ in range(3):
            key(TAB)
        wait_for("the title block to have the focus", lambda: focused(find(sheet, pyatspi.ROLE_SECTION, "Title block")))
        key(RETURN)
        dialog = wait_for("Project Information", lambda: window(app, "Project Information"))
        trees += ["", "== Project Information", *describe(dialog)]
        check(find(dialog, pyatspi.ROLE_TEXT, "Your Client:") is not None, "no field named \"Your Client:\"")
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        wait_for("Project Information to close", lambda: window(app, "Project Information") is None)

        if dump:
            with open(dump, "w", encoding="utf-8") as out:
                out.write("\n".join(trees) + "\n")
    finally:
        if program is not None:
            program.terminate()
            program.wait()
        xvfb.terminate()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvane", required=True)
    parser.add_argument("--dump")
    args = parser.parse_args()
    try:
        run(args.korvane, args.dump)
    except Failure as failure:
        print(f"atspi_test: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
