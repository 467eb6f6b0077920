// SPDX-License-Identifier: GPL-3.0-or-later
// What each step of reading a map gives back: success, or the reason in
// Italian, naming the layer and cell or the element.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "livello/schema.h"

struct EsitoTmx {
    bool riuscito;
    std::string errore;  // empty when riuscito
};

inline EsitoTmx fallito(std::string errore)
{
    return {false, std::move(errore)};
}

// "strato a, riga 3 colonna 7": cell `indice` of a layer, row-major.
inline std::string dove(const char* strato, std::size_t indice)
{
    return std::string("strato ") + strato + ", riga " + std::to_string(indice / COLONNE) + " colonna " +
           std::to_string(indice % COLONNE);
}
