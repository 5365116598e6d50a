# Small library for driving the real program in tmux, as a person would.
# Each scenario: describe WHAT; start TERM; wait_for TEXT; send KEYS...;
# expect_absent TEXT; finish. A failure dumps the pane and ends the run with a
# non-zero status.
#
# Every wait is for something a person would see: a text on the screen, the
# cursor in a field, the program's exit status printed by the pane's shell.
# The program drops keys typed ahead of a question or a form field, so keys
# for those go out only once the question shows or the cursor stands in the
# field; there are no fixed pauses.

# A private server, also when the tests themselves run inside tmux.
unset TMUX
E2E_SOCKET="zirkano-e2e-$$"
E2E_TIMEOUT="${E2E_TIMEOUT:-10}"
E2E_TARGET=""
E2E_FAILED=0
E2E_SCENARIO=""

tm() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

cleanup_all() { tm kill-server >/dev/null 2>&1 || true; }
trap cleanup_all EXIT
# One server for the whole run: a server that exits with its last session
# can refuse the next scenario's new session while it shuts down.
tm start-server \; set-option -g exit-empty off

pane() { tm capture-pane -p -t "$E2E_TARGET" 2>/dev/null; }

fail() {
  echo "FAIL [$E2E_SCENARIO]: $*" >&2
  if [ -n "$E2E_TARGET" ]; then
    echo "---- pane (cursor at $(cursor)) ----" >&2
    pane >&2
    echo "--------------" >&2
  fi
  E2E_FAILED=1
  finish
  exit 1
}

# A name for the next pane and its working directory with the demo data.
new_pane() {
  E2E_TARGET="s$RANDOM"
  E2E_WORK="$(mktemp -d "${TMPDIR:-/tmp}/zirkano-e2e-XXXXXX")"
  if [ -d "$E2E_DEMO" ]; then cp -R "$E2E_DEMO"/. "$E2E_WORK"/; fi
}

# start TERM [ENV=VALUE ...]: runs the program in a fresh pane (80x25 unless
# E2E_COLS/E2E_ROWS say otherwise) whose working directory is a copy of the
# demo data.
start() {
  local term="$1"
  shift
  new_pane
  local envs=(-e "LANG=C.UTF-8" -e "LC_ALL=C.UTF-8")
  for kv in "$@"; do envs+=(-e "$kv"); done
  # The shell stays after the program so that its end can be checked (a
  # dead pane would hide the cursor). TERM is set in the command because
  # tmux gives every pane its own default-terminal.
  tm new-session -d -s "$E2E_TARGET" -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" -c "$E2E_WORK" "${envs[@]}" \
    "TERM='$term' '$E2E_PROGRAM'; echo \"[exit \$?]\"; exec tail -f /dev/null" \
    || fail "tmux could not start"
}

# start_in_shell TERM: the same, but the program is typed into an
# interactive shell with job control, so that it can be stopped (kill -TSTP)
# and brought back with fg as a user does. The shell says the exit status
# only when asked (shell_status).
start_in_shell() {
  local term="$1"
  new_pane
  tm new-session -d -s "$E2E_TARGET" -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" -c "$E2E_WORK" \
    -e "LANG=C.UTF-8" -e "LC_ALL=C.UTF-8" "PS1='\\$ ' TERM='$term' exec bash --norc --noprofile -i" \
    || fail "tmux could not start"
  wait_until "no shell prompt" cursor_at 1 3
  send "'$E2E_PROGRAM'" Enter
}

send() { tm send-keys -t "$E2E_TARGET" "$@"; }

# shell_status: asks the shell of start_in_shell for the program's exit
# status, which then shows as "[exit N]".
shell_status() { send 'echo "[exit $?]"' Enter; }

