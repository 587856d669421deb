#!/usr/bin/env bash
# Prints the folder-to-folder includes of src/, one edge a line with the
# number of include lines behind it ("match -> board_ui  7"); with --dot, a
# Graphviz graph of the same edges. main.cpp counts as the folder "main".
set -euo pipefail
cd "$(dirname "$0")/../src"
edges=$(
  grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' --include='*.cpp' --include='*.hpp' . |
    sed -E 's#^\./##; s#^main\.cpp:#main/main.cpp:#' |
    sed -E 's#^([^/]+)/[^:]*:[[:space:]]*\#[[:space:]]*include[[:space:]]*"([^/"]+)/.*#\1 \2#' |
    awk '$1 != $2' | sort | uniq -c | awk '{printf "%s -> %s  %d\n", $2, $3, $1}'
)
if [[ ${1:-} == --dot ]]; then
  echo "digraph includes {"
  echo "  rankdir=TB;"
  awk '{printf "  \"%s\" -> \"%s\" [label=%s];\n", $1, $3, $4}' <<<"$edges"
  echo "}"
else
  echo "$edges"
fi
