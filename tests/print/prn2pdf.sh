#!/usr/bin/env bash
# The spool-file converter as a user runs it.
# Usage: prn2pdf.sh <zirkano-prn2pdf> <golden-dir>
set -u
tool="$1"
golden="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Two reports in one spool file: one page each.
cat "$golden/gear/print_28_2x2.prn" "$golden/shell/checkform.prn" > "$work/ZIRKANO.PRN"
"$tool" "$work/ZIRKANO.PRN" "$work/out.pdf" || fail "conversion failed"
[ -s "$work/out.pdf" ] || fail "no PDF written"
if command -v pdfinfo >/dev/null; then
  pages="$(pdfinfo "$work/out.pdf" | awk '/^Pages:/ {print $2}')"
  [ "$pages" = "2" ] || fail "expected 2 pages, got $pages"
fi
if command -v pdftotext >/dev/null; then
  pdftotext -layout "$work/out.pdf" - | grep -q "Entfaltung in m bei einer Kurbelumdrehung" || fail "heading missing"
  pdftotext -layout "$work/out.pdf" - | grep -q "Check - Liste für Radtouren" || fail "checklist heading missing"
fi

# A missing input and an output that cannot be written: a message and a
# non-zero status.
if "$tool" "$work/nichtda.prn" "$work/x.pdf" 2>"$work/err"; then fail "missing input accepted"; fi
[ -s "$work/err" ] || fail "no message for a missing input"
touch "$work/datei"
if "$tool" "$work/ZIRKANO.PRN" "$work/datei/x.pdf" 2>"$work/err"; then fail "unwritable output accepted"; fi
[ -s "$work/err" ] || fail "no message for an unwritable output"
if "$tool" only-one-argument 2>/dev/null; then fail "wrong arguments accepted"; fi
echo "prn2pdf: all checks passed"
