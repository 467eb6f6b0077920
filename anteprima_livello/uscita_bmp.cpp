// SPDX-License-Identifier: GPL-3.0-or-later
// The check on OUT before --bmp writes over it, and the picture written.
#include "uscita_bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "disegno.h"
#include "livello/lettura.h"
#include "messaggi.h"
#include "livello/sostituzione.h"
#include "titolo.h"
#include "vidaux.h"

namespace {

// "BM", then at offset 14 the size of one of the info headers BMP writers
// use (OS/2 1.x and 2.x, Windows 3 and its later extensions). A level
// file could start with "BM" (a cell 66,77,...), hardly with both.
bool sembra_bmp(const unsigned char* byte, std::size_t quanti)
{
    if (quanti < 18 || byte[0] != 'B' || byte[1] != 'M')
        return false;
    std::uint32_t intestazione = 0;
    for (int i = 3; i >= 0; --i)
        intestazione = (intestazione << 8) | byte[14 + i];
    for (const std::uint32_t nota : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (intestazione == nota)
            return true;
    return false;
}

}  // namespace

bool uscita_sovrascrivibile(const char* bmp)
{
    // A FIFO, a device or a directory is refused unread: never a picture.
    const FileLetto letto = leggi_file(bmp, {18, false, nullptr});
    if (letto.errore == ENOENT)
        return true;  // nothing there, or a dangling link: no data lost
    if (letto.errore == 0 && letto.byte.empty())
        return true;  // as mktemp leaves it
    if (letto.errore != 0 && letto.errore != EISDIR && letto.errore != ENODEV && letto.errore != ENOTSUP) {
        impossibile("leggere", bmp, std::strerror(letto.errore));
        return false;
    }
    if (letto.errore != 0 || !sembra_bmp(reinterpret_cast<const unsigned char*>(letto.byte.data()), letto.byte.size())) {
        avvisa((std::string(bmp) + " non è un'immagine BMP: non viene sovrascritto").c_str());
        return false;
    }
    return true;
}

// The picture is made in memory and replaces OUT whole: a full disk or a
// size limit leaves OUT as it was, never half a file.
bool salva_bmp(SDL_Surface* schermo, const char* bmp)
{
    // Room for any header SDL writes, a palette, and 4 bytes a pixel.
    std::string immagine(std::size_t{1024} + 256 + static_cast<std::size_t>(schermo->h) *
                                                    static_cast<std::size_t>(schermo->w * 4 + 4),
                         '\0');
    SDL_RWops* memoria = SDL_RWFromMem(immagine.data(), static_cast<int>(immagine.size()));
    if (memoria == nullptr || SDL_SaveBMP_RW(schermo, memoria, 0) != 0) {
        impossibile("scrivere", bmp, SDL_GetError());
        if (memoria != nullptr)
            SDL_RWclose(memoria);
        return false;
    }
    immagine.resize(static_cast<std::size_t>(SDL_RWtell(memoria)));
    SDL_RWclose(memoria);
    if (const int errore = sostituisci_file(bmp, immagine).errore) {
        impossibile("scrivere", bmp, std::strerror(errore));
        return false;
    }
    return true;
}

int immagine_bmp(const Opzioni& opzioni, const Schema& livello, const Confronto* confronto)
{
    if (!uscita_sovrascrivibile(opzioni.bmp))
        return 1;
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // draw off-screen: no display needed
    SDL_Surface* schermo = init(COLONNE * LATO, RIGHE * LATO, 32);
    Tessere tessere;
    bool salvato = ridisegna(schermo, livello, tessere, opzioni.griglia,
                             confronto != nullptr ? &confronto->vecchio : nullptr);
    if (!salvato)
        avvisa(SDL_GetError());
    else
        salvato = salva_bmp(schermo, opzioni.bmp);
    if (salvato && confronto != nullptr) {
        Titolo titolo;
        titolo.file = opzioni.file;
        titolo.confronto = testo_confronto(*confronto);
        std::printf("%s\n", testo_titolo(titolo, livello).c_str());
    }
    libera(tessere);
    SDL_Quit();
    return salvato ? 0 : 1;
}
