#!/usr/bin/env bash
# End-to-end checks of the real program in tmux.
# Usage: run.sh <path-to-zirkano> [SCENARIO...]   (none or "all": every one)
#        run.sh --list
# Each scenario is a function scenario_<name> below; tests/CMakeLists.txt
# makes one ctest entry e2e_<name> of each (ctest -R e2e_<name> runs one).
set -u

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_DEMO="$HERE/../../demo"

scenarios() { declare -F | awk '{print $3}' | sed -n 's/^scenario_//p'; }

# ---- steps the scenarios share ---------------------------------------------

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

# step KEY TEXT: sends one key and waits until TEXT shows.
step() {
  send "$1"
  wait_for "$2"
}

# welcome_ends_on TERM SIG: welcome and main menu on that terminal type,
# then the signal ends the program.
welcome_ends_on() {
  describe "welcome and status line ($1), then SIG$2"
  start "$1"
  welcome_then_status
  ends_on_signal "$2"
}

# signal_at_menu SIG: a signal at the main menu ends the program like SIGTERM.
signal_at_menu() {
  describe "SIG$1 at the main menu ends the program like SIGTERM"
  start xterm-256color
  welcome_then_status
  ends_on_signal "$1"
}

# refused TERM MESSAGE: the terminal type is refused with a message.
refused() {
  describe "TERM=$1 is refused with a message, the terminal untouched"
  start "$1"
  wait_for "[exit 1]"
  expect_present "zirkano: $2"
  expect_present "(TERM)"
  expect_given_back "TERM=$1"
  expect_absent "Herzlich Willkommen"
}

# ---- scenarios -------------------------------------------------------------

scenario_welcome_xterm_sigterm() { welcome_ends_on xterm-256color TERM; }
scenario_welcome_screen_sighup() { welcome_ends_on screen-256color HUP; }
scenario_welcome_linux_sigint() { welcome_ends_on linux INT; }

scenario_sigquit_at_menu() { signal_at_menu QUIT; }
scenario_sigusr1_at_menu() { signal_at_menu USR1; }
scenario_sigusr2_at_menu() { signal_at_menu USR2; }
scenario_sigalrm_at_menu() { signal_at_menu ALRM; }

scenario_sigpipe_ignored() {
  describe "SIGPIPE is ignored: the program keeps running"
  start xterm-256color
  welcome_then_status
  local pid
  pid="$(program_pid)"
  kill -PIPE "$pid"
  # The key is read only after the signal was dealt with.
  step F1 "So läuft das Programm ab"
  [ "$(program_pid)" = "$pid" ] || fail "program ended on SIGPIPE"
  ends_on_sigterm
}

# stopped_at_pulldown SIG: the program, started from an interactive shell,
# is stopped by SIG at an open pull-down. Sets `before` (the screen then)
# and `pid`, which the caller declares local.
stopped_at_pulldown() {
  start_in_shell xterm-256color
  welcome_then_status
  step i "Druck Handbuch"
  # The pull-down's bottom line is the last row it draws.
  wait_line 6 "└────────────────┘"
  before="$(pane)"
  pid="$(program_pid)"
  [ -n "$pid" ] || fail "program is not running"
  kill "-$1" "$pid"
  wait_for "Stopped"
}

# back_with_fg: fg brings back the whole screen of stopped_at_pulldown.
back_with_fg() {
  send fg Enter
  wait_screen "the whole screen did not come back after fg" "$before"
  in_alternate_screen || fail "not in the alternate screen after fg"
}

# stopped_and_back SIG: stopped by SIG, the program comes back whole with
# fg, also when the shell cleared the screen meanwhile; its keys work.
stopped_and_back() {
  local before pid
  stopped_at_pulldown "$1"
  send clear Enter
  wait_gone "Druck Handbuch"
  back_with_fg
  step Escape "F10-Abbruch"
  wait_gone "Druck Handbuch"
  kill -TERM "$pid"
  wait_until "the program did not end on SIGTERM" program_gone
  shell_status
  wait_for "[exit 143]"
  expect_given_back "SIGTERM after fg"
}

scenario_suspend_and_resume() {
  describe "SIGTSTP gives the terminal back, fg brings the whole screen back"
  stopped_and_back TSTP
}

scenario_stop_signal_and_resume() {
  describe "after a SIGSTOP, which cannot be caught, fg brings the whole screen back"
  stopped_and_back STOP
}

