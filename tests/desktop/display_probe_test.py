#!/usr/bin/python3
"""The window on an X server that resets when its last client leaves.

An X server started without -noreset (Xvfb as a script starts it) resets
whenever its last client disconnects, and a client that connects during the
reset is refused. Korvane asks whether the display can be reached before Qt
starts: that probe must keep its connection until Qt has its own, or Qt
would come in while the server resets.

The test puts a relay of its own between Korvane and the server, on a
display number of the relay's, and notes when each connection opens and
closes: Qt's connection must open while the probe's is still open.

  display_probe_test.py --korvane PATH
"""

import argparse
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading

# Waiting is for the event, with a limit for an event that never comes.
LIMIT = 300.0


def start_server(work):
    """Xvfb, without -noreset; its display number once it takes connections."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "wb")
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
        stdout=subprocess.DEVNULL, stderr=log, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        sys.exit("display_probe_test: Xvfb did not start")
    return server, number


class Relay:
    """A display of its own that passes every connection on to the server,
    noting in order when each opens and closes."""

    def __init__(self, server_number):
        self.upstream = "\0/tmp/.X11-unix/X" + server_number
        self.events = []
        self.changed = threading.Condition()
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # The clients' library tries the abstract name first.
        for number in range(7300, 7400):
            try:
                self.listener.bind("\0/tmp/.X11-unix/X%d" % number)
            except OSError:
                continue
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            self.number = str(number)
            break
        else:
            sys.exit("display_probe_test: no free display number for the relay")
        self.listener.listen(8)
        threading.Thread(target=self.accept, daemon=True).start()

    def note(self, event):
        with self.changed:
            self.events.append(event)
            self.changed.notify_all()

    def accept(self):
        count = 0
        while True:
            client, _ = self.listener.accept()
            count += 1
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.upstream)
            self.note(("open", count))
            threading.Thread(target=self.pump, args=(client, server, ("close", count)), daemon=True).start()
            threading.Thread(target=self.pump, args=(server, client, None), daemon=True).start()

    def pump(self, source, target, closing):
        while True:
            try:
                data = source.recv(65536)
            except OSError:
                data = b""
            if not data:
                break
            try:
                target.sendall(data)
            except OSError:
                break
        if closing:
            self.note(closing)
        try:
            target.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def wait_for(self, event, program):
        """Waits until event is noted, or the program has ended."""
        with self.changed:
            while event not in self.events and program.poll() is None:
                if not self.changed.wait(LIMIT):
                    break
            return list(self.events)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvane", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        server, number = start_server(work)
        try:
            relay = Relay(number)
            env = dict(os.environ, DISPLAY=":" + relay.number)
            for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
                env.pop(name, None)
            env["XDG_SESSION_TYPE"] = "x11"
            program = subprocess.Popen([args.korvane], env=env, stderr=subprocess.PIPE)
            # The program's end, too, wakes the wait.
            threading.Thread(target=lambda: (program.wait(), relay.note(("ended", 0))), daemon=True).start()
            events = relay.wait_for(("open", 2), program)
            program.send_signal(signal.SIGTERM)
            _, stderr = program.communicate()
        finally:
            server.terminate()
            server.wait()
    if ("open", 2) not in events:
        sys.exit("display_probe_test: Qt never connected; %r; stderr: %r" % (events, stderr))
    if ("close", 1) in events and events.index(("close", 1)) < events.index(("open", 2)):
        sys.exit("display_probe_test: the probe let go of the server before Qt connected: %r" % events)
    if stderr:
        sys.exit("display_probe_test: the window said %r" % stderr)
    print("display_probe_test: Qt connected while the probe held the server:", events)


if __name__ == "__main__":
    main()
