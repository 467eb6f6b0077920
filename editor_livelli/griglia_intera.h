// SPDX-License-Identifier: GPL-3.0-or-later
// A whole grid changed at once while a signal may come to copy it: the
// signals whose handler writes the hang-up copy are held off meanwhile, so
// the copy never holds half of one grid and half of another.
#pragma once

#include <csignal>

#include "livello/schema.h"

// The signals that end the editor through the hang-up copy: SIGHUP,
// SIGTERM, SIGQUIT, and SIGPIPE (a closed output is a closed terminal).
sigset_t segnali_di_chiusura();

// Holds those signals off for the life of the record, until `rilascia`.
struct Trattenuti {
    sigset_t prima;
};
Trattenuti trattieni_chiusura();
void rilascia(const Trattenuti& trattenuti);

// Replaces the whole grid with those signals held off. Every assignment of
// a whole grid (load, null, going back to an earlier one) goes through here.
void assegna_schema(Schema& destinazione, const Schema& origine);
