#!/usr/bin/env python3
"""The terminal's start and memory of several builds of the game against
the terminal floor, in turns: each round starts every game once and the
floor once, on fresh pseudo-terminals, so that the machine's drift falls
on all of them alike.

Usage: start_variants.py [--rounds N] FLOOR GAME [GAME ...]

For each game: the start to the first full screen as a ratio to the floor
(median over the rounds of game / floor of the same round), the processor
time and the page faults to the first screen (/proc/PID/schedstat and
/proc/PID/stat, read as the last byte arrives), and VmRSS / PSS at the
main menu 2 s after it shows, against the floor's after its first screen.
The first screen's bytes are those the first game sends (scripts/lib/
ratios.py records them the same way)."""

import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ratios  # noqa: E402
from ratios import Terminal, environment, memory, pump  # noqa: E402


def counts(pid):
    """(processor time in ns, page faults) of `pid` so far."""
    with open(f"/proc/{pid}/schedstat") as f:
        cpu = int(f.read().split()[0])
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return cpu, int(fields[7]) + int(fields[9])  # minflt, majflt


def once(argv, size):
    term = Terminal(argv, environment())
    try:
        if not pump([term], 10, lambda: len(term.out) >= size):
            raise ratios.Failure(f"{argv[0]} sent {len(term.out)} of {size} bytes")
        arrived = term.last_read
        cpu, faults = counts(term.pid)
        return arrived - term.started, cpu, faults
    finally:
        term.close()


def main():
    args = sys.argv[1:]
    rounds = 20
    if len(args) > 1 and args[0] == "--rounds":
        rounds = int(args[1])
        args = args[2:]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    floor, games = os.path.abspath(args[0]), [os.path.abspath(g) for g in args[1:]]
    with tempfile.TemporaryDirectory(prefix="mk-start-") as work:
        term, screen = ratios.first_screen(games[0], 0.3)
        term.close()
        screen_file = os.path.join(work, "first-screen")
        with open(screen_file, "wb") as f:
            f.write(screen)
        floor_argv = [floor, screen_file]
        seen = {g: [] for g in games}
        floors = []
        for argv in [[g] for g in games] + [floor_argv]:  # the page cache
            once(argv, len(screen))
        for _ in range(rounds):
            for g in games:
                seen[g].append(once([g], len(screen)))
            floors.append(once(floor_argv, len(screen)))

        mem = {}
        for g in games:
            t, _ = ratios.first_screen(g, 0.3)
            pump([t], 2.0)
            mem[g] = memory(t.pid)
            t.close()
        t = Terminal(floor_argv, environment())
        pump([t], 10, lambda: len(t.out) >= len(screen))
        pump([t], 0.3)
        floor_mem = memory(t.pid)
        t.close()

    med = statistics.median
    f_ms = med(f[0] for f in floors) / 1e6
    print(f"floor: start {f_ms:.2f} ms, cpu {med(f[1] for f in floors) / 1e6:.2f} ms, "
          f"faults {med(f[2] for f in floors):.0f}, VmRSS {floor_mem[0] / 1024:.2f} MB, "
          f"PSS {(floor_mem[1] or 0) / 1024:.2f} MB  ({rounds} rounds)")
    for g in games:
        ratio = med(s[0] / f[0] for s, f in zip(seen[g], floors))
        rss, pss = mem[g]
        print(f"{g}: start {ratio:.2f}x ({med(s[0] for s in seen[g]) / 1e6:.2f} ms), "
              f"cpu {med(s[1] for s in seen[g]) / 1e6:.2f} ms, faults {med(s[2] for s in seen[g]):.0f}, "
              f"VmRSS {rss / floor_mem[0]:.2f}x ({rss / 1024:.2f} MB), "
              f"PSS {(pss or 0) / (floor_mem[1] or 1):.2f}x ({(pss or 0) / 1024:.2f} MB)")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except ratios.Failure as failure:
        print(f"start_variants: {failure}", file=sys.stderr)
        sys.exit(1)
