#!/usr/bin/env bash
# Builds the Debian package (build/deb/zirkano_<version>_<arch>.deb): a
# release build for the prefix /usr, so that the data directory compiled
# into the program is the one the package fills, with Debian's hardening
# flags, stripped by CPack. Checks what it installs as a user meets it
# (scripts/check-install.sh on the unpacked package: --help and manual pages
# at 80 columns, desktop entry, AppStream metadata, README), and checks it
# with lintian when that is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev: dpkg-shlibdeps and dpkg-buildflags; file: CPack finds the
# programs to scan for library dependencies with it. CI checks the package
# with lintian and treats every compiler warning as an error.
werror=OFF
extra=()
if [ "${CI:-}" = true ]; then
  werror=ON
  extra=(lintian)
fi
bash scripts/deps.sh dpkg-dev file "${extra[@]}"

build=build/deb
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
# A cache left from other flags would keep them.
rm -f "$build/CMakeCache.txt"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DZIRKANO_TESTS=OFF -DZIRKANO_WERROR=$werror >/dev/null
cmake --build "$build" -j2
rm -f "$build"/zirkano_*.deb
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/zirkano_*.deb)
echo "Package: $deb"
unpacked="$build/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
bash scripts/check-install.sh "$unpacked/usr"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
