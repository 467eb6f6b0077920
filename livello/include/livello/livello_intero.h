// SPDX-License-Identifier: GPL-3.0-or-later
// A level file read whole, grid and objective, as the converter and the
// merge driver take it.
//
// leggi_livello_intero(nome)
//   Reads NAME as leggi_livello does (at most DIMENSIONE_FILE_MASSIMA bytes
//   and one more to know it goes on; a FIFO from its writer) and splits it
//   as dividi_livello does. `errore` is the errno of a read that failed,
//   everything else then unset. Otherwise `schema` is the grid (a shorter
//   file leaves the cells it does not reach 0, so a file of 0 bytes is the
//   empty level) and `obiettivo` the objective; a file that does not look
//   like a level has `sembra_livello` false, `perche` saying why
//   (perche_non_livello), its grid read all the same and no objective.
#pragma once

#include <string>

#include "livello/schema.h"

struct LivelloLetto {
    int errore = 0;               // 0, or the errno of the read
    bool sembra_livello = false;
    std::string perche;           // why it is no level, when it is none
    Schema schema{};
    std::string obiettivo;        // empty: none
};

LivelloLetto leggi_livello_intero(const char* nome);
