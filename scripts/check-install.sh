#!/usr/bin/env bash
# Checks an installed Zirkano as a Debian user meets it: every command
# answers --help within 80 columns and names its manual page, the manual
# pages hyphenate no word at 80 columns (MANWIDTH=80), the desktop entry and
# the AppStream metadata are valid, and the documentation is the user's
# README.
# Usage: check-install.sh PREFIX   (/usr of an unpacked package, or the
#        prefix given to cmake --install)
set -uo pipefail
prefix="${1:?usage: check-install.sh PREFIX}"
export LC_ALL=C.UTF-8
width=80
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Lines of a text wider than the terminal, as "columns: line".
too_wide() {
  local line
  while IFS= read -r line; do
    [ "${#line}" -gt "$width" ] && echo "${#line}: $line"
  done
  return 0
}

man1="$prefix/share/man/man1"
shopt -s nullglob
commands=("$prefix"/bin/*)
[ ${#commands[@]} -gt 0 ] || fail "no commands in $prefix/bin"
for cmd in "${commands[@]}"; do
  name="$(basename "$cmd")"
  help="$("$cmd" --help 2>&1)" || fail "$name --help: exit status $?"
  while IFS= read -r wide; do
    [ -n "$wide" ] && fail "$name --help: line of $wide"
  done <<<"$(too_wide <<<"$help")"
  grep -qF "man $name" <<<"$help" || fail "$name --help does not name its manual page (man $name)"
  [ -e "$man1/$name.1.gz" ] || [ -e "$man1/$name.1" ] || fail "$name has no manual page in $man1"
done

# A word broken at the end of a line shows as the hyphenation hyphen
# (U+2010); hyphens of the text itself are plain "-".
pages=("$man1"/*.1.gz "$man1"/*.1)
[ ${#pages[@]} -gt 0 ] || fail "no manual pages in $man1"
for page in "${pages[@]}"; do
  shown="$(MANWIDTH=$width man -l "$page" 2>&1)" || fail "$(basename "$page"): man fails"
  while IFS= read -r line; do
    [ -n "$line" ] && fail "$(basename "$page") hyphenates at $width columns: $line"
  done <<<"$(grep -- '‐$' <<<"$shown")"
  # Lines man cannot break (examples) are said, but are the page's to mend.
  while IFS= read -r wide; do
    [ -n "$wide" ] && echo "note: $(basename "$page"): line of $wide" >&2
  done <<<"$(too_wide <<<"$shown")"
done

entries=("$prefix"/share/applications/*.desktop)
[ ${#entries[@]} -gt 0 ] || fail "no desktop entry in $prefix/share/applications"
for entry in "${entries[@]}"; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
  grep -qx "Terminal=true" "$entry" || fail "$(basename "$entry") does not open a terminal"
  exec_cmd="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  [ -x "$prefix/bin/$exec_cmd" ] || fail "$(basename "$entry") starts $exec_cmd, which is not installed"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  icons=("$prefix"/share/icons/hicolor/*/apps/"$icon".*)
  [ -z "$icon" ] || [ ${#icons[@]} -gt 0 ] || fail "$(basename "$entry") shows the icon $icon, which is not installed"
done

metadata=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metadata[@]} -gt 0 ] || fail "no AppStream metadata in $prefix/share/metainfo"
for meta in "${metadata[@]}"; do
  appstreamcli validate --no-net "$meta" >/dev/null || fail "$(basename "$meta"): appstreamcli validate fails"
  launched="$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$meta")"
  [ -e "$prefix/share/applications/$launched" ] || fail "$(basename "$meta") launches $launched, which is not installed"
done

readme="$prefix/share/doc/zirkano/README"
if [ ! -s "$readme" ]; then
  fail "no README in $prefix/share/doc/zirkano"
else
  grep -q "share/zirkano/demo" "$readme" || fail "README does not say where the sample data is"
  grep -q "cmake" "$readme" && fail "README holds build instructions"
fi
[ -e "$prefix/share/doc/zirkano/README.md" ] && fail "the build README is installed"

[ "$failed" = 0 ] && echo "check-install: $prefix is fine"
exit "$failed"
