#!/usr/bin/env bash
# Nobody reads the terminal (frozen with Ctrl+S, a stuck ssh link): SIGTERM,
# SIGHUP and SIGINT still end the game within a second with their usual
# statuses and the terminal's modes restored; Ctrl+Z still stops it, and
# after bg it writes nothing. Driven on a pseudo-terminal by
# stalled_output.py; skipped without python3.
set -uo pipefail
binary=${1:?usage: $0 path/to/molvelderskampioentje}
command -v python3 > /dev/null || { echo "python3 is missing; skipped"; exit 77; }
command -v bash > /dev/null || { echo "bash is missing; skipped"; exit 77; }
exec python3 "$(dirname "$0")/stalled_output.py" "$binary"
