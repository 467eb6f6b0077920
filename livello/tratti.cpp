// The runs of cells in which two grids differ.
#include "tratti.h"

#include <cstring>

std::vector<Tratto> tratti_cambiati(const Schema& prima, const Schema& dopo)
{
    std::vector<Tratto> tratti;
    for (int riga = 0; riga < RIGHE; ++riga) {
        const std::int32_t* a = prima.celle.data() + riga * COLONNE;
        const std::int32_t* b = dopo.celle.data() + riga * COLONNE;
        if (std::memcmp(a, b, COLONNE * sizeof *a) == 0)
            continue;
        // Trimming the ends costs a comparison or two where a cell-by-cell
        // split would cost one per cell.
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
