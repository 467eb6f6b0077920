#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test with a home folder of its own: HOME, and everything a shell,
# readline or a desktop program writes under it (HISTFILE, INPUTRC, the XDG
# configuration, data, cache and state folders), are in a fresh temporary
# folder, removed afterwards. Then fails the test if the real home changed
# meanwhile.
#
# What is compared of the real home is only what our programs and tests
# could write there: the files named like a level's hang-up copy (*.hup),
# the history files of the shells and of readline, and Tiled's extensions
# folder that installa_livello_tiled fills. Other processes of the machine
# (a person's shell, an editor) may touch the rest of the home at any time
# and would make the check fail for nothing. Another test running beside
# this one (the ci and asan suites run side by side) may be the one that
# wrote: the message says so.
#
# Usage: casa_propria.sh COMMAND [ARGUMENT...]
set -uo pipefail
reale=${HOME:-}

impronta() {
    [ -n "$reale" ] && [ -d "$reale" ] || return 0
    find "$reale" -maxdepth 1 \( -name '*.hup' -o -name '.bash_history' -o -name '.sh_history' \
        -o -name '.history' -o -name '.inputrc' -o -name '.python_history' -o -name '.lesshst' \) \
        -printf '%p %s %T@\n' 2>/dev/null | LC_ALL=C sort
    find "$reale/.config/tiled" -printf '%p %s %T@ %l\n' 2>/dev/null | LC_ALL=C sort
}

prima=$(impronta)
casa=$(mktemp -d "${TMPDIR:-/tmp}/livelli-casa.XXXXXX") || { echo "casa_propria.sh: no temporary folder" >&2; exit 1; }
# Whoever the test runs a program as may reach its home, as a user's own.
chmod 0755 "$casa"
export HOME=$casa HISTFILE=$casa/.bash_history INPUTRC=$casa/.inputrc
# Each XDG folder then defaults to one under that home. Named, a folder the
# test's user cannot make (a program run as another user) is said on
# standard error by some libraries (Mesa's shader cache), and the tests
# compare standard error byte for byte.
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
"$@"
esito=$?
rm -rf "$casa"
dopo=$(impronta)
if [ "$prima" != "$dopo" ]; then
    echo "casa_propria.sh: the real home $reale changed while this test ran (it, or one beside it, wrote there):" >&2
    diff <(printf '%s\n' "$prima") <(printf '%s\n' "$dopo") >&2
    exit 1
fi
exit $esito
