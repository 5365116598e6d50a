#!/usr/bin/env bash
# End-to-end checks of the real program in tmux.
# Usage: run.sh <path-to-zirkano> <build-dir>
set -u

E2E_PROGRAM="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
E2E_BUILD="${2:-}"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_DEMO="$HERE/../../demo"

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed" >&2
  exit 1
fi

# shellcheck source=lib.sh
source "$HERE/lib.sh"

# Everything a person sees at the start, and the main status line after it.
welcome_then_status() {
  wait_for "Herzlich Willkommen im Programm"
  expect_present "Z I R K A N O"
  expect_present "Bitte eine Taste für weiter ..."
  # The frame of style 4 on the shaded menu background (rows 6-17).
  expect_line 6 "░╒══════"
  expect_line 6 "══════╕░"
  expect_line 7 "░│ "
  expect_line 17 "░╘══════"
  expect_line 17 "══════╛"
  expect_line 2 "░░░░░░░░░░"
  expect_line 24 "░░░░░░░░░░"
  send x
  wait_gone "Herzlich Willkommen im Programm"
  wait_for "F1-Hilfe"
  expect_line 25 "F10-Abbruch"
}

# ends_on_signal SIG STATUS: the signal ends the program with that exit
# status, and the terminal is given back (no alternate screen left).
ends_on_signal() {
  local pid
  pid="$(program_pid)"
  [ -n "$pid" ] || fail "program is not running"
  kill "-$1" "$pid"
  wait_for "[exit $2]"
  if in_alternate_screen; then fail "terminal still in the alternate screen after SIG$1"; fi
  expect_absent "F10-Abbruch"
  expect_absent "Herzlich Willkommen"
}
ends_on_sigterm() { ends_on_signal TERM 0; }

signals=(TERM HUP INT)
i=0
for term in xterm-256color screen-256color linux; do
  scenario "welcome and status line ($term), then SIG${signals[$i]}"
  start "$term"
  welcome_then_status
  ends_on_signal "${signals[$i]}" 0
  finish
  i=$((i + 1))
done

scenario "ending through the menu"
start xterm-256color
welcome_then_status
wait_for "Prg-Ende"
send End
send Enter
wait_for "ESC-Verlassen"
send Escape
wait_for "[exit 0]"
if in_alternate_screen; then fail "terminal still in the alternate screen"; fi
expect_absent "Prg-Ende"
finish

scenario "a crash gives the terminal back"
start xterm-256color
wait_for "Herzlich Willkommen im Programm"
ends_on_signal SEGV 139
finish

scenario "starting one row short"
E2E_ROWS=24 start xterm-256color
wait_for "Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern"
resize 80 25
wait_for "Herzlich Willkommen im Programm"
welcome_then_status
ends_on_sigterm
finish

scenario "too small a terminal, then resized"
start xterm-256color
wait_for "Herzlich Willkommen im Programm"
resize 80 24
wait_for "Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern"
resize 80 25
wait_for "Herzlich Willkommen im Programm"
expect_absent "Bitte das Terminal"
ends_on_sigterm
finish

scenario "no terminal on standard input"
if out="$("$E2E_PROGRAM" </dev/null 2>&1)"; then
  echo "FAIL: started without a terminal" >&2
  exit 1
fi
echo "$out" | grep -qi "terminal" || { echo "FAIL: no clear message: $out" >&2; exit 1; }

echo "e2e: all scenarios passed"
exit 0
