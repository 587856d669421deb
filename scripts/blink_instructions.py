#!/usr/bin/env python3
"""Instructions the terminal game executes while the frame blinks, counted
by valgrind's callgrind (a count that a busy machine does not disturb, as
it does a time): the game on a pseudo-terminal of 80 x 25 (xterm-256color)
is played into a match of two persons, the first to move; the counters are
zeroed, and after SECONDS (default 10) of blinking the instructions, the
writes to the terminal and the bytes are reported, per write.

Usage: scripts/blink_instructions.py PROGRAM [SECONDS]
MK_CALLGRIND_DUMP=FILE keeps callgrind's counts (for callgrind_annotate)."""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import ratios  # noqa: E402  (the pseudo-terminal and its reading)


def callgrind(pid, *args):
    return subprocess.run(["callgrind_control", *args, str(pid)], capture_output=True, text=True, check=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    if not shutil.which("valgrind") or not shutil.which("callgrind_control"):
        print("blink_instructions: valgrind is missing; skipped", file=sys.stderr)
        return 77
    work = tempfile.mkdtemp(prefix="mk-blink-")
    out = os.path.join(work, "callgrind.out")
    term = ratios.Terminal([shutil.which("valgrind"), "--tool=callgrind", "--collect-systime=nsec",
                            f"--callgrind-out-file={out}", program], ratios.environment())
    try:
        ratios.expect(term, b"Kies een mogelijkheid", 60)
        ratios.pump([term], 3.0)
        for key, shows in ((b"1", b"COMPUTER?"), (b"n", b"naam?"), (b"Anna\r", b"COMPUTER?"),
                           (b"n", b"naam?"), (b"Bob\r", b"spelronden"), (b"1", b"z e t")):
            since = len(term.out)
            term.send(key)
            ratios.expect(term, shows, 60, since)
        ratios.pump([term], 2.0)
        callgrind(term.pid, "--zero")
        term.recording = True
        ratios.pump([term], seconds)
        term.recording = False
        callgrind(term.pid, "--dump")
        # The dump is written while the program runs on.
        deadline = time.monotonic() + 30
        dumps = []
        while time.monotonic() < deadline:
            dumps = [f for f in os.listdir(work) if f.startswith("callgrind.out.") and f != "callgrind.out"]
            if dumps:
                break
            ratios.pump([term], 0.1)
        if not dumps:
            raise ratios.Failure("no dump from callgrind")
        time.sleep(0.5)
        dump = os.path.join(work, sorted(dumps)[-1])
        if os.environ.get("MK_CALLGRIND_DUMP"):
            shutil.copy(dump, os.environ["MK_CALLGRIND_DUMP"])
        instructions = 0
        with open(dump) as f:
            for line in f:
                m = re.match(r"(?:summary|totals):\s+(\d+)", line)
                if m:
                    instructions = int(m.group(1))
        writes = len(term.log)
        sent = sum(len(d) for _, d in term.log)
        print(f"{program}: {seconds:.0f} s blinking: {instructions} instructions, {writes} reads of "
              f"the terminal, {sent} bytes; {instructions / max(writes, 1):.0f} instructions per update")
    finally:
        term.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
