#!/usr/bin/env python3
"""Bytes one blink cycle of the terminal needs from a minimal encoder,
against what the game sends, and what of the difference each of the
game's own choices accounts for.

Usage: minimal_encoder.py REPLAY   (the "MKREPLAY" file scripts/lib/ratios.py
records: one blink cycle of the game's updates on xterm-256color)

The game's updates are played on a small model of the terminal (cursor
addressing, 256-colour SGR, REP, UTF-8 characters), twice round so that the
screen before each update is known; each update's changed cells are then
encoded again with the least bytes: the shortest cursor movement (CUP, CHA
or CUF), one SGR with only the colours that change, the characters, and a
repeat (REP) wherever it is shorter. Each of the game's choices is undone
in turn to show its bytes."""

import re
import sys

TOKEN = re.compile(rb"\x1b\[([0-9;]*)([A-Za-z])|([\x00-\x7f]|[\xc0-\xff][\x80-\xbf]+)")


def play(updates):
    """The screen before each update, the screen after it, and where the
    cursor was left, over the second round (the first sets the state)."""
    screen, row, col, fg, bg, last = {}, 0, 0, None, None, None
    out = []
    for rnd in range(2):
        for data in updates:
            before = dict(screen)
            for m in TOKEN.finditer(data):
                params, final, ch = m.group(1), m.group(2), m.group(3)
                if ch is not None:
                    screen[(row, col)] = (ch.decode(), fg, bg)
                    last = ch.decode()
                    col += 1
                elif final == b"H":
                    r, c = (params.split(b";") + [b"1", b"1"])[:2]
                    row, col = int(r or 1) - 1, int(c or 1) - 1
                elif final == b"m":
                    p = [int(x) for x in params.split(b";") if x]
                    i = 0
                    while i < len(p):
                        if p[i] in (38, 48) and i + 2 < len(p) and p[i + 1] == 5:
                            if p[i] == 38:
                                fg = p[i + 2]
                            else:
                                bg = p[i + 2]
                            i += 3
                        else:
                            i += 1
                elif final == b"b":
                    for _ in range(int(params or 1)):
                        screen[(row, col)] = (last, fg, bg)
                        col += 1
            if rnd == 1:
                out.append((before, dict(screen), (row, col)))
    return out


def same(a, b):
    # A blank shows its background only.
    if a is None or b is None:
        return a == b
    if a[0] == " " and b[0] == " ":
        return a[2] == b[2]
    return a == b


def encode(before, after, cursor_from, rest, merged_sgr, rep_any, keep_rest, hidden_as_blank, state):
    if hidden_as_blank:
        # A character drawn in its own background colour shows as a blank.
        after = {k: ((" ", v[1], v[2]) if v[1] == v[2] else v) for k, v in after.items()}
        before = {k: ((" ", v[1], v[2]) if v[1] == v[2] else v) for k, v in before.items()}
    cells = sorted(k for k in after if not same(before.get(k), after[k]))
    n = 0
    row, col = cursor_from
    fg, bg = state
    i = 0
    while i < len(cells):
        r, c = cells[i]
        if (r, c) != (row, col):
            moves = [len(f"\x1b[{r + 1};{c + 1}H")]
            if r == row:
                moves.append(len(f"\x1b[{c + 1}G"))
                if c > col:
                    moves.append(len(f"\x1b[{c - col}C"))
            n += min(moves)
        ch, want_fg, want_bg = after[(r, c)]
        params = []
        if ch != " " and want_fg != fg:
            params.append(f"38;5;{want_fg}")
            fg = want_fg
        if want_bg != bg:
            params.append(f"48;5;{want_bg}")
            bg = want_bg
        if params:
            n += len(f"\x1b[{';'.join(params)}m") if merged_sgr else sum(len(f"\x1b[{p}m") for p in params)
        # A run of this character in these colours.
        j = i + 1
        while j < len(cells) and cells[j] == (r, c + (j - i)) and after[cells[j]][0] == ch and \
                same(after[cells[j]], after[(r, c)]) and (ch == " " or after[cells[j]][1] == want_fg):
            j += 1
        count = j - i
        glyph = len(ch.encode())
        plain = glyph * count
        if count > 1 and (rep_any or ord(ch) < 0x7f):
            plain = min(plain, glyph + len(f"\x1b[{count - 1}b"))
        n += plain
        row, col = r, c + count
        i = j
    if keep_rest and rest != (row, col):
        n += len(f"\x1b[{rest[0] + 1};{rest[1] + 1}H")
        row, col = rest
    return n, (row, col), (fg, bg)


VARIANTS = [
    ("the game's own choices kept (an SGR per colour, REP of ASCII only, the cursor's resting place, "
     "the quiet blink's hidden characters)", False, False, True, False),
    ("+ one SGR for both colours", True, False, True, False),
    ("+ REP of any character (tmux repeats only ASCII)", True, True, True, False),
    ("+ the cursor left where the drawing ends (no resting place for a screen reader)", True, True, False, False),
    ("+ blanks for the quiet blink's hidden characters (a screen reader then sees text come and go)",
     True, True, False, True),
]


def counts(updates):
    """(what is kept, bytes) for each of VARIANTS over one cycle of
    `updates`, the last of them the minimal encoder's count."""
    played = play(updates)
    result = []
    for name, merged, rep_any, keep_rest, hidden in VARIANTS:
        cursor, state = played[-1][2], (None, None)
        # Twice round: the second starts from the state the first left.
        for _ in range(2):
            total = 0
            for before, after, rest_at in played:
                n, cursor, state = encode(before, after, cursor, rest_at, merged, rep_any, keep_rest, hidden, state)
                total += n
        result.append((name, total))
    return result


def read_replay(path):
    data = open(path, "rb").read()
    head, _, rest = data.partition(b"\n")
    updates = []
    for _ in range(int(head.split()[2])):
        line, _, rest = rest.partition(b"\n")
        length = int(line.split()[1])
        updates.append(rest[:length])
        rest = rest[length:]
    return updates


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    updates = read_replay(sys.argv[1])
    game = sum(len(u) for u in updates)
    print(f"the game: {game} bytes per blink cycle in {len(updates)} updates "
          f"({', '.join(str(len(u)) for u in updates)})")
    for name, total in counts(updates):
        print(f"{total:5d} bytes ({game / total:.2f}x)  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
