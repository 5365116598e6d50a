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
