#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are there:
# installs the missing ones when run as root, otherwise names the command.
set -euo pipefail

# man-db, desktop-file-utils and appstream: the check of the installed files
# (scripts/check-install.sh), which the tests run on a scratch installation.
packages=(g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev tmux libcairo2-dev libfontconfig-dev fonts-dejavu-core poppler-utils
          libxml2-dev zlib1g-dev tzdata clang-format git time man-db desktop-file-utils appstream)

missing=()
# Callers may name further packages they need (the packaging script does, and
# the test script asks for clang and clang-tidy in CI).
for p in "${packages[@]}" "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing packages. Please run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
