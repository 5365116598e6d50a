#!/usr/bin/env bash
# The spool-to-PDF converter:
# - on 20 and on 5000 pages: pages per second and peak resident memory
#   (/usr/bin/time -v), and the ratio of the two peaks (the PDF is streamed,
#   so memory stays flat);
# - on 2000 pages, next to another revision's converter (default: main) in
#   ROUNDS interleaved rounds: the write calls per 64 KiB of PDF (the goal
#   is one, plus a few) and the median CPU time per page of each.
# Usage: bash bench/pdf_memory.sh [BUILD-DIR [REVISION [ROUNDS]]]
# ZIRKANO_PRN2PDF=path measures that converter instead of this tree's;
# ZIRKANO_PRN2PDF_BEFORE=path compares with that one instead of building
# REVISION.
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
REV="${2:-main}"
ROUNDS="${3:-5}"
. "$ROOT/bench/tree.sh"
bench_build "$ROOT" "$BUILD" zirkano-prn2pdf pdf_output_bench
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

BEFORE="${ZIRKANO_PRN2PDF_BEFORE:-}"
if [ -z "$BEFORE" ]; then
  mkdir "$WORK/before"
  git -C "$ROOT" archive "$REV" | tar -x -C "$WORK/before"
  cmake -S "$WORK/before" -B "$WORK/before/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_TESTS=OFF >/dev/null
  ninja -C "$WORK/before/build" -j2 zirkano-prn2pdf >/dev/null
  BEFORE="$WORK/before/build/zirkano-prn2pdf"
fi
echo
echo "== 2000 pages, $ROUNDS rounds: this tree's converter, then $REV's"
spool 2000 "$WORK/spool.prn"
"$BUILD/bench/pdf_output_bench" "$ROUNDS" "$WORK/spool.prn" 2000 "$WORK/out.pdf" "$TOOL" "$BEFORE"
