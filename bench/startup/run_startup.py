#!/usr/bin/env python3
"""Start-up time of the Tessivo window against a bare Qt window with a menu.

Run it under one virtual display with a session bus, for example
    xvfb-run -a dbus-run-session -- python3 bench/startup/run_startup.py build
It starts both programs alternately N times (default 20) and prints the
medians of the time from start to a visible window, their ratio, the median
time from the visible window to the first computed picture, and where the
time to the visible window goes (start to main, the application object, the
window, showing it).

A third argument names another tessivo program (an older build, say) that
is started in the same alternation and reported beside the first, so that
two builds are compared under the same load.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

STEPS = ("main", "application", "created", "visible", "picture")


def run(command, env):
    start = time.monotonic_ns()
    try:
        out = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             timeout=60, check=False).stdout.decode()
    except subprocess.TimeoutExpired as expired:
        out = (expired.stdout or b"").decode()
    times = {}
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[0] in STEPS:
            times[parts[0]] = (int(parts[1]) - start) / 1e6
        elif parts and parts[0] == "size":
            times["size"] = parts[1:3]
    if "visible" not in times:
        sys.exit("no visible window from %s" % command[0])
    return times


def median(runs, key, since=None):
    values = [t[key] - (t[since] if since else 0) for t in runs if key in t and (not since or since in t)]
    return statistics.median(values) if values else float("nan")


def report(name, runs):
    print("%-12s to visible %7.1f ms   start>main %6.1f  application %6.1f  window %6.1f  shown %6.1f"
          % (name, median(runs, "visible"), median(runs, "main"), median(runs, "application", "main"),
             median(runs, "created", "application"), median(runs, "visible", "created")))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    tessivo = os.path.join(build, "app", "tessivo")
    other = sys.argv[3] if len(sys.argv) > 3 else None
    plain = os.path.join(build, "bench", "tessivo_plain_window")
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   TESSIVO_REPORT_STARTUP="1")
        env.pop("QT_QPA_PLATFORM", None)
        size = run([tessivo], env).get("size", ["800", "600"])  # also warms the caches
        run([plain] + size, env)
        if other:
            run([other], env)
        window, reference, others = [], [], []
        for _ in range(count):
            window.append(run([tessivo], env))
            reference.append(run([plain] + size, env))
            if other:
                others.append(run([other], env))
    w, r = median(window, "visible"), median(reference, "visible")
    print("window size                 %s x %s" % tuple(size))
    print("runs                        %d each, alternately" % count)
    print("tessivo to visible (median) %8.1f ms" % w)
    print("plain window (median)       %8.1f ms" % r)
    print("ratio                       %8.2f" % (w / r))
    pictures = [t for t in window if "picture" in t]
    if pictures:
        print("first picture after visible %8.1f ms (median)" % median(pictures, "picture", "visible"))
    else:
        print("first picture after visible: none seen")
    if other:
        o = median(others, "visible")
        print("other tessivo to visible    %8.1f ms, ratio %.2f, first picture after visible %.1f ms"
              % (o, o / r, median(others, "picture", "visible")))
    print("medians of the steps (ms):")
    report("tessivo", window)
    report("plain", reference)
    if other:
        report("other", others)


if __name__ == "__main__":
    main()
