// SPDX-License-Identifier: GPL-3.0-or-later
// A level file read whole: the one reading of grid and objective.
#include "livello/livello_intero.h"

#include <span>

#include "livello/lettura.h"
#include "livello/obiettivo.h"

// One read and one split serve both grid and objective. A read error returns at once with only
// `errore` filled in.
LivelloLetto leggi_livello_intero(const char* nome)
{
    LivelloLetto livello;
    const FileLetto letto = leggi_file(nome, {DIMENSIONE_FILE_MASSIMA, true, nullptr});
    if (letto.errore != 0) {
        livello.errore = letto.errore;
        return livello;
    }
    // `letto` must outlive `diviso`, whose grid is a view into its bytes. The grid is copied even
    // when `sembra_livello` is false, so `errore` 0 alone does not mean a level.
    const LivelloDiviso diviso = dividi_livello(letto.byte, letto.troncato);
    sovrapponi_immagine(livello.schema, std::span(reinterpret_cast<const unsigned char*>(diviso.griglia.data()),
                                                  diviso.griglia.size()));
    livello.sembra_livello = diviso.sembra_livello;
    if (!diviso.sembra_livello)
        livello.perche = perche_non_livello(diviso.difetto);
    livello.obiettivo = diviso.obiettivo;
    return livello;
}
