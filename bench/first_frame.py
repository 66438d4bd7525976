#!/usr/bin/python3
"""Time from starting the window program to its first painted frame, on an Xvfb display of its own.

    first_frame.py PROGRAM RUNS

Each run starts PROGRAM with a new empty XDG_DATA_HOME and polls the display every 2 ms: the
frame counts as shown once a top-level window titled "Tolvane E-mail finder" is mapped and the
program has painted into it (the display's background is black, and the painted window is not).
Prints the seconds of each run to the window mapped and to its first frame, then the first and
the median; the program is closed after each run. Xvfb picks a free display itself (-displayfd), so that runs beside other X servers never
race for one. Needs the packages xvfb and python3-xlib.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.error import ConnectionClosedError, XError

TITLE = "Tolvane E-mail finder"
TIMEOUT_SECONDS = 30


def window_title(screen_display, window):
    for atom in ("_NET_WM_NAME", "WM_NAME"):
        try:
            prop = window.get_full_property(screen_display.intern_atom(atom), X.AnyPropertyType)
        except XError:
            return None
        if prop is not None and prop.value:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    return None


def painted(window):
    """True when the window shows anything but the black background."""
    geometry = window.get_geometry()
    width, height = min(geometry.width, 200), min(geometry.height, 200)
    if width == 0 or height == 0:
        return False
    image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    return any(image.data)


def mapped_window(screen_display):
    """The program's top-level window once it is mapped, or None."""
    root = screen_display.screen().root
    for window in root.query_tree().children:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            if window_title(screen_display, window) == TITLE:
                return window
        except XError:
            continue  # the window went away or changed while being read
    return None


def one_run(program):
    data_home = tempfile.mkdtemp(prefix="tolvane-first-frame-")
    environment = dict(os.environ, XDG_DATA_HOME=data_home, QT_QPA_PLATFORM="xcb")
    screen_display = display.Display()
    began = time.monotonic()
    child = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    mapped = None
    try:
        while time.monotonic() - began < TIMEOUT_SECONDS:
            window = mapped_window(screen_display)
            if window is not None:
                if mapped is None:
                    mapped = time.monotonic() - began
                try:
                    if painted(window):
                        return mapped, time.monotonic() - began
                except XError:
                    pass
            if child.poll() is not None:
                sys.exit(f"first_frame.py: {program} ended with {child.returncode} before showing")
            time.sleep(0.002)
        sys.exit(f"first_frame.py: no window titled {TITLE!r} within {TIMEOUT_SECONDS} s")
    finally:
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        screen_display.close()
        shutil.rmtree(data_home, ignore_errors=True)


def start_xvfb():
    """Starts Xvfb on a free display with a black background; sets DISPLAY to it."""
    os.environ.pop("XAUTHORITY", None)
    for _ in range(5):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-br",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as answer:
            number = answer.readline().strip()
        if number:
            # -noreset: the server stays up as clients come and go (a reset would drop a
            # connection made meanwhile). A display another server answers is given up.
            try:
                display.Display(":" + number).close()
                os.environ["DISPLAY"] = ":" + number
                return server
            except (ConnectionClosedError, OSError) as error:
                print(f"first_frame.py: display :{number} refused ({error}); trying another",
                      file=sys.stderr)
        server.terminate()
        server.wait()
    sys.exit("first_frame.py: Xvfb did not start")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: first_frame.py PROGRAM RUNS")
    program, runs = sys.argv[1], int(sys.argv[2])
    server = start_xvfb()
    try:
        times = [one_run(program) for _ in range(runs)]
    finally:
        server.terminate()
        server.wait()
    seconds = [painted_at for _, painted_at in times]
    print("| run | seconds to the window mapped | seconds to the first frame |")
    print("|--:|--:|--:|")
    for number, (mapped_at, painted_at) in enumerate(times, 1):
        print(f"| {number} | {mapped_at:.3f} | {painted_at:.3f} |")
    median = statistics.median(seconds)
    print(f"First run {seconds[0]:.3f} s, median of {runs} {median:.3f} s: "
          f"{'under' if max(seconds) < 1 else 'NOT under'} the goal of 1 s for every run.")
    return 0 if max(seconds) < 1 else 1


if __name__ == "__main__":
    sys.exit(main())
