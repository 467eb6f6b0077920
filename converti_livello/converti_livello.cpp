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
#include "sostituzione.h"
#include "tessere.h"
#include "tmx.h"

namespace {

constexpr const char* USO =
    "usage: converti_livello [--tessere CARTELLA] IN OUT\n"
    "\tIN.map OUT.tmx:\til livello come mappa di Tiled (con le figure delle tessere accanto:\n"
    "\t\t\tconverti_livello.blocchi.png e converti_livello.byte.png)\n"
    "\tIN.tmx OUT.map:\tla mappa di Tiled come livello\n"
    "\t--tessere CARTELLA:\tla mappa prende le figure da CARTELLA e nessuna è scritta\n"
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

// `tessere` empty: the pictures go next to the map, where its <image>
// elements name them; otherwise the map names them in that folder.
void da_livello_a_tmx(const char* dentro, const char* fuori, const char* tessere)
{
    // A shorter file leaves the remaining cells empty, as in the editor.
    Schema schema{};
    if (const int errore = leggi_livello(dentro, schema))
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(errore));
    if (tessere == nullptr) {
        const std::string cartella = cartella_di(fuori);
        for (const char* nome : tessere_mancanti(cartella)) {
            const std::span<const unsigned char> png = png_tessere(nome);
            scrivi_al_posto((cartella + "/" + file_tessere(nome)).c_str(),
                            std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        }
    }
    scrivi_al_posto(fuori, tmx_del_livello(schema, tessere == nullptr ? "" : tessere));
}

void da_tmx_a_livello(const char* dentro, const char* fuori)
{
    const FileLetto letto = leggi_file_tiled(dentro);
    if (letto.errore != 0)
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(letto.errore));
    const LetturaTmx lettura = leggi_tmx(letto.byte, cartella_di(dentro));
    if (!lettura.riuscita)
        esci(std::string(dentro) + ": " + lettura.errore);
    // Status 0 still: the level is whole, but what it cannot keep is said.
    for (const std::string& cosa : lettura.tralasciati)
        std::fprintf(stderr, "converti_livello: %s: lasciato fuori %s\n", dentro, cosa.c_str());
    const Immagine immagine = immagine_schema(lettura.schema);
    scrivi_al_posto(fuori, std::string_view(reinterpret_cast<const char*>(immagine.data()), immagine.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(USO, stdout);
        return 0;
    }
    const char* tessere = nullptr;
    if (argc == 5 && std::strcmp(argv[1], "--tessere") == 0 && argv[2][0] != '\0') {
        tessere = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        std::fputs(USO, stderr);
        return 1;
    }
    // Past a file-size limit a write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string da = estensione(argv[1]), a = estensione(argv[2]);
    if (da == ".map" && a == ".tmx")
        da_livello_a_tmx(argv[1], argv[2], tessere);
    else if (da == ".tmx" && a == ".map" && tessere == nullptr)
        da_tmx_a_livello(argv[1], argv[2]);
    else {
        std::fputs(USO, stderr);
        return 1;
    }
    return 0;
}
