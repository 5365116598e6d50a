#!/usr/bin/env bash
# The four figures at the limit, each as a ratio to its yardstick measured
# in the same run (medians of ROUNDS interleaved rounds, the load of the
# machine noted by each): the import against reading its files, the PDF's
# write calls per 64 KiB, the tour search against grep with the same word,
# and the bytes sent to the terminal (per changed cell restoring the
# backdrop on an xterm, against the previous revision on tmux). Every
# benchmark's own output comes first, the ratios at the end.
# Usage: bash bench/ratios.sh [BUILD_DIR [ROUNDS [REVISION]]]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
ROUNDS="${2:-5}"
REV="${3:-main}"
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT
{
  echo "== import"
  sh "$ROOT/bench/import_bench.sh" "$BUILD" "$ROUNDS"
  echo "== PDF"
  bash "$ROOT/bench/pdf_memory.sh" "$BUILD" "$REV" "$ROUNDS"
  echo "== tour search"
  sh "$ROOT/bench/tours_search.sh" "$BUILD" "$ROUNDS"
  echo "== terminal"
  bash "$ROOT/bench/render_compare.sh" "$REV"
} 2>&1 | tee "$LOG"
echo
echo "== the ratios (load now: $(cut -d' ' -f1-3 /proc/loadavg))"
grep '^ratio ' "$LOG" | sed 's/^ratio //'
