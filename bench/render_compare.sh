#!/usr/bin/env bash
# Bytes per changed cell of this tree next to those of another revision
# (default: main), both measured by this tree's bench_render.cpp, on an
# xterm (which answers that it repeats every glyph) and on tmux (whose
# description has no repeat). The ratios at the end: the bytes per changed
# cell of restoring the backdrop when the help window closes on the xterm
# (the goal is at most 1.2), and on tmux the bytes of this tree against the
# other revision's for the same activities (the goal is at most 1).
# Usage: bash bench/render_compare.sh [REVISION]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
REV="${1:-main}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
git -C "$ROOT" archive "$REV" | tar -x -C "$WORK"
cp "$ROOT/bench/bench_render.cpp" "$WORK/bench/"
for tree in "$WORK" "$ROOT"; do
  cmake -S "$tree" -B "$tree/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_BENCH=ON \
    -DZIRKANO_TESTS=OFF >/dev/null
  ninja -C "$tree/build-bench" -j2 bench_render helpfiles >/dev/null
done
echo "== $REV"
"$WORK/build-bench/bench/bench_render" --benchmark_filter=windowOpenClose 2>/dev/null | tee "$WORK/before"
echo "== this tree"
"$ROOT/build-bench/bench/bench_render" --benchmark_filter=windowOpenClose 2>/dev/null | tee "$WORK/after"
echo
# The rows of the tables: terminal, activity (which may hold blanks), keys,
# cells, bytes and three more columns.
awk -v rev="$REV" '
  function key(   k, i) { k = $1; for (i = 2; i <= NF - 6; i++) k = k " " $i; return k }
  FNR == 1 { file++ }
  $1 !~ /-256color$/ { next }
  file == 1 { before[key()] = $(NF - 3); next }
  {
    k = key(); cells[k] = $(NF - 4); after[k] = $(NF - 3)
    if ($1 == "tmux-256color" && before[k] > 0 && after[k] / before[k] > worst) worst = after[k] / before[k]
  }
  END {
    printf "tmux-256color, bytes of this tree / %s per activity:", rev
    for (k in after) if (k ~ /^tmux/ && before[k] > 0) printf " %s %.2f;", substr(k, 15), after[k] / before[k]
    printf "\n"
    k = "xterm-256color help closed"
    printf "ratio terminal, backdrop restored on xterm-256color: %.2f bytes per changed cell (%s before: %.2f; goal: at most 1.2)\n",
      after[k] / cells[k], rev, before[k] / cells[k]
    printf "ratio terminal, bytes on tmux-256color against %s: %.2f at most (goal: at most 1)\n", rev, worst
  }' "$WORK/before" "$WORK/after"
