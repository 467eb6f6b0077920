// SPDX-License-Identifier: GPL-3.0-or-later
// Level file to Tiled map.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "direzioni.h"
#include "livello/lettura.h"
#include "messaggi.h"
#include "livello/obiettivo.h"
#include "livello/percorso.h"
#include "scrittura.h"
#include "tmx.h"

// A file that does not look like a level is fatal only when strict; otherwise the user is warned
// on stderr and the conversion goes on with what was read. A read error stops it in both modes.
LivelloLetto leggi_il_livello(const char* dentro, bool rigoroso)
{
    LivelloLetto livello = leggi_livello_intero(dentro);
    if (livello.errore != 0)
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(livello.errore));
    if (livello.sembra_livello)
        return livello;
    if (rigoroso)
        esci(std::string(dentro) + ": non sembra un livello: " + livello.perche);
    std::fprintf(stderr, "converti_livello: %s: non sembra un livello (%s): letti solo i primi %zu byte\n", dentro,
                 livello.perche.c_str(), DIMENSIONE_IMMAGINE);
    return livello;
}

// The level is read and its objective checked before the calls that write, so a refused level
// leaves no pictures behind. The offset found in the objective is counted from the objective's
// start, hence the grid size added to it in the message.
void da_livello_a_tmx(const char* dentro, const char* fuori, const OpzioniConversione& opzioni)
{
    const char* tessere = opzioni.tessere;
    const LivelloLetto diviso = leggi_il_livello(dentro, opzioni.rigoroso);
    const Schema& schema = diviso.schema;
    // A control character XML cannot hold: no map of Tiled could carry it.
    if (const std::size_t dove = fuori_da_xml(diviso.obiettivo); dove != std::string::npos)
        esci(std::string(dentro) + ": l'obiettivo ha un carattere di controllo al byte " +
             std::to_string(DIMENSIONE_IMMAGINE + dove) + ", che una mappa di Tiled non può tenere");
    controlla_al_posto(fuori);
    if (tessere == nullptr)
        scrivi_tessere(cartella_di(fuori));
    // The map is written last, once the pictures it refers to are in place.
    scrivi_al_posto(fuori, tmx_del_livello(schema, tessere == nullptr ? "" : tessere, diviso.obiettivo));
}
