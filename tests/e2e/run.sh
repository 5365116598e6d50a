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

# ends_on_signal SIG: the signal ends the program with the status a shell
# expects (128 + its number), and the terminal is given back.
ends_on_signal() {
  local pid
  pid="$(program_pid)"
  [ -n "$pid" ] || fail "program is not running"
  kill "-$1" "$pid"
  wait_for "[exit $((128 + $(kill -l "$1")))]"
  expect_given_back "SIG$1"
  expect_absent "F10-Abbruch"
  expect_absent "Herzlich Willkommen"
}
ends_on_sigterm() { ends_on_signal TERM; }

signals=(TERM HUP INT)
i=0
for term in xterm-256color screen-256color linux; do
  scenario "welcome and status line ($term), then SIG${signals[$i]}"
  start "$term"
  welcome_then_status
  ends_on_signal "${signals[$i]}"
  finish
  i=$((i + 1))
done

for sig in QUIT USR1 USR2 ALRM; do
  scenario "SIG$sig at the main menu ends the program like SIGTERM"
  start xterm-256color
  welcome_then_status
  ends_on_signal "$sig"
  finish
done

scenario "SIGPIPE is ignored: the program keeps running"
start xterm-256color
welcome_then_status
pid="$(program_pid)"
kill -PIPE "$pid"
# The key is read only after the signal was dealt with.
send F1
wait_for "So läuft das Programm ab"
[ "$(program_pid)" = "$pid" ] || fail "program ended on SIGPIPE"
ends_on_sigterm
finish

refusals=("dumb:terminal type \"dumb\" (TERM) cannot move the cursor"
  "nonsense:unknown terminal type \"nonsense\" (TERM)")
for refusal in "${refusals[@]}"; do
  term="${refusal%%:*}"
  scenario "TERM=$term is refused with a message, the terminal untouched"
  start "$term"
  wait_for "[exit 1]"
  expect_present "zirkano: ${refusal#*:}"
  expect_present "(TERM)"
  expect_given_back "TERM=$term"
  expect_absent "Herzlich Willkommen"
  finish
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
expect_given_back "Prg-Ende"
expect_absent "Prg-Ende"
finish

scenario "a crash gives the terminal back"
start xterm-256color
wait_for "Herzlich Willkommen im Programm"
ends_on_signal SEGV
finish

scenario "a crash at the main menu gives the terminal back, keypad included"
start xterm-256color
welcome_then_status
ends_on_signal SEGV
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

# step KEY TEXT: sends one key and waits until TEXT shows.
step() {
  send "$1"
  wait_for "$2"
}
# field KEYS...: types into a form field; a field drops keys typed before it
# starts, so give the program a moment, as a person's typing does.
field() {
  sleep 0.3
  send "$@"
}

scenario "gear calculation, shown and printed to the spool file"
start xterm-256color
welcome_then_status
step e "Drucker     ON"
step d "Prg-Ende"
step a "Berechnung der Entfaltung"
send b
sleep 0.3
send Right
send Right
step Enter "Eingabeblock"
field 28 Enter
field 1 Enter
field 1 Enter
field 90 Escape
wait_for "Anzahl Zähne/Kettenblatt"
field 52 Enter
wait_for "Anzahl Zähne/Ritzel"
field 13 Enter
wait_for "F3/F4-Ritzeln"
step Space "8.94"
expect_line 22 "48.3"
step F5 "48.8"
expect_line 6 "91"
step Escape "Frage Druck"
step Enter "F10-Abbruch"
[ -f "$E2E_WORK/ZIRKANO.PRN" ] || fail "nothing printed"
grep -q "Entfaltung in m bei einer Kurbelumdrehung" "$E2E_WORK/ZIRKANO.PRN" || fail "printout lacks its heading"
grep -q "Geschwindigkeit bei  91 Umdrehungen/Minute" "$E2E_WORK/ZIRKANO.PRN" || fail "printout lacks the cadence"
ends_on_sigterm
finish

scenario "help from the main menu: a link, back, and out"
start xterm-256color
welcome_then_status
step F1 "So läuft das Programm ab"
expect_line 25 "ESC-Verlassen"
step F1 "Hilfe zu Zirkano - Inhalt"
step Enter "So läuft das Programm ab"
step Tab "Hilfe zu Zirkano - Inhalt"
send Escape
wait_gone "Hilfe zu Zirkano"
wait_for "F10-Abbruch"
expect_line 2 "Info    Auswahl Programmteil"
ends_on_sigterm
finish

scenario "tour search by place in the demo tours"
start xterm-256color
welcome_then_status
step a "Datei-Radtouren"
step r "Suche nach"
step s "Land/Staat"
step o "Bitte den Ort eingeben"
field Passau
step Enter "Prg-Ende"
step e "Fesplatte/Disk"
step f "Datei laden"
step l "Dateien hieraus laden"
expect_present "TOUREN  .TOU"
send Enter
sleep 0.3
send Enter
step x "Prg-Ende"
send Escape
sleep 0.3
send Right
step Enter "Weitersuchen (j/n)"
expect_present "von Passau"
step J "Weitersuchen (j/n)"
step j "Kein entsprechender (mehr)"
send x
wait_for "F10-Abbruch"
ends_on_sigterm
finish

scenario "F10 in a pop-up aborts, then the welcome window again"
start xterm-256color
welcome_then_status
step e "Fesplatte/Disk"
step f "Disk-Informationen"
step F10 "A B B R U C H"
step x "Herzlich Willkommen im Programm"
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
