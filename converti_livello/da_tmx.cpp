// SPDX-License-Identifier: GPL-3.0-or-later
// Tiled map to level file.
#include <cstdlib>
#include <cstring>
#include <string>

#include "direzioni.h"
#include "messaggi.h"
#include "livello/obiettivo.h"
#include "livello/percorso.h"
#include "scrittura.h"
#include "tralasciati.h"
#include "tmx.h"

// Runs in a fixed order: read the map, parse it with its folder as the base for relative tilesets,
// report what a level cannot keep, and write only then, since each failure before that ends the
// converter.
void da_tmx_a_livello(const char* dentro, const char* fuori, bool rigoroso)
{
    const FileLetto letto = leggi_file_tiled(dentro);
    if (letto.errore != 0)
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(letto.errore));
    const LetturaTmx lettura = leggi_tmx(letto.byte, cartella_di(dentro));
    if (!lettura.riuscita)
        esci(std::string(dentro) + ": " + lettura.errore);
    riferisci_tralasciati(dentro, lettura.tralasciati, rigoroso);
    // Comes after the report, so the user sees the losses that stopped it.
    if (rigoroso && !lettura.tralasciati.empty())
        std::exit(1);
    scrivi_al_posto(fuori, byte_del_livello(lettura.schema, lettura.obiettivo));
}
