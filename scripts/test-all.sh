#!/usr/bin/env bash
# Builds Zirkano twice (plain, and with AddressSanitizer + UndefinedBehavior-
# Sanitizer) and runs every test of both, the terminal end-to-end tests included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
jobs=$(nproc)
# CI treats every compiler warning as an error.
werror=OFF
[ "${CI:-}" = true ] && werror=ON

cmake -S "$root" -B "$root/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZIRKANO_WERROR=$werror >/dev/null
cmake --build "$root/build/debug" -j "$jobs"
ctest --test-dir "$root/build/debug" --output-on-failure -j "$jobs"

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZIRKANO_SANITIZE=ON -DZIRKANO_WERROR=$werror >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"
