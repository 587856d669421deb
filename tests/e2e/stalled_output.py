#!/usr/bin/env python3
"""The game on a pseudo-terminal whose other side stops reading, as a
terminal frozen with Ctrl+S or a stuck ssh link would: once the game's
output can go nowhere, a stop signal must still end it within a second, with
the exit status of that signal, the terminal's modes put back and the
terminal's file description left blocking as it was. The same while the game
is suspended with Ctrl+Z, and after `bg`, where it must write nothing and
stop again, as a job that needs the terminal does.

The game runs under a job-control shell (bash with set -m) that is the
session leader of the pty, so that Ctrl+Z and `bg` work as in a terminal;
the shell reports the game's statuses on a pipe.

Usage: stalled_output.py path/to/molvelderskampioentje"""

import errno
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import time

BINARY = os.path.abspath(sys.argv[1])
PAGE_DOWN = b"\x1b[6~"
PAGE_UP = b"\x1b[5~"
CTRL_Z = b"\x1a"

# The shell ($0 the game, $1 the report pipe, $2 the cue pipe): starts the
# game in the background and brings it to the foreground at once (so that
# the shell keeps its status once it ends, whenever that is), reports how it came back (148: stopped), then
# waits for a word on the cue pipe: "bg" puts the stopped game in the
# background and reports how it came back from that (150: stopped by
# SIGTTOU), then waits for another word; then it waits for the game and
# reports its final status.
SHELL = r"""
set -m
"$0" &
fg %1 >/dev/null
echo "$?" >&"$1"
read -r cue <&"$2"
if [[ $cue == bg ]]; then
    bg %1 >/dev/null
    wait "$!"
    echo "$?" >&"$1"
    read -r cue <&"$2"
fi
wait "$!"
echo "$?" >&"$1"
"""


class Failure(Exception):
    pass


def modes_of(fd):
    attrs = termios.tcgetattr(fd)
    return attrs[:6]  # the flags, speeds and control characters


def describe(attrs):
    lflag = attrs[3]
    names = [n for n in ("ICANON", "ECHO", "ISIG", "IEXTEN") if lflag & getattr(termios, n)]
    return " ".join(names) or "(none)"


