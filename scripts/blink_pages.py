#!/usr/bin/env python3
"""What a wake of the blinking frame costs the terminal game in pages and in
processor time, for one or more builds of the game side by side with the
terminal floor (bench/floors/mk_floor_terminal) replaying the first game's
updates at the same moments.

Every program is started on its own pseudo-terminal of 80 x 25
(xterm-256color) and played into a match of two persons, the first to
move: the frame blinks. Then, all of them running at once:

  pages      SAMPLES times: the pages' referenced bits are cleared
             (/proc/PID/clear_refs) and after one blink cycle (three
             wakes, some 165 ms) the pages referenced since are counted
             from /proc/PID/smaps, per kind: the program's code, its data
             (its own writable sections and the heap), the libraries'
             code and data, the stack. Medians over the samples.
  processor  WINDOWS windows of SECONDS: the processor time of every
             thread (schedstat) of each; each window gives one ratio to
             the floor and, for a second build, one to the first.

Usage: scripts/blink_pages.py [--windows N] [--seconds S] [--samples K]
                              FLOOR PROGRAM [PROGRAM...]
Needs root or the programs' owner (clear_refs); exits 77 when /proc lacks
clear_refs."""

import argparse
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import ratios  # noqa: E402  (the pseudo-terminal and its reading)

INTO_MATCH = ((b"1", b"COMPUTER?"), (b"n", b"naam?"), (b"Anna\r", b"COMPUTER?"),
              (b"n", b"naam?"), (b"Bob\r", b"spelronden"), (b"1", b"z e t"))


def into_match(term):
    ratios.pump([term], 10, lambda: b"Kies een mogelijkheid" in term.out)
    ratios.pump([term], 1.0)
    for key, shows in INTO_MATCH:
        since = len(term.out)
        term.send(key)
        ratios.expect(term, shows, 15, since)
    ratios.pump([term], 1.0)


def kind(path, perms, program):
    """What a mapping holds, as this report groups it."""
    if path == "[stack]":
        return "stack"
    if path.startswith("["):
        return path.strip("[]")
    code = "x" in perms
    if path == program:
        return "program code" if code else "program data"
    if path == "":
        # Anonymous: the program's .bss and the heap beyond it, or a
        # library's; counted as data.
        return "anonymous data"
    return "library code" if code else "library data"


def referenced(pid, program):
    """Pages referenced since the last clear, per kind (4 kB pages)."""
    counts = {}
    current = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                path = fields[5] if len(fields) > 5 else ""
                current = kind(path, fields[1], program)
            elif fields[0] == "Referenced:" and current is not None:
                counts[current] = counts.get(current, 0) + int(fields[1]) // 4
    return counts


def clear(pid):
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("1")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--windows", type=int, default=6)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--samples", type=int, default=30)
    parser.add_argument("floor")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    if not os.path.exists(f"/proc/{os.getpid()}/clear_refs"):
        print("blink_pages: no /proc/PID/clear_refs; skipped", file=sys.stderr)
        return 77
    programs = [os.path.abspath(p) for p in args.programs]
    names = [f"{i}:{os.path.basename(p)}" for i, p in enumerate(programs)]
    games = []
    floor = None
    with tempfile.TemporaryDirectory(prefix="mk-blink-pages-") as work:
        try:
            first, screen = ratios.first_screen(programs[0], 0.3)
            games.append(first)
            for program in programs[1:]:
                games.append(ratios.Terminal([program], ratios.environment()))
            for term in games:
                into_match(term)
            # A read that took two updates at once (a busy machine) spoils
            # a recording; then another is made.
            for attempt in range(5):
                first.log = []
                first.recording = True
                ratios.pump(games, 4.0)
                first.recording = False
                try:
                    payloads, offsets, period, _ = ratios.repeating(first.log)
                    break
                except ratios.Failure:
                    if attempt == 4:
                        raise
            screen_file = os.path.join(work, "first-screen")
            with open(screen_file, "wb") as f:
                f.write(screen)
            replay_file = os.path.join(work, "blink-replay")
            with open(replay_file, "wb") as f:
                f.write(f"MKREPLAY {period} {len(payloads)}\n".encode())
                for offset, payload in zip(offsets, payloads):
                    f.write(f"{offset} {len(payload)}\n".encode() + payload)
            floor = ratios.Terminal([os.path.abspath(args.floor), screen_file, replay_file],
                                    ratios.environment())
            everyone = games + [floor]
            ratios.pump(everyone, 1.0)

            # Pages, one blink cycle a sample.
            cycle = period / 1e9
            who = [(n, t.pid, p) for n, t, p in zip(names, games, programs)]
            who.append(("floor", floor.pid, os.path.abspath(args.floor)))
            samples = {n: [] for n, _, _ in who}
            for _ in range(args.samples):
                for _, pid, _ in who:
                    clear(pid)
                ratios.pump(everyone, cycle)
                for n, pid, p in who:
                    samples[n].append(referenced(pid, p))
            kinds = sorted({k for s in samples.values() for c in s for k in c})
            print(f"pages referenced in one blink cycle ({len(payloads)} updates, {cycle * 1e3:.1f} ms), "
                  f"medians of {args.samples}:")
            print(f"{'':24}" + "".join(f"{n[:14]:>15}" for n, _, _ in who))
            for k in kinds + ["all"]:
                row = []
                for n, _, _ in who:
                    values = [sum(c.values()) if k == "all" else c.get(k, 0) for c in samples[n]]
                    row.append(f"{statistics.median(values):g} ({min(values)}-{max(values)})")
                print(f"{k:24}" + "".join(f"{r:>15}" for r in row))

            # Processor time side by side.
            pids = [t.pid for t in everyone]
            seen = []
            for _ in range(args.windows):
                before = [ratios.cpu_ns(p) for p in pids]
                ratios.pump(everyone, args.seconds)
                seen.append([ratios.cpu_ns(p) - b for p, b in zip(pids, before)])
            print(f"processor time in {args.windows} windows of {args.seconds:g} s (ms; ratio to the floor):")
            for w in seen:
                floor_ns = w[-1]
                print("  " + "  ".join(f"{n} {g / 1e6:.2f} ({g / floor_ns:.2f}x)" for n, g in zip(names, w))
                      + f"  floor {floor_ns / 1e6:.2f}")
            for i, n in enumerate(names):
                r = [w[i] / w[-1] for w in seen]
                line = (f"{n}: median {statistics.median(w[i] for w in seen) / 1e6:.2f} ms, "
                        f"{statistics.median(r):.2f}x the floor ({min(r):.2f}-{max(r):.2f})")
                if i > 0:
                    q = [w[i] / w[0] for w in seen]
                    line += f", {statistics.median(q):.2f}x {names[0]} ({min(q):.2f}-{max(q):.2f})"
                print(line)
            print(f"floor: median {statistics.median(w[-1] for w in seen) / 1e6:.2f} ms")
        finally:
            for term in games + ([floor] if floor else []):
                term.close()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except ratios.Failure as failure:
        print(f"blink_pages: {failure}", file=sys.stderr)
        sys.exit(1)
