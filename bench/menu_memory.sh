#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the program at its main menu next to that
# of a minimal C++ ncursesw program built with the same compiler and flags,
# both started in one run in tmux at 80 x 25, five times.
# Usage: bash bench/menu_memory.sh [BUILD-DIR]
# ZIRKANO_PROGRAM=path measures that program instead (another revision's).
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRKANO_BENCH=ON -DZIRKANO_TESTS=OFF >/dev/null
ninja -C "$BUILD" -j2 zirkano >/dev/null
WORK="$(mktemp -d)"
SOCKET="zirkano-bench-$$"
tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

# The program's own compile and link lines, with the minimal program put in.
compile="$(grep -o '"command": "[^"]*zirkano.dir/src/main.cpp.o[^"]*"' "$BUILD/compile_commands.json" |
  sed 's/^"command": "//; s/"$//')"
compiler="${compile%% *}"
flags="$(tr ' ' '\n' <<< "${compile#* }" | grep -E '^-(O|std=|W|f|g|m|D)' | grep -v '^-D' | tr '\n' ' ')"
cat > "$WORK/minimal.cpp" <<'CPP'
// A full screen in colour, then a wait for a key: the least a C++ curses
// program does, its text in a std::string as C++ programs keep text.
#include <curses.h>

#include <clocale>
#include <string>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  bkgd(COLOR_PAIR(1));
  std::string line;
  for (int col = 0; col < COLS; ++col) line += "\u2591";
  for (int row = 0; row < LINES; ++row) mvaddstr(row, 0, line.c_str());
  mvaddstr(LINES - 1, 0, "READY");
  refresh();
  getch();
  endwin();
}
CPP
# shellcheck disable=SC2086
"$compiler" $flags "$WORK/minimal.cpp" -o "$WORK/minimal" $(pkg-config --libs ncursesw)

mkdir "$WORK/data"
cp -R "$ROOT/demo/." "$WORK/data/" 2>/dev/null || true
tm start-server \; set-option -g exit-empty off
start() {
  tm new-session -d -s "$1" -x 80 -y 25 -c "$WORK/data" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
    "TERM=xterm-256color exec '$2'"
}
wait_for() {
  for _ in $(seq 100); do
    if tm capture-pane -p -t "$1" | grep -qF -- "$2"; then return 0; fi
    sleep 0.1
  done
  echo "no \"$2\" in $1" >&2
  exit 1
}
hwm() { awk '/VmHWM/ {print $2}' "/proc/$(tm display-message -p -t "$1" '#{pane_pid}')/status"; }

# Five rounds, each program started afresh; the median of the ratios.
echo "compiler and flags: $compiler $flags"
printf '%-6s %14s %14s %7s\n' round "minimal KiB" "zirkano KiB" ratio
for round in 1 2 3 4 5; do
  start minimal "$WORK/minimal"
  start zirkano "${ZIRKANO_PROGRAM:-$BUILD/zirkano}"
  wait_for minimal READY
  wait_for zirkano "Herzlich Willkommen"
  tm send-keys -t zirkano x
  wait_for zirkano "F10-Abbruch"
  sleep 0.3
  minimal="$(hwm minimal)"
  program="$(hwm zirkano)"
  tm kill-session -t minimal
  tm kill-session -t zirkano
  printf '%-6s %14s %14s %7.3f\n' "$round" "$minimal" "$program" "$(awk -v a="$program" -v b="$minimal" 'BEGIN {print a / b}')"
done | tee "$WORK/rounds"
sort -n -k4 "$WORK/rounds" | awk 'NR == 3 {printf "median ratio: %.3f\n", $4}'
