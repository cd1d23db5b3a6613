#!/usr/bin/env python3
"""Start-up of the window against a bare Qt window with one menu, side by side in one run.

    bench/startup.py BUILD_DIR [RUNS]

Starts a private Xvfb, then RUNS times (default 15) each program in turn: the time from the
start of the process to its first top-level window mapped (MapNotify on the root window),
and its peak resident memory (the child's ru_maxrss, taken after it has been shown for a
moment). Prints the medians and the ratios. Runs in an empty temporary folder, so the
program's "R4irev.ini" goes there.
"""
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def free_display():
    for n in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise SystemExit("no free X display number")


def run_once(x, display, command, cwd, settle=0.3):
    root = x.XDefaultRootWindow(display)
    x.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(display, 1)
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    event = XEvent()
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_NOTIFY:
            break
    mapped = time.perf_counter() - start
    time.sleep(settle)
    child.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(child.pid, 0)
    x.XSelectInput(display, root, 0)
    return mapped * 1000.0, usage.ru_maxrss / 1024.0


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    programs = {
        "r4irev": [os.path.join(build, "bin", "r4irev")],
        "bare Qt window": [os.path.join(build, "bin", "bare_window")],
    }
    number = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        display = None
        for _ in range(100):
            display = x.XOpenDisplay(f":{number}".encode())
            if display:
                break
            time.sleep(0.05)
        if not display:
            raise SystemExit("Xvfb did not start")
        os.environ["DISPLAY"] = f":{number}"
        os.environ.pop("QT_QPA_PLATFORM", None)
        times = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        with tempfile.TemporaryDirectory() as cwd:
            for name, command in programs.items():  # one start each to warm the caches
                run_once(x, display, command, cwd)
            for _ in range(runs):
                for name, command in programs.items():
                    ms, mb = run_once(x, display, command, cwd)
                    times[name].append(ms)
                    memory[name].append(mb)
        for name in programs:
            print(f"{name:15} mapped after {statistics.median(times[name]):6.1f} ms (median of {runs}), "
                  f"peak RSS {max(memory[name]):5.1f} MB")
        ours, bare = "r4irev", "bare Qt window"
        print(f"ratio: start-up {statistics.median(times[ours]) / statistics.median(times[bare]):.2f} x, "
              f"peak memory {max(memory[ours]) / max(memory[bare]):.2f} x")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
