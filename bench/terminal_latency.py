#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A stick move to its changed screen in the terminal, seen from outside.

    bench/terminal_latency.py [--moves N] [--rounds R] STICKMON [STICKMON...]

Each executable runs paced as `stickmon --display terminal --joystick mouse
--mute` on a pseudo-terminal of 80x24 that this script holds.  Once the
screen has been quiet for 100 ms, a mouse report moving joystick A across the
screen is written to the terminal at a random wall time (150 to 450 ms after
the last change); the delay is timed until the program's next bytes arrive.
Several executables are measured in alternating rounds, so that the load of
the machine falls on each alike.  Prints mean, median and 95th percentile in
milliseconds per executable.
"""
import argparse
import fcntl
import os
import random
import select
import statistics
import struct
import subprocess
import sys
import termios
import time

QUIET_S = 0.1
WAIT_S = 1.0


def drain_until_quiet(fd, quiet_s, limit_s):
    """Reads until nothing came for quiet_s; False after limit_s."""
    end = time.monotonic() + limit_s
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet_s)
        if not ready:
            return True
        try:
            os.read(fd, 65536)
        except OSError:  # the program has left: the terminal is closed
            return True
    return False


def measure(exe, moves, rng):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color")
    env.pop("DISPLAY", None)
    proc = subprocess.Popen(
        [exe, "--display", "terminal", "--joystick", "mouse", "--mute"],
        stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True)
    os.close(slave)
    delays = []
    try:
        time.sleep(2.0)
        if not drain_until_quiet(master, QUIET_S, 5.0):
            sys.exit(f"{exe}: the screen never settled")
        for k in range(moves):
            time.sleep(rng.uniform(0.05, 0.35))
            if not drain_until_quiet(master, QUIET_S, 5.0):
                sys.exit(f"{exe}: the screen never settled")
            column = 10 if k % 2 == 0 else 70
            report = f"\x1b[<35;{column};12M".encode()
            moved = time.monotonic()
            os.write(master, report)
            ready, _, _ = select.select([master], [], [], WAIT_S)
            if not ready:
                sys.exit(f"{exe}: no change on the screen within {WAIT_S} s of a move")
            delays.append((time.monotonic() - moved) * 1000.0)
            os.read(master, 65536)
        os.write(master, b"\x1b[21~")  # F10 leaves; a key ends the last screen
        drain_until_quiet(master, 0.5, 3.0)
        if proc.poll() is None:
            os.write(master, b" ")
            drain_until_quiet(master, 0.5, 3.0)
    finally:
        if proc.poll() is None:
            proc.terminate()
        try:
            proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        os.close(master)
    return delays


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--moves", type=int, default=30)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("executables", nargs="+")
    args = parser.parse_args()
    rng = random.Random()
    delays = {exe: [] for exe in args.executables}
    for _ in range(args.rounds):
        for exe in args.executables:
            delays[exe] += measure(exe, args.moves, rng)
    for exe, d in delays.items():
        d.sort()
        p95 = d[min(len(d) - 1, int(round(0.95 * (len(d) - 1))))]
        print(f"{exe}: moves {len(d)} mean {statistics.mean(d):.1f} ms "
              f"median {statistics.median(d):.1f} ms p95 {p95:.1f} ms max {d[-1]:.1f} ms")


if __name__ == "__main__":
    main()