class Game:
    def __init__(self):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes_before = modes_of(self.slave)
        self.report_r, report_w = os.pipe()
        cue_r, self.cue_w = os.pipe()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
               "LC_ALL": "C.UTF-8", "SDL_AUDIODRIVER": "dummy", "HOME": os.environ.get("HOME", "/")}
        slave = self.slave

        def take_terminal():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.shell = subprocess.Popen(
            ["bash", "--norc", "--noprofile", "-c", SHELL, BINARY, str(report_w), str(cue_r)],
            stdin=slave, stdout=slave, stderr=slave, env=env,
            pass_fds=(report_w, cue_r), preexec_fn=take_terminal)
        os.close(report_w)
        os.close(cue_r)
        os.set_blocking(self.master, False)
        self.pid = None

    def find_game(self, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                children = open(f"/proc/{self.shell.pid}/task/{self.shell.pid}/children").read().split()
            except OSError:
                children = []
            for child in children:
                try:
                    exe = os.readlink(f"/proc/{child}/exe")
                except OSError:
                    continue
                if os.path.basename(exe) == os.path.basename(BINARY):
                    self.pid = int(child)
                    return
            time.sleep(0.01)
        raise Failure("the game did not start")

    def read_until_quiet(self, quiet=0.5, seconds=10):
        """Reads the game's output until nothing has come for `quiet`."""
        data = b""
        deadline = time.monotonic() + seconds
        last = time.monotonic()
        while time.monotonic() < deadline:
            r, _, _ = select.select([self.master], [], [], 0.05)
            if r:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    break
                data += chunk
                last = time.monotonic()
            elif data and time.monotonic() - last > quiet:
                return data
        raise Failure("the game's first screen did not come")

    def send(self, keys):
        try:
            os.write(self.master, keys)
        except BlockingIOError:
            pass

    def unread(self):
        buf = fcntl.ioctl(self.master, termios.FIONREAD, b"\0\0\0\0")
        return struct.unpack("i", buf)[0]

    def state(self):
        try:
            stat = open(f"/proc/{self.pid}/stat").read()
        except OSError:
            return "gone"
        return stat.rsplit(")", 1)[1].split()[0]

    def stall(self):
        """Pages the instructions back and forth without reading until the
        output has nowhere to go."""
        self.send(b"2")
        time.sleep(0.2)
        unread, since = self.unread(), time.monotonic()
        deadline = time.monotonic() + 20
        page = 0
        while time.monotonic() < deadline:
            self.send(PAGE_DOWN if page % 2 == 0 else PAGE_UP)
            page += 1
            time.sleep(0.02)
            now = self.unread()
            if now != unread:
                unread, since = now, time.monotonic()
            elif time.monotonic() - since > 0.7 and page > 20:
                return
        raise Failure("the output never stalled")

    def report(self, seconds):
        r, _, _ = select.select([self.report_r], [], [], seconds)
        if not r:
            return None
        line = b""
        while not line.endswith(b"\n"):
            chunk = os.read(self.report_r, 1)
            if not chunk:
                break
            line += chunk
        return int(line) if line.strip() else None

    def wait_for(self, states, seconds):
        """Seconds until the game's state is one of `states`, or None."""
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            if self.state() in states:
                return time.monotonic() - start
            time.sleep(0.005)
        return None

    def cue(self, word):
        os.write(self.cue_w, word.encode() + b"\n")

    def close(self):
        for pid in (self.pid, self.shell.pid):
            if pid:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
        try:
            self.shell.wait(5)
        except subprocess.TimeoutExpired:
            pass
        for fd in (self.master, self.slave, self.report_r, self.cue_w):
            try:
                os.close(fd)
            except OSError:
                pass


def check_restored(game, what):
    after = modes_of(game.slave)
    if after != game.modes_before:
        raise Failure(f"{what}: terminal modes not restored: {describe(game.modes_before)} "
                      f"before, {describe(after)} after")
    if fcntl.fcntl(game.slave, fcntl.F_GETFL) & os.O_NONBLOCK:
        raise Failure(f"{what}: the terminal was left non-blocking")


def start():
    game = Game()
    game.find_game()
    game.read_until_quiet()
    game.stall()
    return game


def stopped_by_signal(sig, status):
    what = f"SIG{signal.Signals(sig).name[3:]} with the output stalled"
    game = start()
    try:
        os.kill(game.pid, sig)
        took = game.wait_for(("Z", "gone"), 1.0)
        if took is None:
            raise Failure(f"{what}: still running 1 s later (state {game.state()})")
        got = game.report(5)
        if got != status:
            raise Failure(f"{what}: exit status {got}, expected {status}")
        check_restored(game, what)
        print(f"ok: {what}: ended after {took * 1000:.0f} ms, status {got}, modes restored")
    finally:
        game.close()


def suspended(then_bg):
    what = "Ctrl+Z with the output stalled" + (", then bg" if then_bg else "")
    game = start()
    try:
        game.send(CTRL_Z)
        took = game.wait_for(("T", "t"), 1.0)
        if took is None:
            raise Failure(f"{what}: not stopped 1 s later (state {game.state()})")
        got = game.report(5)
        if got != 148:
            raise Failure(f"{what}: the shell saw status {got}, expected 148")
        check_restored(game, what + " (while stopped)")
        if then_bg:
            # Continued in the background: it writes nothing and stops
            # again (SIGTTOU), as a job that needs the terminal does.
            queued = game.unread()
            game.cue("bg")
            got = game.report(1.0)
            if got != 150:
                raise Failure(f"{what}: in the background the shell saw status {got}, expected 150 "
                              f"(state {game.state()})")
            if game.unread() != queued:
                raise Failure(f"{what}: the game wrote {game.unread() - queued} bytes in the background")
            check_restored(game, what + " (in the background)")
        # As a hang-up, or the shell's kill, does for a stopped job: the
        # signal, then SIGCONT.
        os.kill(game.pid, signal.SIGTERM)
        os.kill(game.pid, signal.SIGCONT)
        took = game.wait_for(("Z", "gone"), 1.0)
        if took is None:
            raise Failure(f"{what}: still there 1 s after SIGTERM (state {game.state()})")
        # Only now: the shell's wait would return at once for a job it
        # still takes for stopped.
        game.cue("end")
        got = game.report(5)
        if got != 143:
            raise Failure(f"{what}: exit status {got}, expected 143")
        check_restored(game, what)
        print(f"ok: {what}: SIGTERM ended it after {took * 1000:.0f} ms, status {got}, modes as before")
    finally:
        game.close()


def main():
    failures = 0
    cases = [
        lambda: stopped_by_signal(signal.SIGTERM, 143),
        lambda: stopped_by_signal(signal.SIGHUP, 129),
        lambda: stopped_by_signal(signal.SIGINT, 130),
        lambda: suspended(False),
        lambda: suspended(True),
    ]
    for case in cases:
        try:
            case()
        except Failure as e:
            print(f"FAIL: {e}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
