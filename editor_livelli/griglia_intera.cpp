// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-grid assignment under the closing signals' mask.
#include "griglia_intera.h"

#include "livello/segnale.h"

sigset_t segnali_di_chiusura()
{
    return insieme_di({SIGHUP, SIGTERM, SIGQUIT, SIGPIPE});
}

Trattenuti trattieni_chiusura()
{
    // The record has no destructor: until rilascia is given it, the signals stay held off.
    return {trattieni_segnali(segnali_di_chiusura())};
}

void rilascia(const Trattenuti& trattenuti)
{
    rilascia_segnali(trattenuti.prima);
}

void assegna_schema(Schema& destinazione, const Schema& origine)
{
    const Trattenuti t = trattieni_chiusura();
    destinazione = origine;
    // A closing signal that came during the copy is delivered from here on, when the grid is
    // whole.
    rilascia(t);
}