scenario_resumed_in_background() {
  describe "continued in the background (bg), the program stops again without drawing; fg brings it back"
  local before pid
  stopped_at_pulldown TSTP
  send clear Enter
  wait_gone "Stopped"
  send bg Enter
  wait_for "[1]+"
  # Its process says so: the shell would tell only at its leisure.
  wait_until "the program did not stop again in the background" process_stopped "$pid"
  expect_absent "Druck Handbuch"
  back_with_fg
  kill -TERM "$pid"
  wait_until "the program did not end on SIGTERM" program_gone
}

scenario_refuse_dumb_terminal() { refused dumb "terminal type \"dumb\" (TERM) cannot move the cursor"; }
scenario_refuse_unknown_terminal() { refused nonsense "unknown terminal type \"nonsense\" (TERM)"; }

scenario_end_through_menu() {
  describe "ending through the menu"
  start xterm-256color
  welcome_then_status
  expect_present "Prg-Ende"
  send End Enter
  wait_for "ESC-Verlassen"
  send Escape
  wait_for "[exit 0]"
  expect_given_back "Prg-Ende"
  expect_absent "Prg-Ende"
}

scenario_crash_at_welcome() {
  describe "a crash gives the terminal back"
  start xterm-256color
  wait_for "Herzlich Willkommen im Programm"
  ends_on_signal SEGV
}

scenario_crash_at_menu() {
  describe "a crash at the main menu gives the terminal back, keypad included"
  start xterm-256color
  welcome_then_status
  ends_on_signal SEGV
}

scenario_start_one_row_short() {
  describe "starting one row short"
  E2E_ROWS=24 start xterm-256color
  wait_for "Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern"
  resize 80 25
  wait_for "Herzlich Willkommen im Programm"
  welcome_then_status
  ends_on_sigterm
}

scenario_resized_too_small() {
  describe "too small a terminal, then resized"
  start xterm-256color
  wait_for "Herzlich Willkommen im Programm"
  resize 80 24
  wait_for "Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern"
  resize 80 25
  wait_for "Herzlich Willkommen im Programm"
  expect_absent "Bitte das Terminal"
  ends_on_sigterm
}

scenario_gear_calculation_printed() {
  describe "gear calculation, shown and printed to the spool file"
  start xterm-256color
  welcome_then_status
  step e "Drucker     ON"
  send d
  wait_gone "Drucker     ON"
  step a "Berechnung der Entfaltung"
  send b
  wait_gone "Berechnung der Entfaltung"
  send Right Right
  step Enter "Eingabeblock"
  # The header form: wheel size, chainrings, sprockets, then the cadence.
  type_at 6 35 28 Enter
  type_at 7 35 1 Enter
  type_at 8 35 1 Enter
  type_at 6 65 90 Escape
  wait_for "Anzahl Zähne/Kettenblatt"
  type_at 13 10 52 Enter
  wait_for "Anzahl Zähne/Ritzel"
  type_at 13 60 13 Enter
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
}

# open_gear_calculation: from the main menu to the input block.
open_gear_calculation() {
  step a "Berechnung der Entfaltung"
  send b
  wait_gone "Berechnung der Entfaltung"
  send Right Right
  step Enter "Eingabeblock"
}

