#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# the machine lacks. Safe to run again: it installs nothing already there.
set -euo pipefail

pacchetti=(g++ clang cmake make pkg-config libreadline-dev googletest libgtest-dev
         xvfb xdotool x11-utils imagemagick libclang-rt-14-dev valgrind strace util-linux)

mancanti=()
for p in "${pacchetti[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || mancanti+=("$p")
done
# Either SDL 1.2 package answers to pkg-config's "sdl"; prefer the maintained one.
if ! pkg-config --exists sdl 2>/dev/null; then
    mancanti+=(libsdl1.2-compat-dev)
fi

[ ${#mancanti[@]} -eq 0 ] && exit 0

echo "setup: installing ${mancanti[*]}" >&2
come_root=()
[ "$(id -u)" -eq 0 ] || come_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${come_root[@]}" apt-get update -qq
"${come_root[@]}" apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >&2
