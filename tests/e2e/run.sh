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
  expect_present "╒══"
  expect_present "══╕"
  expect_present "│"
  expect_line 2 "░░░░░░░░░░"
  expect_line 24 "░░░░░░░░░░"
  send x
  wait_gone "Herzlich Willkommen im Programm"
  wait_for "F1-Hilfe"
  expect_line 25 "F10-Abbruch"
}

# SIGTERM ends the program cleanly: exit status 0 and the terminal restored.
ends_on_sigterm() {
  local pid
  pid="$(program_pid)"
  [ -n "$pid" ] || fail "program is not running"
  kill -TERM "$pid"
  wait_for "[exit 0]"
  if in_alternate_screen; then fail "terminal still in the alternate screen"; fi
  expect_absent "F10-Abbruch"
}

for term in xterm-256color screen-256color linux; do
  scenario "welcome and status line ($term)"
  start "$term"
  welcome_then_status
  ends_on_sigterm
  finish
done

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

scenario "SIGHUP ends the program cleanly"
start xterm-256color
wait_for "Herzlich Willkommen im Programm"
kill -HUP "$(program_pid)"
wait_for "[exit 0]"
finish

scenario "no terminal on standard input"
if out="$("$E2E_PROGRAM" </dev/null 2>&1)"; then
  echo "FAIL: started without a terminal" >&2
  exit 1
fi
echo "$out" | grep -qi "terminal" || { echo "FAIL: no clear message: $out" >&2; exit 1; }

echo "e2e: all scenarios passed"
exit 0
