#!/usr/bin/env bash
# The spool-file converter as a user runs it.
# Usage: prn2pdf.sh <zirkano-prn2pdf> <golden-dir>
set -u
tool="$1"
golden="$2"
work="$(mktemp -d)"
# Background jobs still running after a failure are ended too.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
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

# The command line every Zirkano command shares: --help and --version on
# stdout with status 0, a usage error as one line on stderr with status 2.
"$tool" --help >"$work/out" 2>"$work/err" || fail "--help failed"
grep -q '^Aufruf: zirkano-prn2pdf DRUCKDATEI PDFDATEI' "$work/out" && [ ! -s "$work/err" ] || fail "--help text"
"$tool" --version >"$work/out" || fail "--version failed"
grep -q '^zirkano-prn2pdf (Zirkano) ' "$work/out" || fail "--version text"
for args in "--gibtsnicht" "-x eins.prn zwei.pdf" "eins zwei drei" "nur-eine"; do
  # shellcheck disable=SC2086
  "$tool" $args >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 2 ] || fail "usage error '$args': status $status"
  [ "$(wc -l < "$work/err")" = 1 ] && [ ! -s "$work/out" ] || fail "usage error '$args': $(cat "$work/err")"
done

# "-" reads standard input and writes standard output: the same document.
"$tool" - - < "$work/ZIRKANO.PRN" > "$work/piped.pdf" || fail "conversion through pipes failed"
cmp -s <(grep -av CreationDate "$work/piped.pdf") <(grep -av CreationDate "$work/out.pdf") ||
  fail "the piped PDF differs from the written one"

# Waits until the command in $2 succeeds, checking every 50 ms, at most $1
# times; false when it never did.
await() {
  local i
  for ((i = 0; i < $1; i++)); do
    eval "$2" && return 0
    sleep 0.05
  done
  return 1
}
# Process $1 has ended (it may not be reaped yet).
ended() {
  local state
  state="$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)"
  [ -z "$state" ] || [ "$state" = Z ]
}
# Process $1 waits in the kernel for a FIFO's other end or for room in a
# pipe. Where the kernel hides the wait channel, asleep is all there is.
waiting() {
  case "$(cat "/proc/$1/wchan" 2>/dev/null)" in
    wait_for_partner | *pipe_write* | pipe_wait*) return 0 ;;
    0 | "") [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = S ] ;;
    *) return 1 ;;
  esac
}

# Any signal that ends the converter in the middle of a long conversion ends
# it by that signal (the shell sees 128 + its number), and neither the output
# nor a temporary file is left. (A script's background jobs ignore INT and
# QUIT, so those two are left to the unit test.)
awk 'BEGIN { for (p = 0; p < 5000; p++) { for (i = 0; i < 60; i++) printf "Zeile %d auf Seite %d\r\n", i, p; printf "\f" } }' \
  > "$work/long.prn"
for sig in TERM USR1 ALRM XCPU HUP; do
  # XCPU would leave a core file where core files are on.
  (ulimit -c 0; exec "$tool" "$work/long.prn" "$work/long.pdf") 2>/dev/null &
  converter=$!
  # Signalled once the PDF is being written.
  await 200 "[ -e \"\$work/.long.pdf.$converter.tmp\" ]" || fail "$sig: no temporary file while converting"
  kill -"$sig" "$converter"
  wait "$converter" 2>/dev/null
  status=$?
  want=$((128 + $(kill -l "$sig")))
  [ "$status" = "$want" ] || fail "$sig during conversion: status $status, expected $want"
  [ ! -e "$work/long.pdf" ] || fail "$sig during conversion: output left"
  [ -z "$(find "$work" -name '*.tmp')" ] || fail "$sig during conversion: temporary file left"
done

