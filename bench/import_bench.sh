#!/bin/sh
# Import speed and memory of zirkano-import:
# - CPU time (user + system) against its yardstick, the CPU time of reading
#   the same files with a plain loop of 1 MiB read calls, for 300 rides laid
#   out as real devices write them (356 KB on average) and for 1000
#   uniform generated rides of 300 KB, each into a new training file: the
#   medians of ROUNDS interleaved rounds and their ratio (the goal is at
#   most 8 times), with the load of the machine before and after;
# - 1000 FIT rides of about 300 KB each into an empty training file: time,
#   CPU time, files per second, peak memory (the goal is at most 10 s);
# - the same rides against a training file that already holds them all
#   (every ride a duplicate, nothing written);
# - peak memory with training files of 0 and 200,000 other records, to show
#   what the duplicate check keeps per record, and the time of 1000 small
#   rides appended to that large file (the lock is taken, and the file's
#   end examined, once per activity file);
# - a GPX track of 100 MB (and the same packed with gzip): time and peak
#   memory, which must stay below 32 MB whatever the size; and 100 MB of
#   zero bytes named .gpx, which must be refused at once.
#   bench/import_bench.sh [BUILD_DIR [ROUNDS]]
# Without BUILD_DIR an optimised tree build-bench/ is configured (once).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
rounds=${2:-5}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 zirkano-import >/dev/null
import=$build/tools/import/zirkano-import
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O2 -o "$work/fitgen" "$src/bench/import_fitgen.cpp"
g++ -std=c++20 -O2 -o "$work/cpu" "$src/bench/import_cpu.cpp"
mkdir "$work/real" "$work/rides"
"$work/fitgen" --real "$work/real" 300 356
"$work/fitgen" "$work/rides" 1000 300

echo "== CPU time against reading the same files with 1 MiB reads, median of $rounds rounds (goal: at most 8 times)"
"$work/cpu" "$rounds" "$import" "$work" "$work/real" "$work/rides"
echo
echo "== $(ls "$work/rides" | wc -l) FIT files, $(du -sh "$work/rides" | cut -f1) together"

# run NAME ARGUMENT...: one import (the arguments after --fahrer), timed.
run() {
  name=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$import" --fahrer "Bench Rider" "$@" >"$work/out" || true
  read -r secs user sys kb <<EOF
$(tail -n 1 "$work/time")
EOF
  files=$(grep -vc '^ ' "$work/out")
  files=$((files - 1))
  rate=$(awk "BEGIN { if ($secs > 0) printf \"%.0f\", $files / $secs; else print \"-\" }")
  cpu=$(awk "BEGIN { printf \"%.2f\", $user + $sys }")
  echo "$name: $files files in $secs s, $cpu s CPU ($rate files/s), peak memory $kb KB"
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
cp "$work/BIG.TRA" "$work/BIG2.TRA"
# On the disk now, so that no import below pays for writing the copies.
sync "$work/BIG.TRA" "$work/BIG2.TRA"
run "10 rides, empty file" "$work/EMPTY.TRA" "$work/ten"
small=$kb
run "10 rides, 200000 records" "$work/BIG.TRA" "$work/ten"
echo "memory per record of the file: $(awk "BEGIN { printf \"%.1f\", ($kb - $small) * 1024 / 200000 }") bytes"
mkdir "$work/small"
"$work/fitgen" "$work/small" 1000 30
run "1000 small rides, 200000 records" "$work/BIG2.TRA" "$work/small"

# Days of riding: one point a second with position, height, time, heart
# rate and cadence, 100 MB in all.
awk 'BEGIN {
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\""
  print "  xmlns:tp=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">"
  print "<trk><name>Lange Fahrt</name><trkseg>"
  for (i = 0; n < 100 * 1024 * 1024; i++) {
    d = int(i / 86400); h = int(i / 3600) % 24; m = int(i / 60) % 60; s = i % 60
    k = i % 40000; lat = 48 + (k < 20000 ? k : 40000 - k) * 0.00001
    p = sprintf("<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>2024-06-%02dT%02d:%02d:%02dZ</time>" \
                "<extensions><tp:TrackPointExtension><tp:hr>%d</tp:hr><tp:cad>%d</tp:cad>" \
                "</tp:TrackPointExtension></extensions></trkpt>",
                lat, 11 + i * 0.000002, 500 + (i % 300) / 10, d + 1, h, m, s,
                120 + i % 40, 80 + i % 15)
    print p
    n += length(p) + 1
  }
  print "</trkseg></trk></gpx>"
}' >"$work/tour.gpx"
gzip -c "$work/tour.gpx" >"$work/tour.gpx.gz"
echo "== GPX of $(du -m "$work/tour.gpx" | cut -f1) MB, $(du -m "$work/tour.gpx.gz" | cut -f1) MB packed"
run "100 MB GPX" --probe "$work/G.TRA" "$work/tour.gpx"
run "100 MB GPX, gzip" --probe "$work/G.TRA" "$work/tour.gpx.gz"
head -c 100000000 /dev/zero >"$work/zeros.gpx"
run "100 MB of zeros" --probe "$work/G.TRA" "$work/zeros.gpx"
