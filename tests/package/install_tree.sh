#!/usr/bin/env bash
# The program as installed by cmake --install into a scratch prefix.
# Usage: install_tree.sh BUILD_DIR install|check|manual
#   install  builds what is installed and installs it into BUILD_DIR/install-tree
#   check    the package check (scripts/check-install.sh) on that tree
#   manual   the installed program, started from an empty folder in tmux,
#            prints the manual ("Info" > "Druck Handbuch") to its spool file
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$1" && pwd)"
prefix="$build/install-tree"

case "$2" in
  install)
    rm -rf "$prefix"
    cmake --build "$build" >/dev/null || exit 1
    cmake --install "$build" --prefix "$prefix" >/dev/null || exit 1
    echo "installed into $prefix"
    ;;
  check)
    bash "$HERE/../../scripts/check-install.sh" "$prefix"
    ;;
  manual)
    E2E_PROGRAM="$prefix/bin/zirkano"
    E2E_DEMO=/nonexistent  # an empty folder
    # shellcheck source=../e2e/lib.sh
    source "$HERE/../e2e/lib.sh"
    describe "the installed program prints its manual from an empty folder"
    start xterm-256color
    wait_for "Herzlich Willkommen im Programm"
    [ -z "$(ls -A "$E2E_WORK")" ] || fail "the folder is not empty: $(ls -A "$E2E_WORK")"
    send x
    wait_for "F10-Abbruch"
    send e
    wait_for "Drucker     ON"
    send d
    wait_gone "Drucker     ON"
    send i
    wait_for "Druck Handbuch"
    send d
    wait_for "Frage Druck"
    send Enter
    wait_gone "Frage Druck"
    spool="$E2E_WORK/ZIRKANO.PRN"
    [ -s "$spool" ] || fail "nothing printed"
    for title in "Handbuch zu Zirkano - Inhalt" "Willkommen bei Zirkano" "Fehler und Abbruch"; do
      grep -qF "$title" "$spool" || fail "the printed manual lacks \"$title\""
    done
    [ "$(tail -c 3 "$spool" | od -An -c | tr -d ' ')" = '\f\r\n' ] || fail "the printout does not end with a form feed"
    ls "$E2E_WORK" | grep -qv '^ZIRKANO.PRN$' && fail "more than the spool file in the folder: $(ls "$E2E_WORK")"
    pid="$(program_pid)"
    kill -TERM "$pid"
    wait_for "[exit 143]"
    finish
    echo "manual printed from the installed tree"
    ;;
  *)
    echo "usage: install_tree.sh BUILD_DIR install|check|manual" >&2
    exit 2
    ;;
esac
