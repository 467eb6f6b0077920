// SPDX-License-Identifier: GPL-3.0-or-later
// Three versions of a level merged cell by cell, as a merge driver of git's
// does: the base they both started from, ours and theirs.
//
// unisci(base, nostra, loro, parte)
//   Each cell, and the objective as one value, takes the version's value
//   that changed it from the base: both unchanged, or both changed to the
//   same value, is that value; changed by one side only, that side's; changed
//   by both to different values, a conflict, which takes the side `parte`
//   names (ours unless told). The result is always a whole level.
//
// riga_conflitto(nome, conflitto) and riga_conteggio(nome, quanti, parte, deciso)
//   The lines the driver writes on standard error, each with its \n.
#pragma once

#include <string>
#include <vector>

#include "livello/schema.h"

struct Versione {
    Schema schema{};
    std::string obiettivo;  // empty: none
};

enum class Parte {
    NOSTRA,  // a conflict keeps ours (no option, or --nostra)
    LORO,    // --loro
};

struct Conflitto {
    bool obiettivo = false;  // the objective's conflict; else a cell's
    int riga = 0;            // the cell's
    int colonna = 0;
    std::int32_t base = 0, nostra = 0, loro = 0;    // the cell's three values
    std::string obiettivo_base, obiettivo_nostro, obiettivo_loro;
};

struct Unione {
    Versione risultato;
    std::vector<Conflitto> conflitti;  // the cells in row order, then the objective
};

Unione unisci(const Versione& base, const Versione& nostra, const Versione& loro, Parte parte);

std::string riga_conflitto(const std::string& nome, const Conflitto& conflitto);
// `deciso`: an option settled the conflicts for `parte`.
std::string riga_conteggio(const std::string& nome, std::size_t quanti, Parte parte, bool deciso);
