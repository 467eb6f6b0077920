// SPDX-License-Identifier: GPL-3.0-or-later
// The level's history for undo and redo: each change kept as the cells it
// changed, before and after, never as a copy of the whole grid, and the
// objective before and after when the change touched it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "livello/schema.h"
#include "livello/tratti.h"
#include "mappa.h"

struct CambioObiettivo {
    std::string prima;
    std::string dopo;
};

// One command's change: runs of neighbouring cells, each with the values
// they had before the command and after it.
struct Passo {
    std::vector<Tratto> tratti;
    // For each run in turn, its cells' values before the change, then after.
    std::vector<std::int32_t> valori;
    // The objective's text before and after; null when the command left
    // it alone, as nearly every one does, so a step stays small.
    std::unique_ptr<CambioObiettivo> obiettivo;
};

// The list of steps and how far undo has gone back in it.
struct Storia {
    std::deque<Passo> passi;
    std::size_t fatti = 0;  // the steps before this one are done; from here on, undone
};

// How many changes undo can take back, the oldest forgotten first.
inline constexpr std::size_t PASSI_MASSIMI = 1000;

// Records one command's change, `prima` being the grid before it ran. A
// command that changed no cell records nothing; one that did forgets what
// redo could put back.
void registra_modifica(Storia& storia, const Schema& prima, const Schema& dopo);
// The same for a command that may change the objective too (load): the
// grid's change and the objective's, if either, are one step.
void registra_modifica(Storia& storia, const Schema& prima, const Schema& dopo, std::string_view obiettivo_prima,
                       std::string_view obiettivo_dopo);
// For one that changes the objective alone (story): its grid stays.
void registra_obiettivo(Storia& storia, std::string_view obiettivo_prima, std::string_view obiettivo_dopo);

// Take back the last change not yet taken back, or put back the last one
// taken back, grid and objective at once. False, and the level untouched,
// when there is none.
bool annulla(Storia& storia, Mappa& mappa);
bool ripristina(Storia& storia, Mappa& mappa);

// How many changes undo can take back now.
std::size_t quanti_annullabili(const Storia& storia);

// Forgets every change, as when another level is opened.
void dimentica_storia(Storia& storia);
