// converti_livello: a level file to a Tiled map and back, so that a level
// can be painted in Tiled. The direction follows the extensions.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lettura.h"
#include "obiettivo.h"
#include "sostituzione.h"
#include "tessere.h"
#include "tmx.h"

namespace {

constexpr const char* USO =
    "usage: converti_livello [--tessere CARTELLA] [--rigoroso] IN OUT\n"
    "\tIN.map OUT.tmx:\til livello come mappa di Tiled (con le figure delle tessere accanto:\n"
    "\t\t\tconverti_livello.blocchi.png e converti_livello.byte.png)\n"
    "\tIN.tmx OUT.map:\tla mappa di Tiled come livello\n"
    "\t--tessere CARTELLA:\tla mappa prende le figure da CARTELLA e nessuna è scritta\n"
    "\t--rigoroso:\tnulla va perso: ciò che OUT non può tenere ferma la conversione\n"
    "\t\t\tprima che si scriva qualcosa (stato 1)\n"
    "\t-h, --help:\tquesto messaggio\n";

[[noreturn]] void esci(const std::string& messaggio)
{
    std::fprintf(stderr, "converti_livello: %s\n", messaggio.c_str());
    std::exit(1);
}

std::string estensione(const char* file)
{
    return std::filesystem::path(file).extension().string();
}

std::string cartella_di(const char* file)
{
    const std::filesystem::path percorso(file);
    return percorso.has_parent_path() ? percorso.parent_path().string() : ".";
}

// OUT is replaced whole: a failed or interrupted conversion never leaves
// half a file, and a link into the game's data stays a link. What of the
// old file's ACL and attributes could not be kept, the user hears of.
void scrivi_al_posto(const char* file, std::string_view contenuto)
{
    const Sostituzione esito = sostituisci_file(file, contenuto);
    if (esito.errore != 0)
        esci(std::string("impossibile scrivere ") + file + ": " + std::strerror(esito.errore));
    if (esito.acl != 0 || esito.attributi != 0) {
        const char* persi = esito.acl == 0         ? "gli attributi estesi"
                            : esito.attributi == 0 ? "l'ACL"
                                                   : "l'ACL e gli attributi estesi";
        std::fprintf(stderr, "converti_livello: %s: sostituito senza %s del vecchio file: %s\n", file, persi,
                     std::strerror(esito.acl != 0 ? esito.acl : esito.attributi));
    }
}

// Our pictures beside OUT, none of them put over a file of the user's: one
// already there with our bytes is left as it is (same inode, same time);
// a file of that name with other bytes stops the conversion before
// anything is written. Only the missing ones are written.
std::vector<const char*> tessere_mancanti(const std::string& cartella)
{
    std::vector<const char*> mancanti;
    for (const char* nome : {NOME_BLOCCHI, NOME_BYTE}) {
        const std::span<const unsigned char> png = png_tessere(nome);
        const std::string file = cartella + "/" + file_tessere(nome);
        // A FIFO, a directory or a device of that name stops it too.
        const FileLetto presente = leggi_file(file.c_str(), {png.size() + 1, false, nullptr});
        if (presente.errore == ENOENT && !presente.aperto) {
            mancanti.push_back(nome);
        } else if (presente.errore != 0) {
            esci("impossibile leggere " + file + ": " + std::strerror(presente.errore));
        } else if (presente.byte != std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) {
            esci(file + " esiste già e non è una figura di converti_livello: non lo sostituisco");
        }
    }
    return mancanti;
}

struct Opzioni {
    const char* tessere = nullptr;  // --tessere
    bool rigoroso = false;          // --rigoroso
};

// The level file and its objective. A file that does not look like a level
// (too long, or bytes after the grid that are no objective) is read as its
// grid alone, as the editor reads it, and said; strictly, it is refused.
LivelloDiviso leggi_il_livello(const char* dentro, bool rigoroso, FileLetto& letto)
{
    letto = leggi_file(dentro, {DIMENSIONE_FILE_MASSIMA, true, nullptr});
    if (letto.errore != 0)
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(letto.errore));
    LivelloDiviso diviso = dividi_livello(letto.byte);
    if (letto.troncato)
        diviso = {diviso.griglia, {}, false, {DifettoObiettivo::troppo_lungo, DIMENSIONE_FILE_MASSIMA}};
    if (diviso.sembra_livello)
        return diviso;
    const std::string perche = letto.troncato
                                   ? "più di " + std::to_string(DIMENSIONE_FILE_MASSIMA) + " byte"
                                   : std::string("dopo la griglia ") + descrivi(diviso.difetto.difetto) +
                                         " al byte " + std::to_string(diviso.difetto.byte);
    if (rigoroso)
        esci(std::string(dentro) + ": non sembra un livello: " + perche);
    std::fprintf(stderr, "converti_livello: %s: non sembra un livello (%s): letti solo i primi %zu byte\n", dentro,
                 perche.c_str(), DIMENSIONE_IMMAGINE);
    return diviso;
}

