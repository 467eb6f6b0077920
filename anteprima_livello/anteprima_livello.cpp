// anteprima_livello: shows a level file as the game sees its blocks, with
// vidaux, or writes the same picture to a BMP without any display.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "tavolozza.h"
#include "vidaux.h"

namespace {

// The level file: 37 rows x 50 cells of 4 little-endian bytes, row-major;
// the block value is the cell's lowest byte.
constexpr int RIGHE = 37;
constexpr int COLONNE = 50;
constexpr int LATO = 16;  // pixels per tile
constexpr std::size_t DIMENSIONE = RIGHE * COLONNE * 4;

struct Livello {
    unsigned char byte[DIMENSIONE];  // a shorter file leaves the rest 0
};

int blocco(const Livello& livello, int riga, int colonna)
{
    return livello.byte[(riga * COLONNE + colonna) * 4];
}

[[noreturn]] void fallisci(const char* file, int errore)
{
    std::fprintf(stderr, "anteprima_livello: impossibile leggere %s: %s\n", file,
                 std::strerror(errore));
    std::exit(1);
}

Livello leggi_livello(const char* file)
{
    Livello livello{};
    const int fd = ::open(file, O_RDONLY);
    if (fd < 0)
        fallisci(file, errno);
    std::size_t letti = 0;
    while (letti < DIMENSIONE) {
        const ssize_t n = ::read(fd, livello.byte + letti, DIMENSIONE - letti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int errore = errno;
            ::close(fd);
            fallisci(file, errore);
        }
        if (n == 0)
            break;
        letti += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return livello;
}

// One surface per colour in use, made on first need and blitted per tile.
void disegna(SDL_Surface* schermo, const Livello& livello)
{
    SDL_FillRect(schermo, nullptr, SDL_MapRGB(schermo->format, SFONDO.r, SFONDO.g, SFONDO.b));
    SDL_Surface* tessere[16] = {};
    for (int riga = 0; riga < RIGHE; ++riga) {
        for (int colonna = 0; colonna < COLONNE; ++colonna) {
            const int valore = blocco(livello, riga, colonna);
            if (valore == 0)
                continue;
            SDL_Surface*& tessera = tessere[(valore - 1) % 16];
            if (tessera == nullptr)
                tessera = crea_superficie(LATO, LATO, 32, colore_blocco(valore));
            if (tessera == nullptr) {
                std::fprintf(stderr, "anteprima_livello: %s\n", SDL_GetError());
                std::exit(1);
            }
            SDL_Rect dove = {static_cast<Sint16>(colonna * LATO), static_cast<Sint16>(riga * LATO),
                             LATO, LATO};
            SDL_BlitSurface(tessera, nullptr, schermo, &dove);
        }
    }
    for (SDL_Surface* tessera : tessere)
        SDL_FreeSurface(tessera);
}

[[noreturn]] void uso()
{
    std::fputs("usage: anteprima_livello [FILE] [--bmp OUT.bmp]\n"
               "\tFILE:\t\til livello da mostrare (level.map)\n"
               "\t--bmp OUT.bmp:\tscrive l'immagine senza aprire una finestra\n",
               stderr);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* file = "level.map";
    const char* bmp = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argomento = argv[i];
        if (argomento == "--bmp" && i + 1 < argc)
            bmp = argv[++i];
        else if (argomento.starts_with("-"))
            uso();
        else
            file = argv[i];
    }

    const Livello livello = leggi_livello(file);
    if (bmp != nullptr)
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // draw off-screen: no display needed
    SDL_Surface* schermo = init(COLONNE * LATO, RIGHE * LATO, 32);

    get_fps();  // start the clock for this frame
    disegna(schermo, livello);
    SDL_Flip(schermo);
    const Uint32 fps = get_fps();

    int esito = 0;
    if (bmp != nullptr) {
        if (SDL_SaveBMP(schermo, bmp) != 0) {
            std::fprintf(stderr, "anteprima_livello: impossibile scrivere %s: %s\n", bmp,
                         SDL_GetError());
            esito = 1;
        }
    } else {
        const std::string titolo = "anteprima_livello " + std::string(file) + " - " +
                                   std::to_string(fps) + " fps";
        SDL_WM_SetCaption(titolo.c_str(), nullptr);
        attendi_un_tasto();
    }
    SDL_Quit();
    return esito;
}
