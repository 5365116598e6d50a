#!/usr/bin/env bash
# The command line every command shares: --help and --version print plain
# text and exit 0, also on a terminal; a wrong call is one line on stderr and
# exit status 2.
# Usage: cli.sh <command binary>
set -u
cmd="$1"
name="$(basename "$cmd")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $name $*" >&2; failed=1; }
esc=$'\x1b'

# What each call printed: $work/out, $work/err, and its status in $status.
call() {
  status=0
  TERM=xterm timeout -k 2 20 "$cmd" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# The same with stdin, stdout and stderr on a terminal (a pty): whatever the
# command sends to it ends up in $work/tty.
callOnTty() {
  status=0
  TERM=xterm timeout -k 2 20 script -qec "$(printf '%q ' "$cmd" "$@")" /dev/null </dev/null >"$work/tty" 2>&1 ||
    status=$?
}

# --help and --version: status 0, the shared layout, nothing on stderr and
# no escape byte, redirected and on a terminal alike.
for opt in --help --version; do
  call "$opt"
  [ "$status" = 0 ] || fail "$opt: status $status"
  [ -s "$work/out" ] || fail "$opt: nothing on stdout"
  [ -s "$work/err" ] && fail "$opt: stderr: $(cat "$work/err")"
  grep -q "$esc" "$work/out" && fail "$opt: escape byte on stdout"
  case "$opt" in
    --help) first="Aufruf: $name" ;;
    --version) first="$name (Zirkano) " ;;
  esac
  head -n 1 "$work/out" | grep -qF "$first" || fail "$opt: first line is not \"$first...\""
  callOnTty "$opt"
  [ "$status" = 0 ] || fail "$opt on a terminal: status $status"
  grep -qF "$first" "$work/tty" || fail "$opt on a terminal: no \"$first...\""
  grep -q "$esc" "$work/tty" && fail "$opt on a terminal: escape byte in the output"
done
call --help
for opt in --help --version; do
  grep -qE "^  $opt +[^ ]" "$work/out" || fail "--help does not list $opt"
done

# Help text that cannot be written: a message and status 1, not silence.
status=0
"$cmd" --help >/dev/full 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "--help >/dev/full: status $status"
[ -s "$work/err" ] || fail "--help >/dev/full: no message"

# Wrong calls, one per row (arguments separated by blanks; the command's own
# rows follow the shared ones): status 2, stdout empty, exactly one line on
# stderr naming the command.
wrong=("--bogus" "-x" "--HELP" "--help=1" "-${esc}[31m")
case "$name" in
  zirkano) wrong+=("datei" "datei --help") ;;
  zirkano-helpc) wrong+=("" "quelle" "--strict" "quelle ausgabe zuviel" "--strict quelle ausgabe --bogus") ;;
  zirkano-export) wrong+=("" "a.tra b.tou" "daten.csv" "a.tra --bogus") ;;
esac
for row in "${wrong[@]}"; do
  read -ra args <<<"$row"
  row="$(printf '%q' "$row")"
  call "${args[@]}"
  [ "$status" = 2 ] || fail "$row: status $status"
  [ -s "$work/out" ] && fail "$row: stdout: $(cat "$work/out")"
  lines=$(wc -l <"$work/err")
  [ "$lines" = 1 ] || fail "$row: $lines lines on stderr"
  grep -q "^$name: " "$work/err" || fail "$row: stderr does not start with \"$name: \""
  grep -q "$esc" "$work/err" && fail "$row: escape byte on stderr"
  callOnTty "${args[@]}"
  [ "$status" = 2 ] || fail "$row on a terminal: status $status"
  grep -q "$esc" "$work/tty" && fail "$row on a terminal: escape byte in the output"
done
exit "$failed"
