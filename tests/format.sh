#!/usr/bin/env bash
# Every C++ file of the project follows .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h' |
  xargs clang-format --dry-run --Werror
