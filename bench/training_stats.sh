#!/bin/sh
# Training statistics against the evaluation of the training log:
# the statistics of one rider by month, week and year next to the
# evaluation of the same rider over the same generated training file of
# 20,000 and 200,000 rides (eight riders). CPU time (user + system) of each
# as a child process, the median of RUNS interleaved runs, and the ratio to
# the evaluation; peak memory shows whether the statistics keep only the
# sums of the periods.
#   bench/training_stats.sh [BUILD_DIR [RUNS]]
# Without BUILD_DIR an optimised tree build-bench/ is configured (once).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
runs=${2:-7}
. "$src/bench/tree.sh"
bench_build "$src" "$build" training_stats_bench
bench_rides "$build/bench/training_stats_bench" "$runs"
