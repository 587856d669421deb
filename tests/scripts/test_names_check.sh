#!/usr/bin/env bash
# Every test is named by what it tests: no name carries GoogleTest's dump
# of a parameter's bytes ("16-byte object <00-00 ...>") or a printed value,
# and every name is short enough that ctest's line for it ("123/366 Test
# #123: NAME .... Passed 0.01 sec") stays within 120 characters.
#
#   test_names_check.sh BUILD-DIRECTORY
set -euo pipefail
cd "$1"
names=$(ctest -N | sed -n 's/^ *Test  *#[0-9]*: //p')
[[ -n $names ]] || { echo "FAIL: ctest lists no tests"; exit 1; }
count=$(wc -l <<< "$names")
# ctest's line is the name, padded with dots to the longest, between
# "NNN/NNN Test #NNN: " and " ...   Passed  NNN.NN sec" (at least " ...").
width=$((${#count} * 3 + 35))
status=0
while IFS= read -r name; do
    if [[ $name == *"-byte object <"* || $name == *"GetParam() ="* || $name == *"# "* ]]; then
        echo "FAIL: a value in the name: $name"
        status=1
    fi
    if ((${#name} + width > 120)); then
        echo "FAIL: ${#name} characters, so ctest's line for it is over 120: $name"
        status=1
    fi
    if [[ $name =~ [^A-Za-z0-9_./-] ]]; then
        echo "FAIL: a character that -R and the shell would have to quote: $name"
        status=1
    fi
done <<< "$names"
((status == 0)) && echo "ok: $count names"
exit $status