# ENTER in tooth field N (1 ...) of a list folded after seven entries, its
# first field in column COL: with TEETH typed into the empty field, or
# without, taking the two digits it holds (the cursor on the second).
tooth_field() {
  local n="$1" col="$2"
  shift 2
  local row=$((13 + (n - 1) % 7)) at=$((col + 15 * ((n - 1) / 7)))
  if [ $# -eq 0 ]; then at=$((at + 1)); fi
  type_at "$row" "$at" "$@" Enter
}

# end_through_menu_in_shell: Prg-Ende, and the shell says exit status 0.
end_through_menu_in_shell() {
  send End Enter
  wait_for "ESC-Verlassen"
  send Escape
  wait_gone "ESC-Verlassen"
  shell_status
  wait_for "[exit 0]"
  expect_given_back "Prg-Ende"
}

scenario_gear_tyre_saved_and_compared() {
  describe "a 700x28C tyre, 50/11 at 90 rpm; the bike saved, loaded after a restart, compared with a gravel bike"
  start_in_shell xterm-256color
  # The gravel bike, written by hand without a final line end.
  printf '%s' '"Gravelrad","28","2200","40-622","85","172.5","40","9 10 11 12 13 14 16 18 20 23 26 30 36"' \
    >"$E2E_WORK/ZIRKANO.RAD"
  welcome_then_status
  open_gear_calculation
  # "28." opens the tyre list at 700C; two down is 28-622.
  type_at 6 35 28 .
  wait_for "Reifen nach ETRTO"
  expect_present " 2/31 "
  send Down Down
  step Enter "Reifen: 28-622 Rennrad 700x28C, Abrollumfang 2136 mm"
  expect_line 6 ":  27"
  type_at 7 35 2 Enter
  type_at 8 35 12 Enter
  type_at 6 65 90 Escape
  wait_for "Anzahl Zähne/Kettenblatt"
  tooth_field 1 10 50
  tooth_field 2 10 34
  local n=0 t
  for t in 11 12 13 14 15 16 17 19 21 24 27 30; do
    n=$((n + 1))
    tooth_field "$n" 60 "$t"
  done
  wait_for "F3/F4-Ritzeln"
  step Space "9.71"
  expect_line 22 "52.4"
  # A gear calculator that takes the tyre as bead seat + 2 x width (678 mm
  # across) gives 678 x pi x 50/11 x 90 x 60 / 10^6 = 52.28 km/h.
  awk 'BEGIN { ref = 678 * atan2(0, -1) * 50 / 11 * 90 * 60 / 1e6; d = (52.4 - ref) / ref; exit !(d < 0.005 && d > -0.005) }' ||
    fail "52.4 km/h is not within 0.5 % of the reference"
  step F9 "Name des Rades"
  send Rennrad Enter
  wait_for "Rad gespeichert"
  send x
  wait_gone "Rad gespeichert"
  send Escape
  wait_for "F10-Abbruch"
  end_through_menu_in_shell
  grep -q '36"'$'\r''$' "$E2E_WORK/ZIRKANO.RAD" || fail "the hand-written bike did not get its line end"
  grep -q '^"Rennrad","27","2136","28-622","90","172.5","50 34","11 12 13 14 15 16 17 19 21 24 27 30"'$'\r''$' \
    "$E2E_WORK/ZIRKANO.RAD" || fail "the road bike was not saved as it was"

  # Started again: the road bike loaded, then compared with the gravel bike.
  send "'$E2E_PROGRAM'" Enter
  welcome_then_status
  open_gear_calculation
  wait_cursor 6 35
  step F9 "Gespeicherte Räder"
  expect_present "Gravelrad             40-622    1x13  40  9-36"
  expect_present "Rennrad               28-622    2x12  50/34  11-30"
  send Down
  step Enter "Reifen: 28-622 Rennrad 700x28C, Abrollumfang 2136 mm"
  expect_line 7 ":   2"
  expect_line 6 ":   90"
  wait_cursor 6 36
  send Escape
  wait_for "Anzahl Zähne/Kettenblatt"
  tooth_field 1 10
  tooth_field 2 10
  for n in $(seq 12); do tooth_field "$n" 60; done
  wait_for "F3/F4-Ritzeln"
  step Space "9.71"
  step F7 "Seite 1 von 3"
  step F9 "Vergleichen mit"
  step Enter "Seite 4 von 4"
  expect_present "Vergleich zweier Räder"
  expect_line 6 "Rennrad"
  expect_line 6 "Gravelrad"
  # 34/27 on 2136 mm (2.69 m) is more than 3 % from every gear of the
  # gravel bike (40/36 on 2200 mm is 2.44 m, 40/30 2.93 m).
  expect_line 11 "34     27   2.69  *"
  send Escape
  wait_for "F3/F4-Ritzeln"
  send Escape
  wait_for "F10-Abbruch"
  end_through_menu_in_shell
}

scenario_help_link_and_back() {
  describe "help from the main menu: a link, back, and out"
  start xterm-256color
  welcome_then_status
  # Row 4 holds the title of the topic shown.
  send F1
  wait_line 4 "So läuft das Programm ab"
  expect_line 25 "ESC-Verlassen"
  send F1
  wait_line 4 "Hilfe zu Zirkano - Inhalt"
  send Enter
  wait_line 4 "So läuft das Programm ab"
  send Tab
  wait_line 4 "Hilfe zu Zirkano - Inhalt"
  send Escape
  wait_gone "Hilfe zu Zirkano"
  wait_for "F10-Abbruch"
  expect_line 2 "Info    Auswahl Programmteil"
  ends_on_sigterm
}

scenario_tour_search_by_place() {
  describe "tour search by place in the demo tours"
  start xterm-256color
  welcome_then_status
  step a "Datei-Radtouren"
  step r "Suche nach"
  step s "Land/Staat"
  step o "Bitte den Ort eingeben"
  type_at 18 44 Passau Enter
  wait_gone "Bitte den Ort eingeben"
  load_first_file "TOUREN  .TOU"
  send Right
  step Enter "Weitersuchen (j/n)"
  expect_present "von Passau"
  # Help in between; the question is asked again after it.
  step F1 "So läuft das Programm ab"
  send Escape
  wait_gone "So läuft das Programm ab"
  expect_present "Weitersuchen (j/n)"
  step j "Kein entsprechender (mehr)"
  send x
  wait_gone "Kein entsprechender (mehr)"
  wait_for "Prg-Ende"
  ends_on_sigterm
}

# load_first_file NAME: "Datei laden" takes the first file of the list,
# NAME as the list shows it; back at the main menu.
load_first_file() {
  step e "Fesplatte/Disk"
  step f "Datei laden"
  step l "Dateien hieraus laden"
  expect_present "$1"
  step Enter "=> $1"
  step Enter "Bitte eine Taste drücken"
  send x
  wait_gone "Datei-Anzeige"
  send Escape
  wait_gone "Fesplatte/Disk"
}

# training_input: "Datei-Trainingsergebnisse" > "Eingabe Werte" chosen.
training_input() {
  step a "Datei-Trainingsergebnisse"
  step d "Eingabe Werte"
  send e
  wait_gone "Eingabe Werte"
}

# save_name NAME: "Datei speichern" with NAME, back at the main menu.
save_name() {
  step e "Fesplatte/Disk"
  step f "Datei speichern"
  send s
  wait_for "Dateiname"
  send "$1" Enter
  wait_gone "Dateiname"
}

# statistics_for NAME: "Datei-Trainingsergebnisse" > "Statistik" for the
# rider NAME, up to the box of the period.
statistics_for() {
  step a "Datei-Trainingsergebnisse"
  step d "Statistik"
  send s
  wait_for "Name (Radfahrer) eingeben"
  type_at 11 42 "$1" Enter
  wait_for "Zeitraum (von-bis), Einteilung W/M/J"
}

# Whether another program holds the lock of file $1.
locked() { ! flock -n "$1" true; }

scenario_ride_without_save_name() {
  describe "a ride typed before any save name: the name is asked at ESC, a decimal comma is a point"
  start xterm-256color
  welcome_then_status
  training_input
  send Right Right
  step Enter "Eingabe der Werte für die Datei - Training:"
  type_at 8 28 "Anna Berg" Enter
  type_at 10 40 01.05.2024 Enter
  type_at 12 58 23,5
  expect_line 12 "[km] : 23.5"
  send Enter
  type_at 14 59 25,3 Enter
  type_at 16 61 85 Enter
  type_at 18 31 Sonne Escape
  wait_for "Dateiname"
  send fahrten Enter
  wait_for "Daten speichern (j/n)"
  step j "Dateneingabe beenden (j/n)"
  send j
  wait_for "F10-Abbruch"
  grep -q '"Anna Berg *","01.05.2024"," 23.5","25.3","85","Sonne *"' "$E2E_WORK/fahrten.tra" ||
    fail "record not saved as typed: $(cat "$E2E_WORK/fahrten.tra" 2>&1)"
  ends_on_sigterm
}

scenario_folder_name_refused_and_busy_file() {
  describe "a save name with a folder is refused; a file held by another program keeps the typed ride"
  start xterm-256color
  welcome_then_status
  training_input
  step e "Fesplatte/Disk"
  step f "Datei speichern"
  send s
  wait_for "Dateiname"
  send /tmp/x/rides Enter
  wait_for "Unzulässiger Dateiname"
  expect_present "Ordner mit 'Laufwerkwechsel' wählen"
  send x
  wait_gone "Unzulässiger Dateiname"
  wait_for "Dateiname"
  send training Enter
  wait_gone "Dateiname"
  # Another program holds the training file while the ride is saved.
  (
    exec 9<>"$E2E_WORK/training.tra"
    flock -x 9
    exec sleep 60
  ) &
  local other=$!
  wait_until "the other program took no lock" locked "$E2E_WORK/training.tra"
  send Right
  step Enter "Eingabe der Werte für die Datei - Training:"
  type_at 8 28 "Anna Berg" Escape
  wait_for "Daten speichern (j/n)"
  step j "Datei gerade in Benutzung - nochmal versuchen (j/n)"
  send n
  wait_gone "nochmal versuchen"
  expect_line 8 "Name  : Anna Berg"
  kill "$other"
  wait "$other" 2>/dev/null
  send Escape
  wait_for "Daten speichern (j/n)"
  step j "Dateneingabe beenden (j/n)"
  send j
  wait_for "F10-Abbruch"
  grep -q '"Anna Berg ' "$E2E_WORK/training.tra" || fail "ride not saved"
  ends_on_sigterm
}

scenario_file_ending_inside_a_record() {
  describe "a training file that ends behind a comma is left as it is"
  start xterm-256color
  printf '"Anna","01.05.2024","  40","20.5","80","x",\r\n' >"$E2E_WORK/komma.tra"
  cp "$E2E_WORK/komma.tra" "$E2E_WORK/komma.vorher"
  welcome_then_status
  training_input
  save_name komma
  send Escape Right
  step Enter "Eingabe der Werte für die Datei - Training:"
  type_at 8 28 Bernd Escape
  wait_for "Daten speichern (j/n)"
  step j "Datei endet mitten im Datensatz"
  cmp -s "$E2E_WORK/komma.tra" "$E2E_WORK/komma.vorher" || fail "file changed"
  ends_on_sigterm
}

scenario_training_statistics_by_week() {
  describe "training statistics by week: a long table scrolled, then printed to the spool file"
  start xterm-256color
  # 20 rides of Anna, one a week from Monday 5 January 2026 (week 2), the
  # n-th 10 * n km at 25 km/h; one more on a day that does not exist; the
  # file ends in a Ctrl-Z without a final line end.
  local f="$E2E_WORK/anna.tra" i day
  : >"$f"
  for i in $(seq 1 20); do
    day="$(date -u -d "2026-01-05 +$(((i - 1) * 7)) days" +%d.%m.%Y)"
    printf '"Anna Berg","%s","%d","25","90","Runde"\r\n' "$day" $((10 * i)) >>"$f"
  done
  printf '"Anna Berg","31.02.2026","15","","","kaputt"\x1a' >>"$f"
  welcome_then_status
  step e "Drucker     ON"
  send d
  wait_gone "Drucker     ON"
  statistics_for "Anna Berg"
  expect_line 14 "ganze Datei M"
  # The first character replaces the proposal.
  type_at 14 53 W Enter
  wait_gone "Zeitraum (von-bis)"
  load_first_file "ANNA    .TRA"
  send Right
  step Enter "Trainingsstatistik für Anna Berg"
  expect_line 6 "Zeitraum: ganze Datei, nach Wochen"
  expect_line 9 "KW 02/2026               1     10.0    0:24  25.0  90    10.0 █"
  # Week 13 rides the most of the rows shown: the whole bar.
  expect_line 20 "KW 13/2026               1    120.0    4:48  25.0  90   120.0 ██████████████"
  expect_line 22 "Summe                   21   2115.0   84:00  25.0  90   200.0"
  expect_line 23 "Zeilen 1-12 von 21"
  expect_line 25 "Zurück:ESC"
  send End
  wait_line 23 "Zeilen 10-21 von 21"
  expect_line 19 "KW 21/2026               1    200.0    8:00  25.0  90   200.0 ██████████████"
  expect_line 20 "ohne lesbares Datum      1     15.0"
  send Up
  wait_line 23 "Zeilen 9-20 von 21"
  send PageUp
  wait_line 23 "Zeilen 1-12 von 21"
  step Escape "Frage Druck"
  send Enter
  wait_gone "Frage Druck"
  wait_for "F10-Abbruch"
  local prn="$E2E_WORK/ZIRKANO.PRN"
  [ -f "$prn" ] || fail "nothing printed"
  grep -qa "^KW 02/2026               1     10.0" "$prn" || fail "printout lacks week 2"
  grep -qa "^ohne lesbares Datum      1     15.0" "$prn" || fail "printout lacks the undated ride"
  grep -qa "^Summe                   21   2115.0   84:00" "$prn" || fail "printout lacks the totals"
  ends_on_sigterm
}

# The command-line tools beside the program in the build tree.
e2e_tools() { echo "$(dirname "$E2E_PROGRAM")/tools"; }

# A GPX ride of Anna in May 2026 on day $1: 0.2 degrees north (22.2 km) in
# 40 minutes of riding and a break of 30, from 500 m up to 620 and down to
# 540.
season_ride() {
  cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="e2e" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><name>Runde am $1. Mai</name><trkseg>
    <trkpt lat="48.0" lon="11.0"><ele>500</ele><time>2026-05-$1T16:00:00Z</time></trkpt>
    <trkpt lat="48.1" lon="11.0"><ele>620</ele><time>2026-05-$1T16:20:00Z</time></trkpt>
    <trkpt lat="48.1" lon="11.0"><ele>620</ele><time>2026-05-$1T16:50:00Z</time></trkpt>
    <trkpt lat="48.2" lon="11.0"><ele>540</ele><time>2026-05-$1T17:10:00Z</time></trkpt>
  </trkseg></trk>
</gpx>
EOF
}

# Half an hour on the trainer: no kilometres, its time only in its details.
trainer_ride() {
  cat <<'EOF'
<TrainingCenterDatabase><Activities><Activity Sport="Biking"><Id>2026-05-20T18:00:00Z</Id>
  <Lap StartTime="2026-05-20T18:00:00Z"><TotalTimeSeconds>1800</TotalTimeSeconds>
    <DistanceMeters>0</DistanceMeters><Cadence>92</Cadence></Lap>
</Activity></Activities></TrainingCenterDatabase>
EOF
}

# A track over a pass: 11.1 km, 258 m up, 57 m down, 858 m at the top.
pass_track() {
  cat <<'EOF'
<gpx version="1.1"><trk><name>Über den Kesselberg</name><trkseg>
  <trkpt lat="47.60" lon="11.35"><ele>600</ele><time>2026-06-14T08:00:00Z</time></trkpt>
  <trkpt lat="47.65" lon="11.35"><ele>858</ele><time>2026-06-14T08:40:00Z</time></trkpt>
  <trkpt lat="47.70" lon="11.35"><ele>801</ele><time>2026-06-14T09:10:00Z</time></trkpt>
</trkseg></trk></gpx>
EOF
}

# The season's rides, the trainer and the pass imported before the
# program is used.
import_season() {
  local import
  import="$(e2e_tools)/import/zirkano-import"
  mkdir "$E2E_WORK/fahrten"
  for d in 04 11 18 25; do season_ride "$d" >"$E2E_WORK/fahrten/2026-05-$d.gpx"; done
  trainer_ride >"$E2E_WORK/fahrten/rolle.tcx"
  pass_track >"$E2E_WORK/kessel.gpx"
  (cd "$E2E_WORK" && TZ=Europe/Berlin "$import" --fahrer 'Anna Berg' SAISON.TRA fahrten >/dev/null) ||
    fail "rides not imported"
  [ -s "$E2E_WORK/SAISON.TRD" ] || fail "no details beside the training file"
  (cd "$E2E_WORK" && TZ=Europe/Berlin "$import" touren.tou kessel.gpx >/dev/null) || fail "tour not imported"
}

scenario_imported_season_climbing_and_tour() {
  describe "a season of rides imported: climbing and riding times in the statistics; a tour from a track; the CSV"
  start xterm-256color
  import_season
  welcome_then_status
  statistics_for "Anna Berg"
  send Enter
  wait_gone "Zeitraum (von-bis)"
  load_first_file "SAISON  .TRA"
  send Right
  step Enter "Trainingsstatistik für Anna Berg"
  # Four rides of 40 minutes and half an hour on the trainer: 3:10 (their
  # kilometres over their speed would give 2:40); 4 x 120 m climbed.
  expect_line 7 "Zeitraum           Fahrten       km     Hm    Zeit  km/h  TF längste"
  expect_line 9 "05/2026                  5     88.8    480    3:10  33.3  92    22.2 ███████"
  expect_line 11 "Summe                    5     88.8    480    3:10  33.3  92    22.2"
  step Escape "Prg-Ende"
  # The tour from the track, found by its length.
  step a "Datei-Radtouren"
  step r "Suche nach"
  step s "Länge in km"
  send Down Down Down Down Down Enter
  wait_for "Länge in km eingeben"
  send "<30" Enter
  wait_gone "Länge in km eingeben"
  load_first_file "TOUREN  .TOU"
  send Right
  step Enter "Weitersuchen (j/n)"
  expect_present "Strecke   : Über den Kesselberg"
  expect_present "Länge [km]:  11.1             wann gefahren:      14.06.2026"
  expect_present "weitere Infos: Anstieg 258 m, Abstieg 57 m, Höhe max. 858 m"
  expect_present "kessel.gpx"
  step n "Kein entsprechender (mehr)"
  send x
  wait_gone "Kein entsprechender (mehr)"
  wait_for "Prg-Ende"
  # The season as CSV, as a spreadsheet reads it.
  (cd "$E2E_WORK" && "$(e2e_tools)/export/zirkano-export" SAISON.TRA >saison.csv) || fail "no CSV"
  python3 - "$E2E_WORK/saison.csv" <<'EOF' || fail "the CSV does not read back"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
assert len(rows) == 5, rows
assert rows[0]["Datum"] == "2026-05-04" and rows[0]["Anstieg (m)"] == "120", rows[0]
assert rows[0]["Fahrzeit (s)"] == "2400" and rows[0]["Gesamtzeit (s)"] == "4200", rows[0]
assert rows[4]["km"] == "0.0" and rows[4]["Fahrzeit (s)"] == "1800", rows[4]
EOF
  ends_on_sigterm
}

scenario_correct_ride_and_tour() {
  describe "a ride's distance corrected, a duplicate deleted, the evaluation after it; a tour's length corrected"
  start xterm-256color
  # Anna's second ride imported twice; the file ends without a final line
  # end and is a link to the file it names.
  local f="$E2E_WORK/daten.tra"
  printf '"Anna Berg","01.05.2024","23.5","25.0","90","Runde"\r\n' >"$f"
  printf '"Anna Berg","02.05.2024","40","25.0","90","H\x81gel"\r\n' >>"$f"
  printf '"Anna Berg","02.05.2024","40","25.0","90","H\x81gel"' >>"$f"
  cp "$f" "$E2E_WORK/daten.vorher"
  ln -s daten.tra "$E2E_WORK/anna.tra"
  welcome_then_status
  step a "Datei-Trainingsergebnisse"
  step d "Korrektur"
  send k
  wait_gone "Korrektur"
  load_first_file "ANNA    .TRA"
  send Right
  step Enter "Korrektur der Datei ANNA.TRA"
  expect_line 25 "Korrektur:ENTER  Löschen:Entf  Suchen:F3  Zurück:ESC"
  expect_line 23 "Datensatz 3 von 3"
  send Home
  wait_line 23 "Datensatz 1 von 3"
  step Enter "Korrektur Datensatz 1 von 3"
  expect_line 12 "[km] : 23.5"
  wait_cursor 8 37
  send Down
  wait_cursor 10 49
  send Down
  type_at 12 62 3 2 ,
  expect_line 12 "[km] : 32."
  send 5 Escape
  wait_for "Änderung speichern (j/n)"
  step j "Korrektur der Datei ANNA.TRA"
  expect_line 9 "01.05.2024   32.5  25.0   90  Anna Berg"
  # The duplicate: the last ride.
  send End
  wait_line 23 "Datensatz 3 von 3"
  step DC "Datensatz löschen (j/n)"
  send j
  wait_line 23 "Datensatz 2 von 2"
  expect_line 10 "02.05.2024     40  25.0   90  Anna Berg             Hügel"
  send Escape
  wait_gone "Korrektur der Datei"
  wait_for "F10-Abbruch"
  [ -L "$E2E_WORK/anna.tra" ] || fail "the link is gone"
  printf '"Anna Berg","01.05.2024"," 32.5","25.0","90","Runde"\r\n"Anna Berg","02.05.2024","40","25.0","90","H\x81gel"' |
    cmp -s - "$f" || fail "ride file not as expected: $(od -c "$f")"
  # The version before the deletion, one step back.
  printf '"Anna Berg","01.05.2024"," 32.5","25.0","90","Runde"\r\n"Anna Berg","02.05.2024","40","25.0","90","H\x81gel"\r\n"Anna Berg","02.05.2024","40","25.0","90","H\x81gel"' |
    cmp -s - "$E2E_WORK/daten.bak" || fail "backup not as expected: $(od -c "$E2E_WORK/daten.bak" 2>&1)"
  # The evaluation counts the corrected distance once and the duplicate no more.
  send Escape
  wait_gone "Fesplatte/Disk"
  step a "Datei-Trainingsergebnisse"
  step d "Auswertung"
  send a
  wait_for "Name (Radfahrer) eingeben"
  type_at 11 42 "Anna Berg" Enter
  wait_gone "Name (Radfahrer) eingeben"
  send Right Right
  step Enter "Auswertung der Werte für AnnaBerg"
  expect_line 11 "----------"
  expect_line 12 "72.5          25.0        90"
  send x
  wait_gone "Auswertung der Werte"
  # A tour's length.
  step a "Datei-Radtouren"
  step r "Korrektur Radtour"
  send k
  wait_gone "Korrektur Radtour"
  load_first_file "TOUREN  .TOU"
  send Right
  step Enter "Korrektur der Datei TOUREN.TOU"
  step Enter "Korrektur Datensatz 13 von 13"
  # Each field drops keys typed ahead: one Down a field.
  wait_cursor 6 34
  send Down
  wait_cursor 7 40
  send Down
  wait_cursor 8 70
  send Down
  wait_cursor 9 23
  send Down
  type_at 10 27 1 2 3 4
  send Escape
  wait_for "Änderung speichern (j/n)"
  step j "Korrektur der Datei TOUREN.TOU"
  expect_line 21 " 1234  Deutschland           Baden-Württemberg"
  send Escape
  wait_for "F10-Abbruch"
  grep -qa '"1234"\|" 1234"' "$E2E_WORK/touren.tou" || fail "tour length not saved"
  [ -f "$E2E_WORK/touren.bak" ] || fail "no backup of the tours"
  ends_on_sigterm
}

scenario_correct_imported_rides_with_details() {
  describe "two imported rides: one's distance corrected keeps its climbing, the other deleted with its details"
  start xterm-256color
  mkdir "$E2E_WORK/fahrten"
  for d in 04 11; do season_ride "$d" >"$E2E_WORK/fahrten/2026-05-$d.gpx"; done
  (cd "$E2E_WORK" && TZ=Europe/Berlin "$(e2e_tools)/import/zirkano-import" --fahrer 'Anna Berg' SAISON.TRA fahrten \
    >/dev/null) || fail "rides not imported"
  welcome_then_status
  step a "Datei-Trainingsergebnisse"
  step d "Korrektur"
  send k
  wait_gone "Korrektur"
  load_first_file "SAISON  .TRA"
  send Right
  step Enter "Korrektur der Datei SAISON.TRA"
  send Home
  wait_line 23 "Datensatz 1 von 2"
  step Enter "Korrektur Datensatz 1 von 2"
  expect_line 12 "[km] :  22.2"
  wait_cursor 8 37
  send Down
  wait_cursor 10 49
  send Down
  type_at 12 62 Space 3 0 ,
  send 5 Escape
  wait_for "Änderung speichern (j/n)"
  step j "Korrektur der Datei SAISON.TRA"
  send End
  wait_line 23 "Datensatz 2 von 2"
  step DC "Datensatz löschen (j/n)"
  send j
  wait_line 23 "Datensatz 1 von 1"
  send Escape
  wait_gone "Korrektur der Datei"
  wait_for "F10-Abbruch"
  [ "$(grep -c . "$E2E_WORK/SAISON.TRD")" = 1 ] || fail "the deleted ride's details stayed: $(cat "$E2E_WORK/SAISON.TRD")"
  (cd "$E2E_WORK" && "$(e2e_tools)/export/zirkano-export" SAISON.TRA >saison.csv) || fail "no CSV"
  python3 - "$E2E_WORK/saison.csv" <<'EOF' || fail "the corrected ride lost its details: $(cat "$E2E_WORK/saison.csv")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
assert len(rows) == 1, rows
assert rows[0]["km"] == "30.5" and rows[0]["Anstieg (m)"] == "120", rows[0]
EOF
  ends_on_sigterm
}

scenario_f10_in_popup() {
  describe "F10 in a pop-up aborts, then the welcome window again"
  start xterm-256color
  welcome_then_status
  step e "Fesplatte/Disk"
  step f "Disk-Informationen"
  step F10 "A B B R U C H"
  step x "Herzlich Willkommen im Programm"
  ends_on_sigterm
}

scenario_no_terminal() {
  describe "no terminal on standard input"
  local out
  if out="$("$E2E_PROGRAM" </dev/null 2>&1)"; then fail "started without a terminal"; fi
  echo "$out" | grep -qi "terminal" || fail "no clear message: $out"
}

# ---- running ---------------------------------------------------------------

if [ "${1:-}" = --list ]; then
  scenarios
  exit 0
fi
if [ $# -lt 1 ]; then
  echo "usage: run.sh <path-to-zirkano> [SCENARIO...] | --list" >&2
  exit 2
fi
E2E_PROGRAM="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
if [ $# -eq 0 ] || [ "$1" = all ]; then
  # shellcheck disable=SC2046
  set -- $(scenarios)
fi
for name in "$@"; do
  if ! declare -F "scenario_$name" >/dev/null; then
    echo "unknown scenario: $name (run.sh --list names them)" >&2
    exit 2
  fi
done

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed" >&2
  exit 1
fi
# shellcheck source=lib.sh
source "$HERE/lib.sh"

for name in "$@"; do
  "scenario_$name"
  finish
done
echo "e2e: passed: $*"
exit 0
