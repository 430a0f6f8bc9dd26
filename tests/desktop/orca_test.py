#!/usr/bin/python3
"""What Orca says over the window, word for word.

Starts an X server of its own with openbox, speech-dispatcher with a module
that writes every utterance into a file instead of a sound card, Orca, and
Korvane; then drives the window with keys as a screen-reader user does and
waits for Orca's words after each: at start, on Tab through the sheet's
parts, on field a of Plate Input, after the edit, after Undo and Redo, and in
the help window. Runs inside dbus-run-session, in a
home of its own (tests/hermetic-run), so nothing of the user's Orca or
speech settings counts.

  orca_test.py --korvane PATH [--transcript FILE]

--transcript also writes everything Orca said, one step after another, and
after a failure Orca's own log beside it (FILE.orca-debug).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

from x_server import XServerFailure, XVFB_LOG, start_x_server

SIGN = "\u03c6"
# Worked out from the manual's formulas: the defaults, then a = 20 ft.
DEFAULT_RESULTS = [
    f"Use   {SIGN}     22 x    1.184 for a single diagonal, or",
    f"Use   {SIGN}     16 x    0.811 for two double X members.",
]
EDITED_RESULTS = [
    f"Use   {SIGN}     22 x    1.199 for a single diagonal, or",
    f"Use   {SIGN}     16 x    0.821 for two double X members.",
]
# Waiting is for the words, with a limit for words that never come.
LIMIT = 300.0

MODULE = """\
GenericExecuteSynth "{say} \\'$DATA\\'"
GenericMaxChunkLength 100000
GenericDelimiters ""
AddVoice "en" "MALE1" "file"
GenericLanguage "en" "en" "utf-8"
"""

SPEECHD = """\
LogLevel 3
LogDir "{log}"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "en"
# The module writes, it plays nothing; libao opens without a sound card.
AudioOutputMethod "libao"
"""


class Failure(Exception):
    pass


def words(text):
    """Speech compared as it is heard: runs of blanks are one pause."""
    return re.sub(r"\s+", " ", text).strip()


class Speech:
    """What Orca has said so far, read from the file speech-dispatcher's
    module writes."""

    def __init__(self, path):
        self.path = path
        self.mark = 0
        self.steps = []

    def text(self):
        with open(self.path, encoding="utf-8", errors="replace") as said:
            return said.read()

    def since_mark(self):
        return self.text()[self.mark:]

    def step(self, name):
        """Words from now on belong to step name."""
        self.mark = len(self.text())
        self.steps.append((name, self.mark))

    def wait(self, what, expected, alive):
        """Waits until Orca has said each of expected, in that order, since
        the last step; gives what it said."""
        deadline = time.monotonic() + LIMIT
        while True:
            said = words(self.since_mark())
            position = 0
            for phrase in expected:
                found = said.find(words(phrase), position)
                if found < 0:
                    break
                position = found + len(words(phrase))
            else:
                return said
            alive()
            if time.monotonic() > deadline:
                raise Failure(f"{what}: Orca did not say {phrase!r} within {LIMIT:.0f} s; it said {said!r}")
            time.sleep(0.05)

    def transcript(self):
        text = self.text()
        lines = []
        bounds = self.steps + [("", len(text))]
        lines.append("== start")
        lines.append(text[:bounds[0][1]].rstrip())
        for (name, start), (_, end) in zip(bounds, bounds[1:]):
            lines.append(f"== {name}")
            lines.append(text[start:end].rstrip())
        return "\n".join(lines) + "\n"


def key(display, *keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True,
                   env=dict(os.environ, DISPLAY=":" + display))


def write_speech_settings(root, speech_file):
    """speech-dispatcher's settings: one module that writes what it is given
    to speak, a line each, into speech_file."""
    settings = os.path.join(root, "speech-dispatcher")
    os.makedirs(os.path.join(settings, "modules"))
    say = os.path.join(root, "say")
    with open(say, "w", encoding="ascii") as script:
        script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{speech_file}"\n')
    os.chmod(say, 0o755)
    with open(os.path.join(settings, "modules", "file.conf"), "w", encoding="ascii") as conf:
        conf.write(MODULE.format(say=say))
    with open(os.path.join(settings, "speechd.conf"), "w", encoding="ascii") as conf:
        conf.write(SPEECHD.format(log=root))
    return settings


def tail(path, lines=40):
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            return "".join(log.readlines()[-lines:])
    except OSError:
        return "(nothing)"


def run(korvane, transcript):
    for program in ("orca", "speech-dispatcher", "openbox", "xdotool"):
        if shutil.which(program) is None:
            raise Failure(f"{program} is not installed (scripts/setup-deps installs it)")
    root = tempfile.mkdtemp(prefix="orca-test.")
    speech_file = os.path.join(root, "speech.txt")
    open(speech_file, "w", encoding="utf-8").close()
    speech = Speech(speech_file)
    settings = write_speech_settings(root, speech_file)
    # Orca speaks the language of its locale: English here, whatever the user's.
    english = {"LANGUAGE": "en", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}

    try:
        display, xvfb = start_x_server()
    except XServerFailure as failure:
        raise Failure(str(failure)) from None
    children = []

    def start(what, command, env, **kwargs):
        log = open(os.path.join(root, what + ".log"), "wb")
        child = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT, **kwargs)
        children.append((what, child))
        return child

    def alive():
        for what, child in children:
            if child.poll() is not None:
                XVFB_LOG.seek(0)
                # Another of the user's Orcas started with --replace kills every other.
                killed = " (killed: is an Orca started with --replace running?)" if child.returncode == -9 else ""
                raise Failure(f"{what} ended with status {child.returncode}{killed}; it said:\n"
                              + tail(os.path.join(root, what + ".log"))
                              + "\nThe X server said:\n" + XVFB_LOG.read().decode(errors="replace"))

    try:
        env = dict(os.environ, DISPLAY=":" + display, **english)
        # The accessibility bus, which the session bus starts when first
        # asked, belongs to this display.
        Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment",
            GLib.Variant("(a{ss})", ({"DISPLAY": ":" + display},)), None, Gio.DBusCallFlags.NONE, -1, None)

        # A window manager, for windows that take the focus as on a desktop;
        # it runs the command once it manages the screen.
        ready = os.path.join(root, "openbox-ready")
        start("openbox", ["openbox", "--sm-disable", "--startup", f"touch {ready}"], env)
        wait_until("openbox to manage the screen", lambda: os.path.exists(ready), alive)

        # speech-dispatcher of the test's own, in the foreground, on the
        # socket Orca looks for in this runtime folder.
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", settings,
                                    "--socket-path", socket], env)
        wait_until("speech-dispatcher to take clients", lambda: os.path.exists(socket), alive)

        # Orca will not start while another of the user's runs, and looks for
        # one by name across the machine; this one looks in its own session,
        # so that tests side by side do not see (or, with --replace, end)
        # each other's.
        shims = os.path.join(root, "bin")
        os.mkdir(shims)
        with open(os.path.join(shims, "pgrep"), "w", encoding="ascii") as pgrep:
            pgrep.write('#!/bin/sh\nexec /usr/bin/pgrep -s 0 "$@"\n')
        os.chmod(os.path.join(shims, "pgrep"), 0o755)
        orca_env = dict(env, PATH=shims + os.pathsep + env.get("PATH", "/usr/bin:/bin"))
        # Orca ends itself when an event takes it over 10 s, which a loaded
        # machine can take; its own customization file gives it longer, and
        # a process name of its own, which an Orca started elsewhere with
        # --replace does not look for.
        prefs = os.path.join(os.environ["XDG_DATA_HOME"], "orca")
        os.makedirs(prefs, exist_ok=True)
        with open(os.path.join(prefs, "orca-customizations.py"), "w", encoding="ascii") as custom:
            custom.write("import ctypes\nimport orca.settings\n"
                         "orca.settings.timeoutTime = 300\n"
                         "ctypes.CDLL(None).prctl(15, b'orca-under-test', 0, 0, 0)  # PR_SET_NAME\n")
        start("orca", ["orca", "--debug-file", os.path.join(root, "orca-debug.txt")], orca_env,
              start_new_session=True)
        try:
            speech.wait("Orca starting", ["Screen reader on."], alive)
        except Failure as failure:
            raise Failure(f"Orca did not start: {failure}\nOrca's last words in its log:\n"
                          + tail(os.path.join(root, "orca-debug.txt"))) from None

        qt = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        speech.step("Korvane starts")
        start("korvane", [korvane], qt)
        run_steps(speech, display, alive)
    except Failure:
        if transcript:
            write(transcript, speech.transcript())
            shutil.copy(os.path.join(root, "orca-debug.txt"), transcript + ".orca-debug")
        raise
    finally:
        for _, child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        xvfb.terminate()
        xvfb.wait()
    if transcript:
        write(transcript, speech.transcript())
    shutil.rmtree(root, ignore_errors=True)


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def wait_until(what, done, alive):
    deadline = time.monotonic() + LIMIT
    while not done():
        alive()
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {LIMIT:.0f} s")
        time.sleep(0.05)


TITLE_BLOCK = ["Title block section", "Kex", "Your Client", "Your Project", "Korvane", "Date:",
               "Engineer: Your Name", "Project: 1234"]
INPUT = ["Input section", "Plate Size: a x b = 10.0' x 20.0'", "Plate Thickness, tp = 0.375\"",
         "k = 0.80, Poisson's Ratio = 0.30"]


def run_steps(speech, display, alive):
    # At start the window, the sheet, and the framed part with its text: the
    # part keeps the focus the sheet gave it.
    said = speech.wait("at start", ["Untitled - Korvane frame", "Calculation sheet document frame", *TITLE_BLOCK],
                       alive)
    check("Untitled." not in said, f"at start the sheet's focus was taken back from the part: {said!r}")

    # Tab through the parts: each says its text.
    for name, expected in (("Tab to the input rows", INPUT),
                           ("Tab to the results", ["Results section", *DEFAULT_RESULTS]),
                           ("Tab to the plate sketch",
                            ["Plate sketch image", "a= 10.00', b= 20.00', tp= 0.375\""]),
                           ("Tab round to the title block", TITLE_BLOCK),
                           ("Tab to the input rows again", INPUT)):
        speech.step(name)
        key(display, "Tab")
        speech.wait(name, expected, alive)

    # Plate Input from the input rows; Tab past OK and Cancel to side a.
    speech.step("Enter on the input rows")
    key(display, "Return")
    speech.wait("Plate Input opening", ["Plate Input dialog"], alive)
    for name, expected in (("Tab to Cancel", ["Cancel push button"]),
                           ("Tab to field a", ["Plate Panel Side 1, a= (feet) text"])):
        speech.step(name)
        key(display, "Tab")
        speech.wait(name, expected, alive)

    # A new side a over the old, which Tab selected, key by key, each heard
    # before the next.
    for digit in "20":
        speech.step(f"typing {digit}")
        key(display, digit)
        speech.wait(f"typing {digit}", [digit], alive)

    # OK: back in the sheet on the same part, then the two new result lines.
    speech.step("Enter in Plate Input")
    key(display, "Return")
    speech.wait("the edit", ["Input section", "notification", *EDITED_RESULTS], alive)

    for name, keys, expected in (("Ctrl+Z", "ctrl+z", DEFAULT_RESULTS), ("Ctrl+Y", "ctrl+y", EDITED_RESULTS)):
        speech.step(name)
        key(display, keys)
        speech.wait(name, ["notification", *expected], alive)

    # Help: the manual as a browser gives a page, its title and the line at
    # the top, not the whole manual; Tab goes from link to link and says each.
    speech.step("F1")
    key(display, "F1")
    said = speech.wait("the help window", ["Korvane manual - Korvane Help frame",
                                           "Korvane manual document frame Korvane"], alive)
    for name, link in (("Tab in the help window", "What Korvane computes link"),
                       ("Tab again", "The calculation sheet link")):
        speech.step(name)
        key(display, "Tab")
        said += speech.wait(name, [link], alive)
    check("Verification" not in said, f"the help window read the manual out: {said!r}")
    check("\ufdd0" not in said and "\ufdd1" not in said, f"the help says Qt's table markers: {said!r}")


def check(condition, message):
    if not condition:
        raise Failure(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvane", required=True)
    parser.add_argument("--transcript")
    args = parser.parse_args()
    try:
        run(args.korvane, args.transcript)
    except Failure as failure:
        print(f"orca_test: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
