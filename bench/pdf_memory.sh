#!/usr/bin/env bash
# The spool-to-PDF converter on 20 and on 5000 pages: pages per second and
# peak resident memory (/usr/bin/time -v), and the ratio of the two peaks.
# Usage: bash bench/pdf_memory.sh [BUILD-DIR]
# ZIRKANO_PRN2PDF=path measures that converter instead (another revision's).
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_BENCH=ON -DZIRKANO_TESTS=OFF >/dev/null
ninja -C "$BUILD" -j2 zirkano-prn2pdf >/dev/null
TOOL="${ZIRKANO_PRN2PDF:-$BUILD/zirkano-prn2pdf}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# A spool of N sheets, each 60 full lines with bold words and umlauts (CP437).
spool() {
  awk -v pages="$1" 'BEGIN {
    line = ""
    for (i = 0; i < 60; i++) {
      line = line sprintf("%3d  Entfaltung in m bei einer Kurbelumdrehung  \033Efett\033F  Gr\224\341e %s\r\n", i, "xxxxxxxxxx")
    }
    for (p = 0; p < pages; p++) printf "%s\r\n\f\r\n", line
  }' > "$2"
}

printf '%-7s %10s %10s %12s %12s\n' pages seconds pages/s "peak KiB" "PDF bytes"
declare -A peak
for pages in 20 5000; do
  spool "$pages" "$WORK/spool.prn"
  /usr/bin/time -v "$TOOL" "$WORK/spool.prn" "$WORK/out.pdf" 2> "$WORK/time"
  secs="$(awk -F': ' '/Elapsed/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$WORK/time")"
  peak[$pages]="$(awk -F': ' '/Maximum resident/ {print $2}' "$WORK/time")"
  printf '%-7s %10.2f %10.0f %12s %12s\n' "$pages" "$secs" "$(awk -v p="$pages" -v s="$secs" 'BEGIN {print (s > 0 ? p / s : 0)}')" \
    "${peak[$pages]}" "$(stat -c %s "$WORK/out.pdf")"
done
awk -v a="${peak[5000]}" -v b="${peak[20]}" 'BEGIN {printf "peak memory 5000 pages / 20 pages: %.3f\n", a / b}'
