#!/usr/bin/env bash
# Builds Zirkano twice (plain, and with AddressSanitizer + UndefinedBehavior-
# Sanitizer) and runs every test of both, the terminal end-to-end tests included.
# With CI=true every compiler warning is an error, a release build with Clang
# runs the tests once more, so that both of Debian's compilers stay quiet, and
# clang-tidy checks src/ and tools/ (scripts/tidy.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
werror=OFF
extra=()
if [ "${CI:-}" = true ]; then
  werror=ON
  extra=(clang clang-tidy)
fi
bash "$root/scripts/deps.sh" "${extra[@]}"

# build DIR CMAKE-OPTIONS...: configures (quietly) and builds.
build() {
  local dir="$root/build/$1"
  echo "== build/$1"
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DZIRKANO_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

build debug -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$root/build/debug" --output-on-failure -j "$jobs"
if [ "${CI:-}" = true ]; then
  bash "$root/scripts/tidy.sh" "$root/build/debug"
fi

build asan -DCMAKE_BUILD_TYPE=Debug -DZIRKANO_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

if [ "${CI:-}" = true ]; then
  # The benchmarks are built here too, so that they keep compiling.
  CC=clang CXX=clang++ build clang-release -DCMAKE_BUILD_TYPE=Release -DZIRKANO_BENCH=ON
  ctest --test-dir "$root/build/clang-release" --output-on-failure -j "$jobs"
fi