# A temporary file of a converter that was killed outright goes with the
# next conversion to the same PDF; one of a converter still running stays.
true &
dead=$!
wait "$dead"
echo halb > "$work/.long.pdf.$dead.tmp"
echo halb > "$work/.long.pdf.$$.tmp"
"$tool" "$work/ZIRKANO.PRN" "$work/long.pdf" || fail "conversion beside a stale temporary file failed"
[ ! -e "$work/.long.pdf.$dead.tmp" ] || fail "the temporary file of an ended converter is left"
[ -e "$work/.long.pdf.$$.tmp" ] || fail "the temporary file of a running process was removed"
rm -f "$work/.long.pdf.$$.tmp" "$work/long.pdf"

# A FIFO that nobody reads (the converter waits to open it) or whose reader
# reads nothing (it waits to write) does not hold the converter: SIGTERM ends
# it within a second (as `timeout` sends it).
mkfifo "$work/stau"
for row in "open|ZIRKANO.PRN|" "write|long.prn|sleep 60 < \$work/stau & reader=\$!"; do
  IFS='|' read -r name input start <<< "$row"
  reader=
  eval "$start"
  "$tool" "$work/$input" "$work/stau" 2>/dev/null &
  converter=$!
  await 200 "waiting $converter" || fail "fifo-$name: the converter does not wait for the FIFO"
  kill -TERM "$converter"
  if ! await 20 "ended $converter"; then
    kill -KILL "$converter"
    fail "fifo-$name: SIGTERM did not end the converter within a second"
  fi
  wait "$converter" 2>/dev/null
  status=$?
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  [ "$status" = 143 ] || fail "fifo-$name: status $status, expected 143"
  [ -p "$work/stau" ] || fail "fifo-$name: the FIFO is gone"
done
rm -f "$work/long.prn" "$work/stau"

# Where the PDF goes: nothing but the output's own bytes may change, a
# device or FIFO is written in place and never removed, and a failed write
# leaves no temporary file behind. Each row: name | preparation | output |
# expected status (0, 2 or "fail" for any other non-zero) | check afterwards.
spool="$work/ZIRKANO.PRN"
# Root gets private nodes of the same devices, so a converter that removes
# its output can never take the system's /dev/null or /dev/full with it.
null=/dev/null
full=/dev/full
if [ "$(id -u)" = 0 ] && mknod -m 666 "$work/null" c 1 3 2>/dev/null && mknod -m 666 "$work/full" c 1 7; then
  null="$work/null"
  full="$work/full"