// `tessere` empty: the pictures go next to the map, where its <image>
// elements name them; otherwise the map names them in that folder.
void da_livello_a_tmx(const char* dentro, const char* fuori, const Opzioni& opzioni)
{
    const char* tessere = opzioni.tessere;
    FileLetto letto;
    const LivelloDiviso diviso = leggi_il_livello(dentro, opzioni.rigoroso, letto);
    // A shorter file leaves the remaining cells empty, as in the editor.
    Schema schema{};
    sovrapponi_immagine(schema, std::span(reinterpret_cast<const unsigned char*>(diviso.griglia.data()),
                                          diviso.griglia.size()));
    // A control character XML cannot hold: no map of Tiled could carry it.
    if (const std::size_t dove = fuori_da_xml(diviso.obiettivo); dove != std::string::npos)
        esci(std::string(dentro) + ": l'obiettivo ha un carattere di controllo al byte " +
             std::to_string(DIMENSIONE_IMMAGINE + dove) + ", che una mappa di Tiled non può tenere");
    if (tessere == nullptr) {
        const std::string cartella = cartella_di(fuori);
        for (const char* nome : tessere_mancanti(cartella)) {
            const std::span<const unsigned char> png = png_tessere(nome);
            scrivi_al_posto((cartella + "/" + file_tessere(nome)).c_str(),
                            std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        }
    }
    scrivi_al_posto(fuori, tmx_del_livello(schema, tessere == nullptr ? "" : tessere, diviso.obiettivo));
}

void da_tmx_a_livello(const char* dentro, const char* fuori, bool rigoroso)
{
    const FileLetto letto = leggi_file_tiled(dentro);
    if (letto.errore != 0)
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(letto.errore));
    const LetturaTmx lettura = leggi_tmx(letto.byte, cartella_di(dentro));
    if (!lettura.riuscita)
        esci(std::string(dentro) + ": " + lettura.errore);
    // Status 0 still: the level is whole, but what it cannot keep is said.
    // Strictly, that stops it before anything is written.
    for (const std::string& cosa : lettura.tralasciati)
        std::fprintf(stderr, rigoroso ? "converti_livello: %s: il livello non ha posto per %s\n"
                                      : "converti_livello: %s: lasciato fuori %s\n",
                     dentro, cosa.c_str());
    if (rigoroso && !lettura.tralasciati.empty())
        std::exit(1);
    scrivi_al_posto(fuori, byte_del_livello(lettura.schema, lettura.obiettivo));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(USO, stdout);
        return 0;
    }
    Opzioni opzioni;
    int primo = 1;
    for (; primo < argc; ++primo) {
        if (std::strcmp(argv[primo], "--tessere") == 0 && primo + 1 < argc && argv[primo + 1][0] != '\0' &&
            opzioni.tessere == nullptr)
            opzioni.tessere = argv[++primo];
        else if (std::strcmp(argv[primo], "--rigoroso") == 0 && !opzioni.rigoroso)
            opzioni.rigoroso = true;
        else
            break;
    }
    argv += primo - 1;
    argc -= primo - 1;
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        std::fputs(USO, stderr);
        return 1;
    }
    // Past a file-size limit a write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string da = estensione(argv[1]), a = estensione(argv[2]);
    if (da == ".map" && a == ".tmx")
        da_livello_a_tmx(argv[1], argv[2], opzioni);
    else if (da == ".tmx" && a == ".map" && opzioni.tessere == nullptr)
        da_tmx_a_livello(argv[1], argv[2], opzioni.rigoroso);
    else {
        std::fputs(USO, stderr);
        return 1;
    }
    return 0;
}
