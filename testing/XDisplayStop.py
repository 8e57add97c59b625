#!/usr/bin/env python3
"""Stops a program as a busy machine stops it while one of its windows goes, or holds it.

Presses the close key at the keyboard; the program stops itself (SIGSTOP) the moment its window
goes, so that the window manager hands the keyboard on while the program cannot answer; the keys
are typed a moment after the close key, and the program continues (SIGCONT) a while after them.
With --hold instead of a close key, this stops the program itself at once and types the keys as
soon as it stands. It always continues, whatever fails.

    XDisplayStop.py --pid P --close Escape [--click X,Y] --type TEXT --key Return ...
    XDisplayStop.py --pid P --hold --type TEXT --key Tab ...

The texts and keys are typed in the order they are given.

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
    how = parser.add_mutually_exclusive_group(required=True)
    how.add_argument("--close")
    how.add_argument("--hold", action="store_true")
    parser.add_argument("--click")
    parser.add_argument("--type", dest="strokes", action="append", type=lambda v: ("type", v), default=[])
    parser.add_argument("--key", dest="strokes", action="append", type=lambda v: ("key", v))
    parser.add_argument("--type-after", type=float, default=0.3)
    parser.add_argument("--continue-after", type=float, default=1.0)
    a = parser.parse_args()
    print("ready", flush=True)

    was_stopped = False
    try:
        closed = time.monotonic()
        if a.hold:
            os.kill(a.pid, signal.SIGSTOP)
        else:
            xdotool("key", a.close)
        deadline = closed + 10
        while not was_stopped and time.monotonic() < deadline:
            was_stopped = stopped(a.pid)
            if not was_stopped:
                time.sleep(0.001)
        sleep_until(closed + a.type_after)
        if a.click:
            x, y = a.click.split(",")
            xdotool("mousemove", x, y, "click", "1")
        for kind, what in a.strokes:
            if kind == "type":
                xdotool("type", "--delay", "20", "--", what)
            else:
                xdotool("key", what)
        sleep_until(time.monotonic() + a.continue_after)
    finally:
        # Whatever happened, the program continues.
        os.kill(a.pid, signal.SIGCONT)
    print("stopped" if was_stopped else "not stopped", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
