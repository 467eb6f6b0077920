// The grid's history for undo and redo: each change kept as the cells it
// changed, before and after, never as a copy of the whole grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "schema.h"

struct Tratto {
    std::uint16_t inizio;  // index of its first cell in the grid
    std::uint16_t quante;  // how many cells, all in a row of the index
};

// One command's change: runs of neighbouring cells, each with the values
// they had before the command and after it.
struct Passo {
    std::vector<Tratto> tratti;
    // For each run in turn, its cells' values before the change, then after.
    std::vector<std::int32_t> valori;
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
void registra_modifica(const Schema& prima, const Schema& dopo);

// Take back the last change not yet taken back, or put back the last one
// taken back. False, and the grid untouched, when there is none.
bool annulla(Schema& schema);
bool ripristina(Schema& schema);

// How many changes undo can take back now.
std::size_t quanti_annullabili();

// Forgets every change, as when another level is opened.
void dimentica_storia();
