#!/usr/bin/env bash
# Builds Zirkano and starts it on the sample data in demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_TESTS=OFF >/dev/null
cmake --build "$root/build/release"
cd "$root/demo"
exec "$root/build/release/zirkano"
