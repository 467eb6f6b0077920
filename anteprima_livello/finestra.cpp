// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop of the window: it only ever sleeps in SDL_WaitEvent, and
// the watcher thread turns the file's saves and the signals into events.
#include "finestra.h"

#include <SDL.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "disegno.h"
#include "display.h"
#include "livello/giornale.h"
#include "livello/lettura.h"
#include "messaggi.h"
#include "osservatore.h"
#include "sorveglianza.h"
#include "titolo.h"
#include "vidaux.h"

namespace {

constexpr const char* NESSUN_DISPLAY = "nessun display: usare --bmp FILE";

// The followed file: the name the user gave, for messages, and the full
// name it is read and watched by.
struct Seguito {
    const char* nome;
    std::string percorso;
    bool detto = false;  // its failure to be read already said
};

bool chiude(const SDL_Event& evento)
{
    return evento.type == SDL_QUIT ||
           (evento.type == SDL_KEYDOWN &&
            (evento.key.keysym.sym == SDLK_ESCAPE || evento.key.keysym.sym == SDLK_q));
}

// Reads the followed file for a redraw, or the journal of an editor that
// has it open with unsaved changes: false keeps the last picture. A
// file that is not there (nor, perhaps, its folder) is an empty level
// until it comes back; any other failure is said once, until the file can
// be read again. A FIFO is refused: its writer would hold the window until
// it wrote, and what it wrote is gone once read.
bool rileggi(Seguito& seguito, Schema& livello, Titolo& titolo)
{
    file_in_lettura();
    // What an editor on the file holds but has not saved, while it lives.
    Ripresa ripresa;
    titolo.non_salvato = segui_giornali(seguito.percorso, ripresa);
    if (titolo.non_salvato) {
        livello = ripresa.schema;
        return true;
    }
    const int errore = leggi_livello(seguito.percorso.c_str(), livello, false);
    const bool assente = errore == ENOENT || errore == ENOTDIR;
    titolo.assente = assente;
    if (assente)
        livello = Schema{};
    if (errore == 0 || assente) {
        seguito.detto = false;
        return true;
    }
    if (!seguito.detto)
        impossibile("leggere", seguito.nome, std::strerror(errore));
    seguito.detto = true;
    return false;
}

// Whether SDL asks for the picture again: uncovered, resized, or back from
// being minimised. The window keeps no copy of its own.
bool da_ridisegnare(const SDL_Event& evento)
{
    return evento.type == SDL_VIDEOEXPOSE || evento.type == SDL_VIDEORESIZE ||
           (evento.type == SDL_ACTIVEEVENT && (evento.active.state & SDL_APPACTIVE) && evento.active.gain);
}

// Until the window closes: 0, or 1 once a tile could not be made.
int ciclo(const Opzioni& opzioni, SDL_Surface* schermo, Seguito& seguito, Schema& livello, Tessere& tessere,
          const Confronto* confronto)
{
    Titolo titolo;
    titolo.file = opzioni.file;
    const Schema* vecchio = nullptr;
    if (confronto != nullptr) {
        titolo.confronto = testo_confronto(*confronto);
        vecchio = titolo.vecchio = &confronto->vecchio;
    }
    if (opzioni.segui)
        rileggi(seguito, livello, titolo);
    bool griglia = opzioni.griglia;
    if (!ridisegna(schermo, livello, tessere, griglia, vecchio))
        return 1;
    mostra_titolo(titolo, livello);
    SDL_Event evento;
    while (SDL_WaitEvent(&evento)) {
        if (chiude(evento))
            break;
        if (evento.type == SDL_KEYDOWN && evento.key.keysym.sym == SDLK_g) {
            griglia = !griglia;
            if (!ridisegna(schermo, livello, tessere, griglia, vecchio))
                return 1;
            continue;
        }
        if (evento.type == SDL_KEYDOWN && !opzioni.segui) {
            // Any other key: the wait as vidaux does it, a second and one
            // more event; a close request still ends it at once.
            SDL_PushEvent(&evento);
            attendi_un_tasto();
            break;
        }
        if (evento.type == SDL_MOUSEMOTION)
            mouse_a(titolo, evento.motion.x, evento.motion.y);
        else if (evento.type == SDL_ACTIVEEVENT && (evento.active.state & SDL_APPMOUSEFOCUS) &&
                 !evento.active.gain)
            mouse_fuori(titolo);
        if (evento.type == EVENTO_FILE ? rileggi(seguito, livello, titolo) : da_ridisegnare(evento))
            if (!ridisegna(schermo, livello, tessere, griglia, vecchio))
                return 1;
        mostra_titolo(titolo, livello);
    }
    return 0;
}

}  // namespace

int finestra(const Opzioni& opzioni, Schema& livello, const Confronto* confronto)
{
    if (senza_display_da_aprire()) {
        avvisa(NESSUN_DISPLAY);
        return 1;
    }
    SDL_Surface* schermo = init(COLONNE * LATO, RIGHE * LATO, 32);
    if (senza_display()) {
        SDL_Quit();  // a terminal driver gives the terminal back
        avvisa(NESSUN_DISPLAY);
        return 1;
    }
    // Followed by its full name: a folder replaced under that name is
    // the one the saves now land in.
    Seguito seguito{opzioni.file, percorso_assoluto(opzioni.file)};
    if (!avvia_osservatore(opzioni.segui ? seguito.percorso.c_str() : nullptr)) {
        impossibile("seguire", opzioni.file, std::strerror(errno));
        SDL_Quit();
        return 1;
    }
    Tessere tessere;
    const int stato = ciclo(opzioni, schermo, seguito, livello, tessere, confronto);
    if (stato != 0)
        avvisa(SDL_GetError());
    // The thread pushes events: it ends before SDL's queue does.
    ferma_osservatore();
    libera(tessere);
    SDL_Quit();
    return stato;
}
