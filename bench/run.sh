#!/usr/bin/env bash
# Builds the benchmarks in build-bench and runs them.
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_BENCH=ON -DZIRKANO_TESTS=OFF
ninja -C "$BUILD" -j2 bench_keywait bench_render
"$BUILD/bench/bench_keywait"
"$BUILD/bench/bench_render"
