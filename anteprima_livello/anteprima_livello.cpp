// anteprima_livello: shows a level file as the game sees its blocks, with
// vidaux; follows the file and redraws on every save; or writes the same
// picture to a BMP without any display.
#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "disegno.h"
#include "griglia.h"
#include "lettura.h"
#include "osservatore.h"
#include "sorveglianza.h"
#include "sostituzione.h"
#include "uscita_bmp.h"
#include "vidaux.h"

namespace {

constexpr const char* USO =
    "usage: anteprima_livello [FILE] [--griglia] [--segui | --bmp OUT.bmp]\n"
    "\tFILE:\t\til livello da mostrare (level.map)\n"
    "\t--griglia:\tla griglia delle celle, coi numeri di righe e colonne\n"
    "\t--segui:\tridisegna a ogni salvataggio del file\n"
    "\t--bmp OUT.bmp:\tscrive l'immagine senza aprire una finestra;\n"
    "\t\t\tun OUT.bmp esistente solo se è un'immagine BMP\n"
    "\t-h, --help:\tquesto messaggio\n"
    "Nella finestra g mostra e nasconde la griglia; Esc, q o il pulsante\n"
    "di chiusura la chiudono.\n";

[[noreturn]] void uso_sbagliato()
{
    std::fputs(USO, stderr);
    std::exit(1);
}

struct Opzioni {
    const char* file = "level.map";
    const char* bmp = nullptr;
    bool segui = false;
    bool griglia = false;
};

Opzioni leggi_opzioni(int argc, char** argv)
{
    Opzioni opzioni;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argomento = argv[i];
        if (argomento == "-h" || argomento == "--help") {
            std::fputs(USO, stdout);
            std::exit(0);
        }
        if (argomento == "--bmp" && i + 1 < argc)
            opzioni.bmp = argv[++i];
        else if (argomento == "--segui")
            opzioni.segui = true;
        else if (argomento == "--griglia")
            opzioni.griglia = true;
        else if (argomento.starts_with("-"))
            uso_sbagliato();
        else
            opzioni.file = argv[i];
    }
    if (opzioni.segui && opzioni.bmp != nullptr)
        uso_sbagliato();
    return opzioni;
}

[[noreturn]] void fallisci(const char* file, int errore)
{
    std::fprintf(stderr, "anteprima_livello: impossibile leggere %s: %s\n", file, std::strerror(errore));
    std::exit(1);
}

[[noreturn]] void fallisci_sdl()
{
    std::fprintf(stderr, "anteprima_livello: %s\n", SDL_GetError());
    std::exit(1);
}

void ridisegna(SDL_Surface* schermo, const Schema& livello, Tessere& tessere, bool griglia)
{
    if (!disegna(schermo, livello, tessere))
        fallisci_sdl();
    if (griglia)
        disegna_griglia(schermo, livello);
    SDL_Flip(schermo);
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
        std::fprintf(stderr, "anteprima_livello: impossibile scrivere %s: %s\n", bmp, SDL_GetError());
        if (memoria != nullptr)
            SDL_RWclose(memoria);
        return false;
    }
    immagine.resize(static_cast<std::size_t>(SDL_RWtell(memoria)));
    SDL_RWclose(memoria);
    if (const int errore = sostituisci_file(bmp, immagine)) {
        std::fprintf(stderr, "anteprima_livello: impossibile scrivere %s: %s\n", bmp, std::strerror(errore));
        return false;
    }
    return true;
}

// Without a display SDL falls back quietly to a driver that opens no window:
// off-screen on SDL2, ASCII art in the terminal on classic SDL 1.2. A window
// nobody can see would wait for ever for a key. Before init: nothing names a
// display; after it: the driver SDL fell back to. A driver the user chose
// with SDL_VIDEODRIVER is theirs.
bool senza_display_da_aprire()
{
    return std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
           std::getenv("WAYLAND_DISPLAY") == nullptr;
}

bool senza_display()
{
    if (std::getenv("SDL_VIDEODRIVER") != nullptr)
        return false;
    char nome[32] = "";
    SDL_VideoDriverName(nome, sizeof nome);
    const std::string_view driver = nome;
    return driver.empty() || driver == "dummy" || driver == "offscreen" || driver == "caca" ||
           driver == "aalib";
}

constexpr const char* NESSUN_DISPLAY = "anteprima_livello: nessun display: usare --bmp FILE\n";

// The window's title: the file's name; the cell under the mouse and what
// it holds; or that the followed file is not there.
class Titolo {
public:
    explicit Titolo(const char* file) : prefisso_(std::string("anteprima_livello ") + file) {}

    void mouse(int x, int y)
    {
        riga_ = y / LATO;
        colonna_ = x / LATO;
        dentro_ = x >= 0 && y >= 0 && riga_ < RIGHE && colonna_ < COLONNE;
    }
    void fuori() { dentro_ = false; }
    void assente(bool assente) { assente_ = assente; }

