// SPDX-License-Identifier: GPL-3.0-or-later
// A change to the grid as runs of neighbouring cells: what the journal
// writes of each change, and what undo keeps.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "livello/schema.h"

struct Tratto {
    std::uint16_t inizio;  // index of its first cell in the grid
    std::uint16_t quante;  // how many cells, consecutive in the index
};

// The runs in which `dopo` differs from `prima`, in the order of the index;
// none when the grids are equal. Each row that differs gives the run from
// its first changed cell to its last; rows changed from end to end join
// into one run. A change is seldom scattered inside a row (a fill, an
// edit, a box), so trimming the ends is what counts, and it costs a
// comparison or two where a cell-by-cell split would cost one per cell.
// Inlined into its callers (undo's history, the journal): called, it would
// cost every fill line some hundred instructions more.
[[gnu::always_inline]] inline std::vector<Tratto> tratti_cambiati(const Schema& prima, const Schema& dopo)
{
    std::vector<Tratto> tratti;
    for (int riga = 0; riga < RIGHE; ++riga) {
        const std::int32_t* a = prima.celle.data() + riga * COLONNE;
        const std::int32_t* b = dopo.celle.data() + riga * COLONNE;
        if (std::memcmp(a, b, COLONNE * sizeof *a) == 0)
            continue;
        int primo = 0, ultimo = COLONNE - 1;
        while (a[primo] == b[primo])
            ++primo;
        while (a[ultimo] == b[ultimo])
            --ultimo;
        const auto inizio = static_cast<std::uint16_t>(riga * COLONNE + primo);
        const auto quante = static_cast<std::uint16_t>(ultimo - primo + 1);
        if (!tratti.empty() && tratti.back().inizio + tratti.back().quante == inizio)
            tratti.back().quante = static_cast<std::uint16_t>(tratti.back().quante + quante);
        else
            tratti.push_back({inizio, quante});
    }
    return tratti;
}
