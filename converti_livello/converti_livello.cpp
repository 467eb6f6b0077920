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
#include "tessere.h"
#include "tmx.h"

namespace {

constexpr const char* USO =
    "usage: converti_livello IN OUT\n"
    "\tIN.map OUT.tmx:\til livello come mappa di Tiled (con blocchi.png e byte.png accanto)\n"
    "\tIN.tmx OUT.map:\tla mappa di Tiled come livello\n"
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

// OUT goes to a temporary file beside it, renamed into place: a failed or
// interrupted conversion never leaves half a file.
void scrivi_al_posto(const char* file, std::string_view contenuto)
{
    std::string temporaneo = std::string(file) + ".XXXXXX";
    const int fd = ::mkstemp(temporaneo.data());
    if (fd < 0)
        esci(std::string("impossibile scrivere ") + file + ": " + std::strerror(errno));
    const mode_t maschera = ::umask(0);
    ::umask(maschera);
    ::fchmod(fd, 0666 & ~maschera);
    std::size_t scritti = 0;
    int errore = 0;
    while (scritti < contenuto.size()) {
        const ssize_t n = ::write(fd, contenuto.data() + scritti, contenuto.size() - scritti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errore = n < 0 ? errno : EIO;
            break;
        }
        scritti += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && errore == 0)
        errore = errno;
    if (errore == 0 && std::rename(temporaneo.c_str(), file) != 0)
        errore = errno;
    if (errore != 0) {
        ::unlink(temporaneo.c_str());
        esci(std::string("impossibile scrivere ") + file + ": " + std::strerror(errore));
    }
}

void da_livello_a_tmx(const char* dentro, const char* fuori)
{
    // A shorter file leaves the remaining cells empty, as in the editor.
    Schema schema{};
    if (const int errore = leggi_livello(dentro, schema))
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(errore));
    // The pictures go next to the map, where its <image> elements name them.
    const std::string cartella = cartella_di(fuori);
    for (const char* nome : {NOME_BLOCCHI, NOME_BYTE}) {
        std::string errore;
        const std::vector<unsigned char> png = png_tessere(nome, errore);
        const std::string file = cartella + "/" + nome + ".png";
        if (png.empty())
            esci("impossibile scrivere " + file + ": " + errore);
        scrivi_al_posto(file.c_str(), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    scrivi_al_posto(fuori, tmx_del_livello(schema));
}

void da_tmx_a_livello(const char* dentro, const char* fuori)
{
    // A map of this size is some hundred kilobytes; past 64 MiB it is not one.
    FileLetto letto = leggi_file(dentro, {std::size_t{64} << 20, true, nullptr});
    if (letto.errore == 0 && letto.troncato)
        letto.errore = EFBIG;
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
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        std::fputs(USO, stderr);
        return 1;
    }
    // Past a file-size limit a write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string da = estensione(argv[1]), a = estensione(argv[2]);
    if (da == ".map" && a == ".tmx")
        da_livello_a_tmx(argv[1], argv[2]);
    else if (da == ".tmx" && a == ".map")
        da_tmx_a_livello(argv[1], argv[2]);
    else {
        std::fputs(USO, stderr);
        return 1;
    }
    return 0;
}
