#!/bin/sh
# Tour search speed: the program's reader and matcher against grep -c on the
# same files, and peak memory for 10,000 and 100,000 records.
#   bench/tours_search.sh [BUILD_DIR]
# Without BUILD_DIR an optimised tree build-bench/ is configured (once).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_TESTS=OFF -DZIRKANO_BENCH=ON >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bin=$build/bench/tours_search_bench
if ! ninja -C "$build" -j2 tours_search_bench >/dev/null 2>&1; then
  # A build tree without the benchmark targets: build it against the core library.
  ninja -C "$build" -j2 zircore >/dev/null
  bin=$work/tours_search_bench
  g++ -std=c++20 -O2 -I"$src/src" "$src/bench/tours_search_bench.cpp" "$build/libzircore.a" \
    $(pkg-config --libs ncursesw cairo) -o "$bin"
fi

for n in 10000 100000; do
  file=$work/bench$n.tou
  echo "== $n records"
  "$bin" gen "$n" "$file"
  "$bin" search "$file"
  start=$(date +%s.%N)
  hits=$(grep -c -i regensburg "$file" || true)
  end=$(date +%s.%N)
  echo "grep -c: $hits lines, $(awk "BEGIN { printf \"%.3f\", $end - $start }") s"
done
