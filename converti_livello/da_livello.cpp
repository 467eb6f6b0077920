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

namespace {

// The level file and its objective. A file that does not look like a level
// (too long, or bytes after the grid that are no objective) is read as its
// grid alone, as the editor reads it, and said; strictly, it is refused.
LivelloDiviso leggi_il_livello(const char* dentro, bool rigoroso, FileLetto& letto)
{
    letto = leggi_file(dentro, {DIMENSIONE_FILE_MASSIMA, true, nullptr});
    if (letto.errore != 0)
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(letto.errore));
    LivelloDiviso diviso = dividi_livello(letto.byte, letto.troncato);
    if (diviso.sembra_livello)
        return diviso;
    const std::string perche = perche_non_livello(diviso.difetto);
    if (rigoroso)
        esci(std::string(dentro) + ": non sembra un livello: " + perche);
    std::fprintf(stderr, "converti_livello: %s: non sembra un livello (%s): letti solo i primi %zu byte\n", dentro,
                 perche.c_str(), DIMENSIONE_IMMAGINE);
    return diviso;
}

}  // namespace

void da_livello_a_tmx(const char* dentro, const char* fuori, const OpzioniConversione& opzioni)
{
    const char* tessere = opzioni.tessere;
    FileLetto letto;  // holds the bytes `diviso` looks at
    const LivelloDiviso diviso = leggi_il_livello(dentro, opzioni.rigoroso, letto);
    // A shorter file leaves the remaining cells empty, as in the editor.
    Schema schema{};
    sovrapponi_immagine(schema, std::span(reinterpret_cast<const unsigned char*>(diviso.griglia.data()),
                                          diviso.griglia.size()));
    // A control character XML cannot hold: no map of Tiled could carry it.
    if (const std::size_t dove = fuori_da_xml(diviso.obiettivo); dove != std::string::npos)
        esci(std::string(dentro) + ": l'obiettivo ha un carattere di controllo al byte " +
             std::to_string(DIMENSIONE_IMMAGINE + dove) + ", che una mappa di Tiled non può tenere");
    controlla_al_posto(fuori);
    if (tessere == nullptr)
        scrivi_tessere(cartella_di(fuori));
    scrivi_al_posto(fuori, tmx_del_livello(schema, tessere == nullptr ? "" : tessere, diviso.obiettivo));
}
