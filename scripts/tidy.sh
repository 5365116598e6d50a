#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources of src/ and
# tools/, as the build at BUILD (default build/debug) compiles them (its
# compile_commands.json), a few files per process on every core. Any finding
# fails the run: bash scripts/tidy.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/debug}
db=$build/compile_commands.json
if [ ! -f "$db" ]; then
  echo "tidy: $db is missing; configure and build first" >&2
  exit 1
fi
# The database names each file as "file": "/abs/path"; a source built into
# two targets is checked once.
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | grep -E "^$root/(src|tools)/" | sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no sources of src/ or tools/ in $db" >&2
  exit 1
fi
echo "== clang-tidy: ${#files[@]} files"
status=0
# clang-tidy counts the warnings it filtered out of system headers on stderr;
# that count says nothing.
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
  2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2) || status=$?
if [ "$status" -ne 0 ]; then
  echo "tidy: clang-tidy found problems (see above)" >&2
  exit 1
fi
