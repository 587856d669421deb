#!/usr/bin/env python3
"""The game's costs as ratios to floor programs that do the same work in the
least way (bench/floors/); scripts/ratios.sh runs this.

Usage: ratios.py BUILD-DIRECTORY [--quick]

Game and floor run in turns (game, floor, game, floor, ...) and each pair
gives one ratio; the table shows the median ratio and, marked as absolute,
the medians of the figures themselves. Where the two must run at the same
time (processor time while the frame blinks) they run side by side and
each window of time gives one ratio.

  --version         exec to exit; the floor links the terminal library and
                    prints one line.
  first screen      exec to the last byte of the title screen with the main
                    menu arriving at the pseudo-terminal (80 x 25,
                    xterm-256color); the floor sets up the terminal type's
                    description and raw mode and writes the game's own
                    first-screen bytes, recorded at the start of this run.
  blinking          processor time of every thread (schedstat) while a
                    person is to move and the frame blinks on the 40-column
                    colour screen; the floor replays the game's updates,
                    recorded just before, one write each at the same moments.
  window blinking   the same in a window under Xvfb; the rectangles and
                    moments come from the game itself (bench/floors/
                    rect_log.c, preloaded into a first game), which the SDL
                    floor shows at the same moments into its software
                    surface.
  bytes per cycle   what one blink cycle sends against what it needs
                    (scripts/lib/terminal_traffic.pl), and against what a
                    minimal encoder sends for the same changes
                    (scripts/lib/minimal_encoder.py).
  memory            VmRSS and PSS at the main menu, 2 s after it is shown; the
                    floors after their first screen (waiting for a key) or
                    with their window shown.

--quick runs few pairs and 1 s windows and fails unless every ratio came out
as a number (the figures themselves are not judged: the machine may be
busy). Exits 77 when Xvfb or xdotool is missing in the quick form; the full
form leaves the window's rows out then."""

import fcntl
import math
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TRAFFIC = os.path.join(ROOT, "scripts", "lib", "terminal_traffic.pl")
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import minimal_encoder  # noqa: E402


class Failure(Exception):
    pass


def environment(**more):
    env = dict(os.environ)
    env.update(TERM="xterm-256color", LC_ALL="C.UTF-8",
               SDL_AUDIODRIVER=os.environ.get("MEASURE_AUDIO", "dummy"))
    env.pop("LD_PRELOAD", None)
    env.update(more)
    return env


def now_ns():
    return time.monotonic_ns()


def spawn(argv, env, terminal=None, quiet=False):
    """Starts argv; returns (pid, the moment just before). With `terminal`
    (the path of a pseudo-terminal's terminal side) the program is the
    leader of a session on it; `quiet` sends its output nowhere."""
    actions = []
    if terminal is not None:
        actions = [(os.POSIX_SPAWN_OPEN, 0, terminal, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
    elif quiet:
        actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0), (os.POSIX_SPAWN_DUP2, 1, 2)]
    started = now_ns()
    try:
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=terminal is not None)
    except OSError as error:
        raise Failure(f"{argv[0]} did not start: {error}")
    return pid, started


