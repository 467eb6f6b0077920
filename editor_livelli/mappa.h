// SPDX-License-Identifier: GPL-3.0-or-later
// The level as the session holds it: the grid and its objective, which save
// writes after the grid. The hang-up copy's handler reads both, so each
// whole change of either is made with the closing signals held off.
#pragma once

#include <string>
#include <string_view>

#include "livello/schema.h"

struct Mappa {
    Schema schema{};        // the 37x50 cells being edited
    std::string obiettivo{};  // the level's objective, empty for none
};

// Makes `testo` the objective (empty: none). The caller has checked it with
// verifica_obiettivo.
void imposta_obiettivo(Mappa& mappa, std::string_view testo);

// Replaces grid and objective at once: a hang-up meanwhile copies one
// whole level, never half of each.
void assegna_mappa(Mappa& mappa, const Schema& schema, std::string_view obiettivo);

// Whether two levels are the same, grid and objective.
bool stessa_mappa(const Schema& schema, std::string_view obiettivo, const Mappa& altra);
