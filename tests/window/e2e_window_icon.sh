#!/usr/bin/env bash
# The window gives the window manager the program's 48 x 48 icon
# (_NET_WM_ICON): its size, and every pixel as the PNG in share/icons has it
# (the PNG read here by Python's zlib, independently of the program's own
# reading; without python3 only the size is checked). Skipped (77) without
# xprop, as without Xvfb.
source "$(dirname "$0")/lib_window.sh"
command -v xprop > /dev/null || w_skip "no xprop (Debian package x11-utils)"

w_start_x
w_start_game
w_expect 80 20 30 15 4 "Kies een mogelijkheid"
xprop -id "$W_WINDOW" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON > "$W_DIR/icon" || w_fail "xprop failed"
# "_NET_WM_ICON=48, 48, pixel, pixel, ..." with the pixels as
# ARGB numbers.
tr -d ' ' < "$W_DIR/icon" | sed 's/^[^=]*=//' | tr ',' '\n' | sed '/^$/d' > "$W_DIR/values"
[[ $(sed -n 1p "$W_DIR/values") == 48 && $(sed -n 2p "$W_DIR/values") == 48 ]] ||
    w_fail "the window's icon is not 48 x 48: $(head -c 200 "$W_DIR/icon")"
[[ $(wc -l < "$W_DIR/values") == $((2 + 48 * 48)) ]] || w_fail "the icon does not hold 48 x 48 pixels"
if command -v python3 > /dev/null; then
    python3 - "$(dirname "$0")/../../share/icons/hicolor/48x48/apps/molvelderskampioentje.png" \
        "$W_DIR/values" > "$W_DIR/compare" <<'PY' || w_fail "the icon's pixels differ from the PNG: $(cat "$W_DIR/compare")"
import struct, sys, zlib
png = open(sys.argv[1], 'rb').read()
at, data = 8, b''
while at < len(png):
    n, kind = struct.unpack('>I4s', png[at:at + 8])
    if kind == b'IDAT':
        data += png[at + 8:at + 8 + n]
    at += 12 + n
raw, stride, rows = zlib.decompress(data), 48 * 4, []
for y in range(48):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    above = rows[-1] if rows else bytearray(stride)
    for x in range(stride):
        a = line[x - 4] if x >= 4 else 0
        b, c = above[x], above[x - 4] if x >= 4 else 0
        p = a + b - c
        pred = [0, a, b, (a + b) // 2,
                a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)][f]
        line[x] = (line[x] + pred) & 255
    rows.append(line)
shown = [int(v) for v in open(sys.argv[2]).read().split()[2:]]
for i, value in enumerate(shown):
    r, g, b, a = rows[i // 48][i % 48 * 4:i % 48 * 4 + 4]
    if value != (a << 24 | r << 16 | g << 8 | b):
        sys.exit(f'pixel {i % 48},{i // 48}: {value:08x}, the PNG has {a:02x}{r:02x}{g:02x}{b:02x}')
PY
fi
kill -TERM "$W_PID"
w_expect_status 143
echo ok