fi
cp "$spool" "$work/spool.orig"
mkdir "$work/ro"
echo alt > "$work/ro/alt.pdf"
chmod 666 "$work/ro/alt.pdf"  # only the folder forbids replacing it
chmod 555 "$work/ro"
cases=(
  "device-null|:|\$null|0|[ -c \$null ]"
  "device-full|:|\$full|fail|[ -c \$full ]"
  "fifo|mkfifo \$work/fifo; cat \$work/fifo > \$work/from-fifo & reader=\$!|\$work/fifo|0|wait \$reader && [ -p \$work/fifo ] && head -c4 \$work/from-fifo | grep -q %PDF"
  "read-only-dir-new|:|\$work/ro/neu.pdf|fail|[ \"\$(ls -A \$work/ro)\" = alt.pdf ]"
  "read-only-dir-old|:|\$work/ro/alt.pdf|fail|[ \"\$(ls -A \$work/ro)\" = alt.pdf ] && [ \"\$(cat \$work/ro/alt.pdf)\" = alt ]"
  "size-limit-trapped|echo alt > \$work/alt.pdf; cp \$work/alt.pdf \$work/alt.orig; limit='trap \"\" XFSZ; ulimit -f 4'|\$work/alt.pdf|fail|cmp -s \$work/alt.pdf \$work/alt.orig"
  "size-limit|echo alt > \$work/alt.pdf; cp \$work/alt.pdf \$work/alt.orig; limit='ulimit -f 4'|\$work/alt.pdf|fail|cmp -s \$work/alt.pdf \$work/alt.orig"
  "input-as-output|:|\$spool|2|:"
  "input-by-path|:|\$work/./ZIRKANO.PRN|2|:"
  "input-by-symlink|ln -s ZIRKANO.PRN \$work/link.pdf|\$work/link.pdf|2|[ -L \$work/link.pdf ]"
  "input-by-hard-link|ln \$spool \$work/hard.pdf|\$work/hard.pdf|2|cmp -s \$work/hard.pdf \$work/spool.orig"
  "keeps-mode|echo alt > \$work/mode.pdf; chmod 600 \$work/mode.pdf|\$work/mode.pdf|0|[ \"\$(stat -c %a \$work/mode.pdf)\" = 600 ] && head -c4 \$work/mode.pdf | grep -q %PDF"
  "new-file-umask|limit='umask 027'|\$work/neu.pdf|0|[ \"\$(stat -c %a \$work/neu.pdf)\" = 640 ]"
  "through-symlink|echo alt > \$work/ziel.pdf; ln -s ziel.pdf \$work/zeiger.pdf|\$work/zeiger.pdf|0|[ -L \$work/zeiger.pdf ] && head -c4 \$work/ziel.pdf | grep -q %PDF"
  "dangling-symlink|ln -s fehlt.pdf \$work/lose.pdf|\$work/lose.pdf|0|[ -L \$work/lose.pdf ] && head -c4 \$work/fehlt.pdf | grep -q %PDF"
  "read-only-file|echo alt > \$work/rofile.pdf; chmod 444 \$work/rofile.pdf|\$work/rofile.pdf|fail|[ \"\$(cat \$work/rofile.pdf)\" = alt ]"
  "foreign-keeps-owner|echo alt > \$work/fremd.pdf; chown 4242:4242 \$work/fremd.pdf|\$work/fremd.pdf|0|[ \"\$(stat -c %u:%g \$work/fremd.pdf)\" = 4242:4242 ] && head -c4 \$work/fremd.pdf | grep -q %PDF"
  "foreign-as-other-user|mkdir -m 777 \$work/shared; echo alt > \$work/shared/fremd.pdf; chown 4242:4242 \$work/shared/fremd.pdf; chmod 666 \$work/shared/fremd.pdf|\$work/shared/fremd.pdf|fail|[ \"\$(cat \$work/shared/fremd.pdf)\" = alt ] && [ \"\$(stat -c %u \$work/shared/fremd.pdf)\" = 4242 ]"
)
# Permissions do not stop root: those rows run as nobody then. A file of
# another user is made by root only.
asNobody=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "running as root without setpriv"
  asNobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$work"
fi
for row in "${cases[@]}"; do
  IFS='|' read -r name prepare output want check <<< "$row"
  limit=:
  user=()
  [[ "$name" == foreign-* ]] && [ "$(id -u)" != 0 ] && continue
  [[ "$name" == read-only-* || "$name" == *-as-other-user ]] && user=("${asNobody[@]}")
  eval "$prepare"
  output="$(eval echo "$output")"
  ( eval "$limit"; exec "${user[@]}" "$tool" "$spool" "$output" ) 2>"$work/err"
  status=$?
  case "$want" in
    fail) [ "$status" != 0 ] && [ "$status" != 2 ] || fail "$name: status $status, expected a failure" ;;
    *) [ "$status" = "$want" ] || fail "$name: status $status, expected $want" ;;
  esac
  if [ "$status" != 0 ]; then
    [ "$(wc -l < "$work/err")" = 1 ] && grep -q '^zirkano-prn2pdf: ' "$work/err" ||
      fail "$name: expected one line of message, got: $(cat "$work/err")"
  fi
  eval "$check" || fail "$name: check failed: $check"
  cmp -s "$spool" "$work/spool.orig" || fail "$name: spool file changed"
  leftover="$(find "$work" -name '*.tmp')"
  [ -z "$leftover" ] || fail "$name: temporary file left: $leftover"
done
chmod 755 "$work/ro"
echo "prn2pdf: all checks passed"