# What the pane shows: a text anywhere, a text in row N (1-based), the
# cursor at ROW COL (1-based).
shows() { pane | grep -qF -- "$1"; }
shows_not() { ! shows "$1"; }
row_shows() { pane | sed -n "$1p" | grep -qF -- "$2"; }
cursor() {
  local yx
  yx="$(tm display-message -p -t "$E2E_TARGET" '#{cursor_y} #{cursor_x}' 2>/dev/null)"
  [ -n "$yx" ] || { echo "unknown"; return; }
  echo "$((${yx% *} + 1)) $((${yx#* } + 1))"
}
cursor_at() { [ "$(cursor)" = "$1 $2" ]; }

# wait_until WHAT CHECK...: polls CHECK until it holds (bounded by
# E2E_TIMEOUT seconds); fails with WHAT when it never does.
wait_until() {
  local what="$1" deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  while [ $SECONDS -le $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "$what"
}

# wait_screen WHAT SCREEN: waits until the pane shows exactly SCREEN (a
# capture taken before); fails with WHAT and the rows that differ.
same_screen() { [ "$(pane)" = "$1" ]; }
wait_screen() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if same_screen "$2"; then return 0; fi
    sleep 0.1
  done
  fail "$1; expected < > shown:
$(diff <(printf '%s\n' "$2") <(pane))"
}

# wait_for TEXT, wait_gone TEXT, wait_line N TEXT, wait_cursor ROW COL.
wait_for() { wait_until "text did not appear: $1" shows "$1"; }
wait_gone() { wait_until "text did not go away: $1" shows_not "$1"; }
wait_line() { wait_until "row $1 did not show: $2" row_shows "$1" "$2"; }
# The cursor stands where a form field or an input box waits for typing.
wait_cursor() { wait_until "cursor did not reach row $1, column $2" cursor_at "$1" "$2"; }

# type_at ROW COL KEYS...: types into the field at ROW, COL once it is ready.
type_at() {
  wait_cursor "$1" "$2"
  shift 2
  send "$@"
}

# A screen arrives in pieces: what a scenario expects after a wait may still
# be on its way, so expectations wait too (bounded like every wait).
expect_present() { wait_until "expected on screen: $1" shows "$1"; }
expect_absent() { if shows "$1"; then fail "not expected on screen: $1"; fi; }

# expect_line N TEXT: row N (1-based) of the pane contains TEXT.
expect_line() { wait_until "row $1 lacks: $2" row_shows "$1" "$2"; }

# The process id of the program running in the pane.
program_pid() {
  local shell_pid
  shell_pid="$(tm display-message -p -t "$E2E_TARGET" '#{pane_pid}')"
  pgrep -P "$shell_pid" -x "$(basename "$E2E_PROGRAM" | cut -c1-15)" | head -1
}

# program_gone: the program is no longer among the shell's children. A
# check for wait_until: it must look again on every call, which a
# `$(program_pid)` written in the call would not.
program_gone() { [ -z "$(program_pid)" ]; }

# process_stopped PID: the process is stopped by job control.
process_stopped() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = T ]; }

# resize COLS ROWS: the terminal window changes size.
resize() { tm resize-window -t "$E2E_TARGET" -x "$1" -y "$2"; }

# in_alternate_screen: whether the program still holds the alternate screen.
in_alternate_screen() { [ "$(tm display-message -p -t "$E2E_TARGET" '#{alternate_on}')" = "1" ]; }

# expect_given_back WHAT: the pane is as a shell expects it after the
# program: main screen, cursor shown, cursor keys and keypad in normal mode.
expect_given_back() {
  local flags
  flags="$(tm display-message -p -t "$E2E_TARGET" '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}')"
  [ "$flags" = "0 1 0 0" ] || fail "terminal not given back after $1 (alternate, cursor, cursor keys, keypad: $flags)"
}

finish() {
  if [ -n "$E2E_TARGET" ]; then tm kill-session -t "$E2E_TARGET" >/dev/null 2>&1 || true; fi
  if [ -n "${E2E_WORK:-}" ]; then rm -rf "$E2E_WORK"; fi
  E2E_TARGET=""
  E2E_WORK=""
}

describe() {
  E2E_SCENARIO="$1"
  echo "scenario: $1"
}
