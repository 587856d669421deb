#!/usr/bin/env bash
# The README's commands hold: every script, document and picture it names
# is there, its ctest and GoogleTest commands select tests (run here with
# -N and --gtest_list_tests), the options it names are the program's, and
# it lists every label of the suite. (play.sh is checked by
# play_install_check.sh, the manual pages' command by install_check.sh.)
#
#   readme_check.sh SOURCE-DIRECTORY BUILD-DIRECTORY
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
readme=$src/README.md
status=0
fail() { echo "FAIL: $*"; status=1; }

for path in $(grep -oP '(?<![A-Za-z0-9_./-])(scripts|docs|tests|share|man|debian|tools)/[A-Za-z0-9_./-]*[A-Za-z0-9_]' "$readme" | sort -u); do
    # The upstream tarball is the source without debian/: what the README
    # says of the package is not in it.
    [[ $path == debian/* && ! -d $src/debian ]] && continue
    [[ -e $src/$path ]] || fail "the README names $path, which is not there"
done

# The commands in the build tree, selecting without running.
while IFS= read -r line; do
    command=${line%%#*}
    command=${command#"${command%%[![:space:]]*}"}
    case $command in
        "cd build && ctest "*)
            args=${command#cd build && ctest }
            count=$(cd "$build" && eval "ctest -N $args" | sed -n 's/^Total Tests: //p')
            [[ ${count:-0} -gt 0 ]] || fail "'$command' selects no test"
            echo "ok: $command: ${count} tests" ;;
        "./build/tests/"*)
            binary=${command%% *}
            args=${command#"$binary"}
            count=$(cd "$build/.." && eval "\"$build/${binary#./build/}\" $args --gtest_list_tests" | grep -c '^  ' || true)
            [[ $count -gt 0 ]] || fail "'$command' selects no test"
            echo "ok: $command: $count tests" ;;
    esac
done < <(grep -E '^    (cd build && ctest|\./build/tests/)' "$readme")

# The options the README lists are those of --help.
help=$("$build/molvelderskampioentje" --help)
for option in $(sed -n '/lists the options/,/^$/p' "$readme" | grep -oE '`--[a-z]+`' | tr -d '`' | sort -u); do
    grep -q -- "$option" <<< "$help" || fail "the README names $option, which --help does not"
done
echo "ok: the options"

# Every label of the suite is among those the README lists (a build may
# leave some out: the sanitizers' builds have no bench).
listed=$(sed -n '/^The labels:/,/^$/p' "$readme" | grep -oE '`[a-z0-9]+`' | tr -d '`' | sort -u)
for label in $(cd "$build" && ctest --print-labels | sed -n 's/^  //p'); do
    grep -qx "$label" <<< "$listed" || fail "the label $label is not among the README's ($(echo $listed))"
done
echo "ok: the labels"
exit $status
