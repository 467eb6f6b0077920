// The check on OUT before --bmp writes over it.
#include "uscita_bmp.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "lettura.h"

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
        std::fprintf(stderr, "anteprima_livello: impossibile leggere %s: %s\n", bmp, std::strerror(letto.errore));
        return false;
    }
    if (letto.errore != 0 || !sembra_bmp(reinterpret_cast<const unsigned char*>(letto.byte.data()), letto.byte.size())) {
        std::fprintf(stderr, "anteprima_livello: %s non è un'immagine BMP: non viene sovrascritto\n", bmp);
        return false;
    }
    return true;
}
