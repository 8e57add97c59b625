#!/usr/bin/env python3
"""Holds a program as a busy machine holds it while one of its windows goes.

Presses the close key at the keyboard; the program stops itself (SIGSTOP) the moment its window
goes, so that the window manager hands the keyboard on while the program cannot answer; the keys
are typed a moment after the close key, and the program runs on (SIGCONT) a while after them. It
always runs on, whatever fails.

    XDisplayHold.py --pid P --close Escape [--click X,Y] --type TEXT --key Return ...

Prints "ready" once it watches, then "stopped" when the program stopped within 10 s of the key, "not
stopped" otherwise. Only xdotool is needed.
"""

import argparse
import os
import signal
import subprocess
import sys
import time


def stopped(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            # "pid (name) state ...": the name may hold blanks and parentheses.
            return f.read().rsplit(")", 1)[1].split()[0] in ("T", "t")
    except OSError:
        return False


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=20)


def sleep_until(moment):
    left = moment - time.monotonic()
    if left > 0:
        time.sleep(left)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--close", required=True)
    parser.add_argument("--click")
    parser.add_argument("--type", default="")
    parser.add_argument("--key", action="append", default=[])
    parser.add_argument("--type-after", type=float, default=0.3)
    parser.add_argument("--hold-after", type=float, default=1.0)
    a = parser.parse_args()
    print("ready", flush=True)

    held = False
    try:
        closed = time.monotonic()
        xdotool("key", a.close)
        deadline = closed + 10
        while not held and time.monotonic() < deadline:
            held = stopped(a.pid)
            if not held:
                time.sleep(0.001)
        sleep_until(closed + a.type_after)
        if a.click:
            x, y = a.click.split(",")
            xdotool("mousemove", x, y, "click", "1")
        if a.type:
            xdotool("type", "--delay", "20", "--", a.type)
        for key in a.key:
            xdotool("key", key)
        sleep_until(time.monotonic() + a.hold_after)
    finally:
        # Whatever happened, the program runs on.
        os.kill(a.pid, signal.SIGCONT)
    print("stopped" if held else "not stopped", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
