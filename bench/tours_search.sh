#!/bin/sh
# Tour search speed against grep: the program's own search (toursearch on a
# headless host) by place and by length, next to `grep -ci` with the same
# word (one no tour holds, and one in 1 % of the tours) and `grep -c` on the
# same file, at 10,000, 100,000 and 200,000 tours. CPU time (user + system)
# of each as a child process, the median of RUNS interleaved runs, the load
# of the machine, and the ratios (the goal for a word no tour holds: at most
# 1.1 times grep's over the 200,000 tours); peak memory shows whether the
# search keeps only one record at a time.
#   bench/tours_search.sh [BUILD_DIR [RUNS]]
# Without BUILD_DIR an optimised tree build-bench/ is configured (once).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
runs=${2:-7}
# Byte comparisons for grep, as the program makes them.
LC_ALL=C
export LC_ALL
. "$src/bench/tree.sh"
bench_build "$src" "$build" tours_search_bench
bin=$build/bench/tours_search_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "grep: $(grep --version | head -n 1); median of $runs runs"
for n in 10000 100000 200000; do
  file=$work/bench$n.tou
  "$bin" gen "$n" "$file"
  echo
  echo "== $n tours, $(($(wc -c <"$file") / 1000000)) MB"
  # The goal is for the largest file: below it, starting the program
  # weighs more than the scan.
  if [ "$n" -eq 200000 ]; then
    "$bin" compare "$runs" "$file" | sed "s/^ratio search,/ratio search, $n tours,/"
  else
    "$bin" compare "$runs" "$file" | sed "s/^ratio search,/search, $n tours,/; s/ (goal: at most 1.1)\$//"
  fi
done
