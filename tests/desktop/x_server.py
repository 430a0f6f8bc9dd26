"""An X server of a window test's own, on a display nobody else uses."""

import os
import subprocess
import tempfile


class XServerFailure(Exception):
    pass


def displays_in_use():
    """X displays that a server holds, here or (by its abstract socket) in
    another file system on this machine, where a client would reach it."""
    used = set()
    for folder, prefix in (("/tmp", ".X"), ("/tmp/.X11-unix", "X")):
        try:
            names = os.listdir(folder)
        except OSError:
            continue
        for name in names:
            digits = name[len(prefix):].split("-")[0]
            if name.startswith(prefix) and digits.isdigit():
                used.add(int(digits))
    try:
        with open("/proc/net/unix", encoding="ascii", errors="replace") as sockets:
            for line in sockets:
                path = line.split()[-1]
                if path.startswith("@/tmp/.X11-unix/X") and path[17:].isdigit():
                    used.add(int(path[17:]))
    except OSError:
        pass
    return used


# What the X server says, for a failure's report.
XVFB_LOG = tempfile.TemporaryFile()


def start_x_server():
    """An X server of the test's own on a display nobody else uses: the
    display and the server's process."""
    first = 200 + os.getpid() % 500
    for number in range(first, first + 40):
        if number in displays_in_use():
            continue
        read_end, write_end = os.pipe()
        # -noreset: an X server with no client left starts over and turns
        # clients away meanwhile; Korvane looks at the display once before
        # Qt connects to it.
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                                stdout=subprocess.DEVNULL, stderr=XVFB_LOG)
        os.close(write_end)
        # The server names its display once it takes clients, or ends.
        with os.fdopen(read_end) as ready:
            if ready.readline().strip() == str(number):
                return str(number), xvfb
        xvfb.wait()
    raise XServerFailure("no X server could start")
