#!/usr/bin/env bash
# Bytes per changed cell of this tree next to those of another revision
# (default: main), both measured by this tree's bench_render.cpp.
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
  ninja -C "$tree/build-bench" -j2 bench_render >/dev/null
done
echo "== $REV"
"$WORK/build-bench/bench/bench_render" --benchmark_filter=windowOpenClose 2>/dev/null
echo "== this tree"
"$ROOT/build-bench/bench/bench_render" --benchmark_filter=windowOpenClose 2>/dev/null
