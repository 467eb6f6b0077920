// A change to the grid as runs of neighbouring cells: what the journal
// writes of each change, and what undo keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "schema.h"

struct Tratto {
    std::uint16_t inizio;  // index of its first cell in the grid
    std::uint16_t quante;  // how many cells, consecutive in the index
};

// The runs in which `dopo` differs from `prima`, in the order of the index;
// none when the grids are equal. Each row that differs gives the run from
// its first changed cell to its last (a fill, an edit, a box change a row's
// middle, seldom scattered cells in it); rows changed from end to end join
// into one run.
std::vector<Tratto> tratti_cambiati(const Schema& prima, const Schema& dopo);
