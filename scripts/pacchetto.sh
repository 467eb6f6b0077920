#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of every program, livelli_VERSION_ARCH.deb:
# installs what the build and CPack need, builds an optimised release with
# Debian's own compiler and hardening flags in a folder of its own, and packs
# it with CPack's DEB generator. The package's path is the last line.
# Usage: pacchetto.sh [BUILD_DIR]          (default build/pacchetto)
# CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (default: every core).
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$radice/build/pacchetto}
"$radice/scripts/setup.sh"

# The flags Debian builds its own packages with (fortified functions, a
# read-only GOT bound at start, PIE), the preprocessor's among them, since
# CMake reads no CPPFLAGS; the release's -O3 -DNDEBUG come after them.
cd "$radice"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The package strips every program and the archive, and makes no package of
# debug symbols: debug information would be built only to be thrown away.
export DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
bandiere() { dpkg-buildflags --get "$1"; }
cflags="$(bandiere CPPFLAGS) $(bandiere CFLAGS)"
cxxflags="$(bandiere CPPFLAGS) $(bandiere CXXFLAGS)"
ldflags=$(bandiere LDFLAGS)

# The prefix is /usr at configure time, so the library, its pkg-config file
# and its CMake package take Debian's multiarch folder (lib/x86_64-linux-gnu).
cmake -S "$radice" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DLIVELLI_TESTS=OFF -DLIVELLI_BENCH=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null

# A package of an older version left here is no longer what was built.
rm -f "$build"/livelli_*.deb
cd "$build"
cpack -G DEB >&2
pacchetti=("$build"/livelli_*.deb)
if [ ${#pacchetti[@]} -ne 1 ] || [ ! -f "${pacchetti[0]}" ]; then
    echo "pacchetto.sh: no package made in $build" >&2
    exit 1
fi
echo "${pacchetti[0]}"
