#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# casa_propria.sh against a home of this test's own, standing for the real
# one: the command runs with a fresh HOME, its shell's and readline's files
# in it and the XDG folders defaulting there, that folder goes afterwards, the command's status comes
# through, and a hang-up copy or a history line written into the real home
# fails the run, while a file of another name there does not.
# Usage: casa_propria_prova.sh CASA_PROPRIA
set -uo pipefail
casa_propria=$1
finto=$(mktemp -d)
trap 'rm -rf "$finto"' EXIT
sbaglio() { echo "casa_propria_prova.sh: $*" >&2; exit 1; }

# shellcheck disable=SC2016  # expanded by the inner shell
HOME=$finto XDG_CONFIG_HOME=$finto/.config XDG_CACHE_HOME=$finto/.cache "$casa_propria" sh -c '
    [ "$HOME" != "$1" ] && [ -d "$HOME" ] || exit 10
    [ "$HISTFILE" = "$HOME/.bash_history" ] && [ "$INPUTRC" = "$HOME/.inputrc" ] || exit 11
    [ -z "${XDG_CONFIG_HOME-}${XDG_DATA_HOME-}${XDG_CACHE_HOME-}${XDG_STATE_HOME-}" ] || exit 12
    echo "$HOME" > "$1/casa"
    touch "$HOME/mio.map.hup"; echo ls >> "$HOME/.bash_history"
' sh "$finto"
esito=$?
[ $esito -eq 0 ] || sbaglio "the test's environment is wrong (status $esito)"
[ ! -e "$(cat "$finto/casa")" ] || sbaglio "the temporary home stays after the test"
rm "$finto/casa"

HOME=$finto "$casa_propria" sh -c 'exit 3'
[ $? -eq 3 ] || sbaglio "the command's status does not come through"
HOME=$finto "$casa_propria" sh -c 'echo x > "$1/altro.txt"' sh "$finto" ||
    sbaglio "a file that no program of ours writes failed the run"

for scritto in mio.map.hup mio.map-1.hup .bash_history .config/tiled/extensions/livello; do
    messaggi=$(HOME=$finto "$casa_propria" sh -c 'mkdir -p "$(dirname "$1/$2")"; echo x >> "$1/$2"' sh "$finto" "$scritto" 2>&1)
    [ $? -eq 1 ] || sbaglio "$scritto written into the real home did not fail the run"
    case $messaggi in
    *"the real home $finto changed"*"$scritto"*) ;;
    *) sbaglio "$scritto: the message does not say what changed: $messaggi" ;;
    esac
    # Changed again, not only made: an append to what was there.
    HOME=$finto "$casa_propria" sh -c 'sleep 0.01; echo y >> "$1/$2"' sh "$finto" "$scritto" 2>/dev/null &&
        sbaglio "$scritto appended to in the real home did not fail the run"
done
echo "each test has a home of its own, and the real one is watched"
