#!/usr/bin/env python3
"""Start-up time of the Tessivo window against a bare Qt window with a menu.

Run it under one virtual display with a session bus, for example
    xvfb-run -a dbus-run-session -- python3 bench/startup/run_startup.py build
It starts both programs alternately N times (default 20) and prints the
medians of the time from start to a visible window, their ratio, and the
median time from the visible window to the first computed picture.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(command, env):
    start = time.monotonic_ns()
    out = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=60, check=False).stdout.decode()
    times = {}
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[0] in ("visible", "picture"):
            times[parts[0]] = (int(parts[1]) - start) / 1e6
        elif parts and parts[0] == "size":
            times["size"] = parts[1:3]
    if "visible" not in times:
        sys.exit("no visible window from %s" % command[0])
    return times


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    tessivo = os.path.join(build, "app", "tessivo")
    plain = os.path.join(build, "bench", "tessivo_plain_window")
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   TESSIVO_REPORT_STARTUP="1")
        env.pop("QT_QPA_PLATFORM", None)
        size = run([tessivo], env).get("size", ["800", "600"])  # also warms the caches
        run([plain] + size, env)
        window, reference, picture = [], [], []
        for _ in range(count):
            t = run([tessivo], env)
            window.append(t["visible"])
            if "picture" in t:
                picture.append(t["picture"] - t["visible"])
            reference.append(run([plain] + size, env)["visible"])
    w, r = statistics.median(window), statistics.median(reference)
    print("window size                 %s x %s" % tuple(size))
    print("runs                        %d each, alternately" % count)
    print("tessivo to visible (median) %8.1f ms" % w)
    print("plain window (median)       %8.1f ms" % r)
    print("ratio                       %8.2f" % (w / r))
    if picture:
        print("first picture after visible %8.1f ms (median)" % statistics.median(picture))
    else:
        print("first picture after visible: none seen")


if __name__ == "__main__":
    main()
