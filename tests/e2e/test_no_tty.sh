#!/usr/bin/env bash
# Without a terminal on standard input the game says so in one line and ends
# with status 1.
set -uo pipefail
binary=${1:?usage: $0 path/to/molvelderskampioentje}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

check() {
    local what=$1 status=$2
    [[ $status == 1 ]] || { echo "FAIL ($what): exit status $status, expected 1"; exit 1; }
    [[ ! -s $dir/out ]] || { echo "FAIL ($what): wrote to standard output"; exit 1; }
    local lines
    lines=$(wc -l < "$dir/err")
    [[ $lines == 1 ]] || { echo "FAIL ($what): $lines lines on standard error:"; cat "$dir/err"; exit 1; }
    grep -q terminal "$dir/err" || { echo "FAIL ($what): message does not mention the terminal"; exit 1; }
}

timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$binary" < /dev/null > "$dir/out" 2> "$dir/err"
check "from /dev/null" $?
echo 9 | timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$binary" > "$dir/out" 2> "$dir/err"
check "from a pipe" $?
echo "ok"
