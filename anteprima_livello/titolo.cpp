// The title from the state of the mouse and of the file.
#include "titolo.h"

#include <SDL.h>

#include "disegno.h"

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
    std::string testo = "anteprima_livello " + titolo.file;
    if (titolo.non_salvato)
        testo += " - modifiche non salvate";
    if (titolo.assente && !titolo.non_salvato) {
        testo += " - file assente";
    } else if (titolo.dentro) {
        const Tripletta c = intero_in_tripletta(cella(livello, titolo.riga, titolo.colonna));
        testo += " - riga " + std::to_string(titolo.riga) + " colonna " + std::to_string(titolo.colonna) + ": " +
                 std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c);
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