def end(pid, grace=2.0, drain=()):
    """Ends a program (SIGTERM, then SIGKILL) and reaps it."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            return
        pump(drain, 0.01)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)


class Terminal:
    """A program on a pseudo-terminal of 80 x 25 whose output is read as it
    comes; `log`, while `recording`, keeps each read with its moment."""

    def __init__(self, argv, env):
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        try:
            self.pid, self.started = spawn(argv, env, terminal=os.ttyname(slave))
        finally:
            os.close(slave)
        self.out = bytearray()
        self.last_read = now_ns()
        self.recording = False
        self.log = []
        self.open = True

    def read(self):
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        t = now_ns()
        if not data:
            self.open = False
            return
        self.out.extend(data)
        self.last_read = t
        if self.recording:
            self.log.append((t, data))

    def send(self, data):
        os.write(self.fd, data)

    def close(self):
        end(self.pid, drain=[self])
        os.close(self.fd)


def pump(terminals, seconds, until=None):
    """Reads every terminal for `seconds` or until `until()` holds; returns
    whether it held."""
    deadline = time.monotonic() + seconds
    while True:
        if until is not None and until():
            return True
        left = deadline - time.monotonic()
        if left <= 0:
            return until is None
        fds = {t.fd: t for t in terminals if t.open}
        if not fds:
            time.sleep(min(left, 0.01))
            continue
        # A condition on time alone is looked at every 5 ms.
        ready, _, _ = select.select(list(fds), [], [], left if until is None else min(left, 0.005))
        for fd in ready:
            fds[fd].read()


def expect(term, text, seconds, since=0):
    if not pump([term], seconds, lambda: text in term.out[since:]):
        raise Failure(f"the game did not show {text!r}")


def cpu_ns(pid):
    """Processor time of every thread of `pid` so far, in nanoseconds."""
    total = 0
    base = f"/proc/{pid}/task"
    for task in os.listdir(base):
        try:
            with open(f"{base}/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def memory(pid):
    """(VmRSS, PSS or None) in kB."""
    rss = pss = None
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
    except OSError:
        pass
    return rss, pss


def repeating(events):
    """The shortest repeating pattern of (moment, payload) events: the
    payloads of one period, their offsets into it (averaged over the
    periods seen) and the period's length, in ns; and the whole periods
    seen."""
    n = len(events)
    for p in range(1, n // 2 + 1):
        if all(events[i][1] == events[i + p][1] for i in range(n - p)):
            break
    else:
        raise Failure(f"no repeating pattern in {n} updates")
    k = (n - 1) // p
    period = (events[k * p][0] - events[0][0]) / k
    offsets = [round(statistics.mean(events[j * p + i][0] - events[j * p][0] for j in range(k)))
               for i in range(p)]
    return [e[1] for e in events[:p]], offsets, round(period), events[:k * p]


def median(values):
    return statistics.median(values)


class Table:
    def __init__(self):
        self.rows = []
        self.notes = []

    def add(self, what, ratio, game, floor, aim=""):
        self.rows.append((what, ratio, game, floor, aim))

    def show(self):
        heads = ("measurement", "ratio", "game (absolute)", "floor (absolute)", "aim")
        cells = [heads] + [(w, f"{r:.2f}x", g, f, a) for w, r, g, f, a in self.rows]
        widths = [max(len(row[i]) for row in cells) for i in range(5)]
        for i, row in enumerate(cells):
            print("  ".join(c.ljust(widths[j]) for j, c in enumerate(row)).rstrip())
            if i == 0:
                print("  ".join("-" * w for w in widths))
        for note in self.notes:
            print(note)


def ms(ns):
    return f"{ns / 1e6:.2f} ms"


def version_ratio(table, game, floor, pairs):
    def once(argv):
        pid, started = spawn(argv, environment(), quiet=True)
        os.waitpid(pid, 0)
        return now_ns() - started

    for _ in range(3):  # the page cache
        once([game, "--version"])
        once([floor])
    pairs_seen = [(once([game, "--version"]), once([floor])) for _ in range(pairs)]
    table.add("--version, exec to exit", median(g / f for g, f in pairs_seen),
              ms(median(g for g, _ in pairs_seen)), ms(median(f for _, f in pairs_seen)), "≤ 1.3x")


def first_screen(game, settle):
    """Starts the game and records what it sends up to its first full screen
    (the title with the main menu and the maker's notice); the game is left
    at the main menu."""
    term = Terminal([game], environment())
    pump([term], 10, lambda: b"Kies een mogelijkheid" in term.out and b"Molvelder Software" in term.out)
    if b"Molvelder Software" not in term.out:
        term.close()
        raise Failure("no main menu")
    # The screen is whole once nothing more comes for a while.
    pump([term], 10, lambda: now_ns() - term.last_read > settle * 1e9)
    return term, bytes(term.out)


def start_ratio(table, game, floor, screen_file, size, pairs):
    def once(argv):
        term = Terminal(argv, environment())
        got = pump([term], 10, lambda: len(term.out) >= size)
        arrived = term.last_read
        term.close()
        if not got:
            raise Failure(f"{os.path.basename(argv[0])} sent {len(term.out)} of the first screen's {size} bytes")
        return arrived - term.started

    once([game])
    once([floor, screen_file])
    pairs_seen = [(once([game]), once([floor, screen_file])) for _ in range(pairs)]
    table.add("start to the first full screen (terminal)", median(g / f for g, f in pairs_seen),
              ms(median(g for g, _ in pairs_seen)), ms(median(f for _, f in pairs_seen)), "≤ 1.3x")


def side_by_side(game_pid, floor_pid, windows, seconds, terminals=()):
    """Processor time of both over `windows` windows of `seconds`; returns
    the per-window pairs (ns)."""
    seen = []
    for _ in range(windows):
        g0, f0 = cpu_ns(game_pid), cpu_ns(floor_pid)
        if terminals:
            pump(terminals, seconds)
        else:
            time.sleep(seconds)
        seen.append((cpu_ns(game_pid) - g0, cpu_ns(floor_pid) - f0))
    return seen


def add_cpu_rows(table, what, seen, seconds, aim):
    table.add(what, median(g / f for g, f in seen),
              f"{ms(median(g for g, _ in seen))} per {seconds:g} s",
              f"{ms(median(f for _, f in seen))} per {seconds:g} s", aim)


def memory_row(table, what, game_mem, floor_mem, aim):
    (g_rss, g_pss), (f_rss, f_pss) = game_mem, floor_mem
    table.add(f"{what}, VmRSS", g_rss / f_rss, f"{g_rss / 1024:.1f} MB", f"{f_rss / 1024:.1f} MB", aim)
    if g_pss and f_pss:
        table.add(f"{what}, PSS", g_pss / f_pss, f"{g_pss / 1024:.1f} MB", f"{f_pss / 1024:.1f} MB", aim)


def terminal_rows(table, game, floors, work, quick):
    settle = 0.3
    term, screen = first_screen(game, settle)
    try:
        screen_file = os.path.join(work, "first-screen")
        with open(screen_file, "wb") as f:
            f.write(screen)
        # At the main menu as it stays: the sound device closes a second
        # after the last tone.
        pump([term], 2.0)
        game_memory = memory(term.pid)

        start_ratio(table, game, floors["terminal"], screen_file, len(screen), 3 if quick else 15)

        floor = Terminal([floors["terminal"], screen_file], environment())
        pump([floor], 10, lambda: len(floor.out) >= len(screen))
        pump([floor], 0.3)
        floor_memory = memory(floor.pid)
        floor.close()

        # Into a match of two persons; the first is to move and the frame
        # blinks.
        for key, shows in ((b"1", b"COMPUTER?"), (b"n", b"naam?"), (b"Anna\r", b"COMPUTER?"),
                           (b"n", b"naam?"), (b"Bob\r", b"spelronden"), (b"1", b"z e t")):
            since = len(term.out)
            term.send(key)
            expect(term, shows, 15, since)
        pump([term], 1.0)
        term.recording = True
        pump([term], 1.0 if quick else 4.0)
        term.recording = False
        payloads, offsets, period, whole = repeating(term.log)
        replay_file = os.path.join(work, "blink-replay")
        with open(replay_file, "wb") as f:
            f.write(f"MKREPLAY {period} {len(payloads)}\n".encode())
            for offset, payload in zip(offsets, payloads):
                f.write(f"{offset} {len(payload)}\n".encode() + payload)

        floor = Terminal([floors["terminal"], screen_file, replay_file], environment())
        try:
            pump([term, floor], 0.5)
            seconds = 1.0 if quick else 10.0
            before = len(term.out), len(floor.out)
            seen = side_by_side(term.pid, floor.pid, 3, seconds, [term, floor])
            sent = len(term.out) - before[0], len(floor.out) - before[1]
        finally:
            floor.close()
        add_cpu_rows(table, "processor time, frame blinking (terminal)", seen, seconds, "≤ 1.3x")
        if not 0.9 < sent[1] / max(sent[0], 1) < 1.1:
            print(f"ratios: the terminal floor sent {sent[1]} bytes to the game's {sent[0]}", file=sys.stderr)

        # One blink cycle is one period of the repeating updates.
        stream = b"".join(p for _, p in whole)
        periods = len(whole) // len(payloads)
        counts = subprocess.run(["perl", TRAFFIC], input=stream, capture_output=True, check=True).stdout.split()
        total, needed = int(counts[0]), int(counts[1])
        table.add("bytes per blink cycle (terminal)", total / needed,
                  f"{total / periods:.0f} bytes in {len(payloads)} writes, every {period / 1e6:.1f} ms",
                  f"{needed / periods:.0f} bytes needed", "")
        # Against an encoder that spends the least bytes on the same
        # changes (scripts/lib/minimal_encoder.py says what of the
        # difference the game keeps on purpose).
        cycle = sum(len(p) for p in payloads)
        least = minimal_encoder.counts(payloads)[-1][1]
        table.add("bytes per blink cycle against a minimal encoder (terminal)", cycle / least,
                  f"{cycle} bytes", f"{least} bytes", "")
        memory_row(table, "memory at the main menu (terminal)", game_memory, floor_memory, "≤ 2x")
    finally:
        term.close()


def start_xvfb():
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], max(0, deadline - time.monotonic()))
        piece = os.read(r, 16) if ready else b""
        if not piece:
            os.close(r)
            server.kill()
            server.wait()
            raise Failure("Xvfb did not start")
        number += piece
    os.close(r)
    return server, ":" + number.decode().strip()


def xdotool(display, *args, check=True):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True, check=check).stdout


class WindowGame:
    """The game in a window on `display`, `more` added to its environment."""

    def __init__(self, game, display, **more):
        self.pid, _ = spawn([game, "--window"], environment(DISPLAY=display, **more), quiet=True)
        self.display = display
        window = ""
        deadline = time.monotonic() + 15
        while not window and time.monotonic() < deadline:
            window = xdotool(display, "search", "--pid", str(self.pid), "--name", "^MOLVELDERSKAMPIOENTJE$",
                             check=False).split()
            time.sleep(0.05)
        if not window:
            self.close()
            raise Failure("the game's window did not appear")
        self.window = window[0]
        xdotool(display, "windowfocus", "--sync", self.window, check=False)

    def into_match(self):
        d = self.display
        xdotool(d, "key", "--delay", "40", "1", "n")
        xdotool(d, "type", "--delay", "40", "Anna")
        xdotool(d, "key", "--delay", "40", "Return", "n")
        xdotool(d, "type", "--delay", "40", "Bob")
        xdotool(d, "key", "--delay", "40", "Return", "1")

    def close(self):
        end(self.pid)


def read_rect_log(path):
    events = []
    with open(path) as f:
        for line in f:
            t, _, rects = line.strip().partition(" ")
            events.append((round(float(t) * 1e9), rects))
    return events


def window_rows(table, game, floors, work, quick):
    servers = []
    try:
        for _ in range(2):
            servers.append(start_xvfb())
        (_, game_display), (_, floor_display) = servers
        # A first game notes what it shows and when.
        log = os.path.join(work, "rects")
        first = WindowGame(game, game_display, LD_PRELOAD=floors["rect_log"], MK_RECT_LOG=log)
        try:
            time.sleep(0.5)
            first.into_match()
            time.sleep(1.5)
            begin = now_ns()
            time.sleep(1.0 if quick else 4.0)
            events = [e for e in read_rect_log(log) if e[0] >= begin]
        finally:
            first.close()
        shown = read_rect_log(log)
        if not shown or not events:
            raise Failure("no rectangles were noted: the game's SDL was not reached by the preloaded note")
        # The first showing is the whole surface: the window's size.
        boxes = [[int(v) for v in r.split(",")] for r in shown[0][1].split()[1:]]
        width = str(max(x + w for x, _, w, _ in boxes))
        height = str(max(y + h for _, y, _, h in boxes))
        rects, offsets, period, _ = repeating(events)
        replay = os.path.join(work, "rect-replay")
        with open(replay, "w") as f:
            f.write(f"MKRECTS {period} {len(rects)}\n")
            for offset, r in zip(offsets, rects):
                f.write(f"{offset} {r}\n")

        second = WindowGame(game, game_display)
        try:
            time.sleep(2.0)
            game_memory = memory(second.pid)
            second.into_match()
            time.sleep(1.5)
            floor_pid, _ = spawn([floors["window"], width, height, replay], environment(DISPLAY=floor_display),
                                 quiet=True)
            try:
                time.sleep(0.5)
                floor_memory = memory(floor_pid)
                seconds = 1.0 if quick else 10.0
                seen = side_by_side(second.pid, floor_pid, 3, seconds)
            finally:
                end(floor_pid)
        finally:
            second.close()
        add_cpu_rows(table, "processor time, frame blinking (window, Xvfb)", seen, seconds, "≤ 1.25x")
        per_period = sum(int(r.split()[0]) for r in rects)
        table.notes.append(f"The window floor shows what the game showed: a {width} x {height} window, {per_period} "
                           f"rectangles in {len(rects)} updates every {period / 1e6:.1f} ms.")
        memory_row(table, "memory at the main menu (window)", game_memory, floor_memory, "")
    finally:
        for server, _ in servers:
            server.terminate()
            server.wait()


def main():
    args = sys.argv[1:]
    quick = "--quick" in args
    args = [a for a in args if a != "--quick"]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(args[0])
    game = os.path.join(build, "molvelderskampioentje")
    floor_dir = os.path.join(build, "bench", "floors")
    floors = {"version": os.path.join(floor_dir, "mk_floor_version"),
              "terminal": os.path.join(floor_dir, "mk_floor_terminal"),
              "window": os.path.join(floor_dir, "mk_floor_window"),
              "rect_log": os.path.join(floor_dir, "mk_rect_log.so")}
    has_window_tools = all(shutil.which(t) for t in ("Xvfb", "xdotool"))
    if quick and not has_window_tools:
        print("ratios: no Xvfb or xdotool; skipped")
        return 77

    began = time.monotonic()
    table = Table()
    with tempfile.TemporaryDirectory(prefix="mk-ratios-") as work:
        version_ratio(table, game, floors["version"], 5 if quick else 30)
        terminal_rows(table, game, floors, work, quick)
        if has_window_tools:
            window_rows(table, game, floors, work, quick)
        else:
            print("ratios: no Xvfb or xdotool; the window's rows are left out")
    table.show()
    print(f"({'quick form, ' if quick else ''}{time.monotonic() - began:.0f} s)")
    if quick:
        required = ["--version", "start to the first", "processor time, frame blinking (terminal)",
                    "bytes per blink cycle (terminal)", "bytes per blink cycle against a minimal encoder",
                    "memory at the main menu (terminal), VmRSS",
                    "processor time, frame blinking (window", "memory at the main menu (window), VmRSS"]
        computed = [w for w, r, *_ in table.rows if math.isfinite(r) and r > 0]
        missing = [n for n in required if not any(w.startswith(n) for w in computed)]
        if missing:
            print(f"ratios: not computed: {', '.join(missing)}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    # Ended from outside, the programs started here are ended too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"ratios: {failure}", file=sys.stderr)
        sys.exit(1)
