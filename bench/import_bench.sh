#!/bin/sh
# Import speed and memory of zirkano-import:
# - 1000 FIT rides of about 300 KB each into an empty training file: time,
#   files per second, peak memory (the goal is at most 10 s);
# - the same rides against a training file that already holds them all
#   (every ride a duplicate, nothing written);
# - peak memory with training files of 0 and 200,000 other records, to show
#   what the duplicate check keeps per record.
#   bench/import_bench.sh [BUILD_DIR]
# Without BUILD_DIR an optimised tree build-bench/ is configured (once).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 zirkano-import >/dev/null
import=$build/tools/import/zirkano-import
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O2 -o "$work/fitgen" "$src/bench/import_fitgen.cpp"
mkdir "$work/rides"
"$work/fitgen" "$work/rides" 1000 300
echo "== $(ls "$work/rides" | wc -l) FIT files, $(du -sh "$work/rides" | cut -f1) together"

# run NAME TRAINING-FILE ACTIVITY...: one import, timed.
run() {
  name=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$import" --fahrer "Bench Rider" "$@" >"$work/out" || true
  read -r secs kb <"$work/time"
  files=$(grep -c '^' "$work/out")
  files=$((files - 1))
  rate=$(awk "BEGIN { if ($secs > 0) printf \"%.0f\", $files / $secs; else print \"-\" }")
  echo "$name: $files files in $secs s ($rate files/s), peak memory $kb KB"
  tail -n 1 "$work/out"
}

run "import" "$work/A.TRA" "$work/rides"
run "again, all duplicates" "$work/A.TRA" "$work/rides"

# Memory of the duplicate check: the same ten rides against training files
# without and with 200,000 records of another rider.
mkdir "$work/ten"
cp "$work/rides"/ride0000?.fit "$work/ten/"
awk 'BEGIN { for (i = 0; i < 200000; i++)
  printf "\"Andere Fahrerin          \",\"%02d.%02d.2020\",\"%5.1f\",\"25.0\",\"85\",\"Runde %-20d\"\r\n",
         i % 28 + 1, i % 12 + 1, (i % 1000) / 10 + 10, i }' >"$work/BIG.TRA"
run "10 rides, empty file" "$work/EMPTY.TRA" "$work/ten"
small=$kb
run "10 rides, 200000 records" "$work/BIG.TRA" "$work/ten"
echo "memory per record of the file: $(awk "BEGIN { printf \"%.1f\", ($kb - $small) * 1024 / 200000 }") bytes"