    void mostra(const Schema& livello)
    {
        std::string titolo = prefisso_;
        if (assente_) {
            titolo += " - file assente";
        } else if (dentro_) {
            const Tripletta c = intero_in_tripletta(cella(livello, riga_, colonna_));
            titolo += " - riga " + std::to_string(riga_) + " colonna " + std::to_string(colonna_) + ": " +
                      std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c);
        }
        // X hears of a title only when it changes.
        if (titolo == attuale_)
            return;
        attuale_ = titolo;
        SDL_WM_SetCaption(titolo.c_str(), nullptr);
    }

private:
    std::string prefisso_;
    std::string attuale_;
    bool dentro_ = false;
    bool assente_ = false;
    int riga_ = 0, colonna_ = 0;
};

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

// Reads the followed file for a redraw: false keeps the last picture. A
// file that is not there (nor, perhaps, its folder) is an empty level
// until it comes back; any other failure is said once, until the file can
// be read again. A FIFO is refused: its writer would hold the window until
// it wrote, and what it wrote is gone once read.
bool rileggi(Seguito& seguito, Schema& livello, Titolo& titolo)
{
    file_in_lettura();
    const int errore = leggi_livello(seguito.percorso.c_str(), livello, false);
    const bool assente = errore == ENOENT || errore == ENOTDIR;
    titolo.assente(assente);
    if (assente)
        livello = Schema{};
    if (errore == 0 || assente) {
        seguito.detto = false;
        return true;
    }
    if (!seguito.detto)
        std::fprintf(stderr, "anteprima_livello: impossibile leggere %s: %s\n", seguito.nome, std::strerror(errore));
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

int finestra(const Opzioni& opzioni, Schema& livello)
{
    if (senza_display_da_aprire()) {
        std::fputs(NESSUN_DISPLAY, stderr);
        return 1;
    }
    SDL_Surface* schermo = init(COLONNE * LATO, RIGHE * LATO, 32);
    if (senza_display()) {
        SDL_Quit();  // a terminal driver gives the terminal back
        std::fputs(NESSUN_DISPLAY, stderr);
        return 1;
    }
    // Followed by its full name: a folder replaced under that name is
    // the one the saves now land in.
    Seguito seguito{opzioni.file, percorso_assoluto(opzioni.file)};
    if (!avvia_osservatore(opzioni.segui ? seguito.percorso.c_str() : nullptr)) {
        std::fprintf(stderr, "anteprima_livello: impossibile seguire %s: %s\n", opzioni.file,
                     std::strerror(errno));
        SDL_Quit();
        return 1;
    }
    Titolo titolo(opzioni.file);
    if (opzioni.segui)
        rileggi(seguito, livello, titolo);
    Tessere tessere;
    bool griglia = opzioni.griglia;
    ridisegna(schermo, livello, tessere, griglia);
    titolo.mostra(livello);
    SDL_Event evento;
    while (SDL_WaitEvent(&evento)) {
        if (chiude(evento))
            break;
        if (evento.type == SDL_KEYDOWN && evento.key.keysym.sym == SDLK_g) {
            griglia = !griglia;
            ridisegna(schermo, livello, tessere, griglia);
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
            titolo.mouse(evento.motion.x, evento.motion.y);
        else if (evento.type == SDL_ACTIVEEVENT && (evento.active.state & SDL_APPMOUSEFOCUS) &&
                 !evento.active.gain)
            titolo.fuori();
        if (evento.type == EVENTO_FILE ? rileggi(seguito, livello, titolo) : da_ridisegnare(evento))
            ridisegna(schermo, livello, tessere, griglia);
        titolo.mostra(livello);
    }
    // The thread pushes events: it ends before SDL's queue does.
    ferma_osservatore();
    libera(tessere);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const Opzioni opzioni = leggi_opzioni(argc, argv);
    // Past a size limit the BMP's write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);

    Schema livello{};
    if (!opzioni.segui) {
        if (const int errore = leggi_livello(opzioni.file, livello))
            fallisci(opzioni.file, errore);
    }
    if (opzioni.bmp == nullptr)
        return finestra(opzioni, livello);
    if (!uscita_sovrascrivibile(opzioni.bmp))
        return 1;

    setenv("SDL_VIDEODRIVER", "dummy", 1);  // draw off-screen: no display needed
    SDL_Surface* schermo = init(COLONNE * LATO, RIGHE * LATO, 32);
    Tessere tessere;
    ridisegna(schermo, livello, tessere, opzioni.griglia);
    const bool salvato = salva_bmp(schermo, opzioni.bmp);
    libera(tessere);
    SDL_Quit();
    return salvato ? 0 : 1;
}
