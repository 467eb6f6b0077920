#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, from Debian's packages, whatever the machine lacks: for the
# editor alone (`setup.sh editor`), or for every part and every test (no
# argument). Safe to run again: it installs nothing already there. The
# package names hold on Debian 12 and 13 alike.
set -euo pipefail

# GoogleTest and getfacl for the editor too: its preset builds its tests and
# the level library's (scripts/run-editor.sh builds the editor alone of them).
pacchetti=(g++ cmake make pkg-config libreadline-dev zlib1g-dev libacl1-dev libattr1-dev libgtest-dev acl)
if [ "${1:-tutto}" != editor ]; then
    pacchetti+=(clang libclang-rt-dev googletest libx11-dev
                libpugixml-dev libzstd-dev libpng-dev tiled
                xvfb xdotool x11-utils imagemagick valgrind strace util-linux mount groff-base
                attr)
    # git, for the tests of the merge driver and the set-up in a real clone.
    pacchetti+=(git)
    # The Debian package (scripts/pacchetto.sh): dpkg-shlibdeps, and lintian for its test.
    pacchetti+=(dpkg-dev lintian)
fi

mancanti=()
for p in "${pacchetti[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || mancanti+=("$p")
done
# Either SDL 1.2 package answers to pkg-config's "sdl"; prefer the maintained one.
if [ "${1:-tutto}" != editor ] && ! pkg-config --exists sdl 2>/dev/null; then
    mancanti+=(libsdl1.2-compat-dev)
fi

[ ${#mancanti[@]} -eq 0 ] && exit 0

echo "setup: installing ${mancanti[*]}" >&2
come_root=()
[ "$(id -u)" -eq 0 ] || come_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${come_root[@]}" apt-get update -qq
"${come_root[@]}" apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >&2
