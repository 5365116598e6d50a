#!/bin/sh
# The correction's record list against the evaluation of the training log:
# opening the list, paging through it, a search over the whole file and a
# deletion (the file written anew) next to the evaluation of one rider over
# the same generated training file of 20,000 and 200,000 rides. CPU time
# (user + system) of each as a child process, the median of RUNS
# interleaved runs, and the ratio to the evaluation; peak memory shows what
# the list keeps of the file.
#   bench/correct_list.sh [BUILD_DIR [RUNS]]
# Without BUILD_DIR an optimised tree build-bench/ is configured (once).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
runs=${2:-7}
. "$src/bench/tree.sh"
bench_build "$src" "$build" correct_list_bench
bench_rides "$build/bench/correct_list_bench" "$runs"
