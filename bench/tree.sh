# Sourced by the benchmark scripts: the optimised tree they measure.
# bench_build SRC BUILD TARGET...: configures BUILD from SRC (Release, the
# benchmarks on, the tests off) unless it is configured already, then builds
# the targets.
bench_build() {
  bench_src=$1
  bench_tree=$2
  shift 2
  if [ ! -f "$bench_tree/build.ninja" ]; then
    cmake -S "$bench_src" -B "$bench_tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_TESTS=OFF \
      -DZIRKANO_BENCH=ON >/dev/null
  fi
  ninja -C "$bench_tree" -j2 "$@" >/dev/null
}

# bench_rides BIN RUNS: generated training files of 20,000 and 200,000 rides
# (BIN gen N FILE), each measured by BIN compare RUNS FILE.
bench_rides() {
  rides_work=$(mktemp -d)
  trap 'rm -rf "$rides_work"' EXIT
  echo "median of $2 runs"
  for n in 20000 200000; do
    file=$rides_work/RIDES$n.TRA
    "$1" gen "$n" "$file"
    echo
    echo "== $n rides, $(($(wc -c <"$file") / 1000000)) MB"
    "$1" compare "$2" "$file"
  done
}
