// SPDX-License-Identifier: GPL-3.0-or-later
// The title from the state of the mouse and of the file.
#include "titolo.h"

#include <SDL.h>
#include <cstdint>

#include "disegno.h"

namespace {

std::string testo_tripletta(std::int32_t valore)
{
    const Tripletta t = intero_in_tripletta(valore);
    return std::to_string(t.a) + "," + std::to_string(t.b) + "," + std::to_string(t.c);
}

}  // namespace

void mouse_a(Titolo& titolo, int x, int y)
{
    titolo.riga = y / LATO;
    titolo.colonna = x / LATO;
    // Division rounds toward zero: a pixel left of or above the picture
    // would fall in row or column 0.
    titolo.dentro = x >= 0 && y >= 0 && titolo.riga < RIGHE && titolo.colonna < COLONNE;
}

void mouse_fuori(Titolo& titolo)
{
    titolo.dentro = false;
}

std::string testo_titolo(const Titolo& titolo, const Schema& livello)
{
    std::string testo = "anteprima_livello " + titolo.file + titolo.confronto;
    if (titolo.non_salvato)
        testo += " - modifiche non salvate";
    if (titolo.assente && !titolo.non_salvato) {
        testo += " - file assente";
    } else if (titolo.dentro) {
        const std::int32_t ora = cella(livello, titolo.riga, titolo.colonna);
        testo += " - riga " + std::to_string(titolo.riga) + " colonna " + std::to_string(titolo.colonna) + ": " +
                 testo_tripletta(ora);
        if (titolo.vecchio != nullptr && cella(*titolo.vecchio, titolo.riga, titolo.colonna) != ora)
            testo += " (era " + testo_tripletta(cella(*titolo.vecchio, titolo.riga, titolo.colonna)) + ")";
    }
    return testo;
}

void mostra_titolo(Titolo& titolo, const Schema& livello)
{
    std::string testo = testo_titolo(titolo, livello);
    // X hears of a title only when it changes.
    if (testo == titolo.mostrato)
        return;
    titolo.mostrato = std::move(testo);
    SDL_WM_SetCaption(titolo.mostrato.c_str(), nullptr);
}
