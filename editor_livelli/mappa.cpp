// SPDX-License-Identifier: GPL-3.0-or-later
// The session's level, changed with the closing signals held off.
#include "mappa.h"

#include <cstring>

#include "griglia_intera.h"

void imposta_obiettivo(Mappa& mappa, std::string_view testo)
{
    // Assigning the string may move its buffer, so a handler reading it midway could follow a
    // pointer already freed.
    const Trattenuti t = trattieni_chiusura();
    mappa.obiettivo = testo;
    rilascia(t);
}

void assegna_mappa(Mappa& mappa, const Schema& schema, std::string_view obiettivo)
{
    // One hold spans both assignments: with two, a handler could run between them and find the new
    // grid beside the old objective.
    const Trattenuti t = trattieni_chiusura();
    assegna_schema(mappa.schema, schema);
    mappa.obiettivo = obiettivo;
    rilascia(t);
}

bool stessa_mappa(const Schema& schema, std::string_view obiettivo, const Mappa& altra)
{
    // The grids are compared as raw bytes; the texts are looked at only when those match.
    return std::memcmp(&schema, &altra.schema, sizeof schema) == 0 && obiettivo == altra.obiettivo;
}
