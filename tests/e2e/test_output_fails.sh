#!/usr/bin/env bash
# --help and --version whose output cannot be written (a full disk, a
# closed standard output) say so in one line on standard error and end with
# status 1; written, they end with 0.
set -uo pipefail
binary=${1:?usage: $0 path/to/molvelderskampioentje}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

expect() {
    local what=$1 status=$2 wanted=$3 reason=$4
    if [[ $status != "$wanted" ]]; then
        echo "FAIL ($what): exit status $status, expected $wanted"
        failed=1
    fi
    local lines
    lines=$(wc -l < "$dir/err")
    if [[ $wanted == 0 && $lines != 0 ]] || [[ $wanted != 0 && ( $lines != 1 || -z $reason ) ]]; then
        echo "FAIL ($what): $lines lines on standard error:"
        cat "$dir/err"
        failed=1
    elif [[ -n $reason ]] && ! grep -q "de uitvoer kan niet worden geschreven: $reason" "$dir/err"; then
        echo "FAIL ($what): standard error does not say \"$reason\":"
        cat "$dir/err"
        failed=1
    fi
}

for option in --help --version; do
    "$binary" "$option" > "$dir/out" 2> "$dir/err"
    expect "$option" $? 0 ""
    [[ -s $dir/out ]] || { echo "FAIL ($option): printed nothing"; failed=1; }
    if [[ -w /dev/full ]]; then
        "$binary" "$option" > /dev/full 2> "$dir/err"
        expect "$option > /dev/full" $? 1 "de schijf is vol"
    fi
    "$binary" "$option" >&- 2> "$dir/err"
    expect "$option with standard output closed" $? 1 "de uitvoer is gesloten"
done
((failed)) && exit 1
echo "ok"
