// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file in place and writing a copy from a signal handler, on real
// files in a folder of their own, with each system call made to fail in turn
// through the file operations' table.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "byte_vari.h"
#include "livello/copia_da_gestore.h"
#include "processo.h"
#include "livello/scrittura_sul_posto.h"
#include "livello/sistema.h"

namespace {

namespace fs = std::filesystem;

// The call made to fail, and how: a write takes `dopo` bytes and then
// fails, the others fail at once.
enum class Chiamata { nessuna, apri, scrivi, leggi_da, tronca, sincronizza, chiudi, rinomina };

struct Guasto {
    Chiamata chiamata = Chiamata::nessuna;
    int errore = 0;
    std::size_t dopo = 0;
    // Run when the write fails, as another program would meanwhile.
    void (*intanto)() = nullptr;
};
Guasto guasto;
std::size_t scritti_finora = 0;

int fallisci(int errore)
{
    errno = errore;
    return -1;
}

OperazioniFile con_guasto(Guasto g)
{
    guasto = g;
    scritti_finora = 0;
    OperazioniFile os = operazioni_di_sistema();
    switch (g.chiamata) {
    case Chiamata::nessuna:
        break;
    case Chiamata::apri:
        os.apri = [](const char*, int, mode_t) { return fallisci(guasto.errore); };
        break;
    case Chiamata::scrivi:
        os.scrivi = [](int fd, const void* dati, std::size_t quanti) -> ssize_t {
            const std::size_t resto = guasto.dopo - std::min(guasto.dopo, scritti_finora);
            if (resto == 0) {
                if (guasto.intanto != nullptr)
                    guasto.intanto();
                return fallisci(guasto.errore);
            }
            const ssize_t n = ::write(fd, dati, std::min(quanti, resto));
            if (n > 0)
                scritti_finora += static_cast<std::size_t>(n);
            return n;
        };
        break;
    case Chiamata::leggi_da:
        // The safety copy cannot be read; the write then takes `dopo` bytes.
        os.leggi_da = [](int, void*, std::size_t, off_t) -> ssize_t { return fallisci(EIO); };
        os.scrivi = [](int fd, const void* dati, std::size_t quanti) -> ssize_t {
            if (scritti_finora >= guasto.dopo)
                return fallisci(guasto.errore);
            const ssize_t n = ::write(fd, dati, std::min(quanti, guasto.dopo - scritti_finora));
            if (n > 0)
                scritti_finora += static_cast<std::size_t>(n);
            return n;
        };
        break;
    case Chiamata::tronca:
        os.tronca = [](int, off_t) { return fallisci(guasto.errore); };
        break;
    case Chiamata::sincronizza:
        os.sincronizza = [](int) { return fallisci(guasto.errore); };
        break;
    case Chiamata::chiudi:
        // The descriptor goes all the same, as close() does on EIO.
        os.chiudi = [](int fd) {
            ::close(fd);
            return fallisci(guasto.errore);
        };
        break;
    case Chiamata::rinomina:
        os.rinomina = [](const char*, const char*) { return fallisci(guasto.errore); };
        break;
    }
    return os;
}

class Tavola {
public:
    explicit Tavola(Guasto g) : finte_(con_guasto(g)) { usa_operazioni(&finte_); }
    ~Tavola() { usa_operazioni(nullptr); }
    Tavola(const Tavola&) = delete;
    Tavola& operator=(const Tavola&) = delete;

private:
    OperazioniFile finte_;
};

std::span<const unsigned char> come_byte(const std::string& testo)
{
    return {reinterpret_cast<const unsigned char*>(testo.data()), testo.size()};
}

// ---- in place ----

const std::string NUOVI = byte_vari(7400, 2);

// The old file, or none (-1: the write's open makes it), what fails, and
// what the file holds afterwards.
struct CasoSulPosto {
    const char* nome;
    long vecchia;  // the old file's length; -1: none, the open creates it
    Guasto guasto;
    enum { vecchio, nuovo, nuovo_e_coda, nessuno } dopo;
};

const CasoSulPosto CASI_SUL_POSTO[] = {
    {"over a shorter file", 100, {}, CasoSulPosto::nuovo},
    {"over a longer file", 12000, {}, CasoSulPosto::nuovo},
    {"a new file", -1, {}, CasoSulPosto::nuovo},
    {"write fails half-way over a shorter file", 3000, {Chiamata::scrivi, EFBIG, 4096}, CasoSulPosto::vecchio},
    {"write fails half-way over a longer file", 9000, {Chiamata::scrivi, ENOSPC, 4096}, CasoSulPosto::vecchio},
    {"write takes nothing over a file", 9000, {Chiamata::scrivi, EIO, 0}, CasoSulPosto::vecchio},
    {"cutting the old tail fails", 9000, {Chiamata::tronca, EIO}, CasoSulPosto::nuovo_e_coda},
    {"fsync fails over a file", 9000, {Chiamata::sincronizza, EIO}, CasoSulPosto::nuovo},
    {"close fails over a file", 9000, {Chiamata::chiudi, EDQUOT}, CasoSulPosto::nuovo},
    {"write fails half-way into a new file", -1, {Chiamata::scrivi, EFBIG, 4096}, CasoSulPosto::nessuno},
    {"fsync fails for a new file", -1, {Chiamata::sincronizza, EIO}, CasoSulPosto::nessuno},
    {"close fails for a new file", -1, {Chiamata::chiudi, EDQUOT}, CasoSulPosto::nessuno},
};

TEST(ScritturaSulPosto, OgniChiamataCheFallisce)
{
    for (const CasoSulPosto& caso : CASI_SUL_POSTO) {
        SCOPED_TRACE(caso.nome);
        CartellaTemporanea cartella;
        const std::string nome = cartella.file("level.map");
        const std::string vecchio = caso.vecchia < 0 ? "" : byte_vari(static_cast<std::size_t>(caso.vecchia), 1);
        FileDaScrivere file;
        if (caso.vecchia < 0) {
            file.fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
            file.creato = nome.c_str();
        } else {
            scrivi_file(nome, vecchio);
            fs::create_hard_link(nome, cartella.file("gioco.map"));
            file.fd = ::open(nome.c_str(), O_RDWR | O_CLOEXEC);
            file.leggibile = file.sul_vecchio = file_regolare(file.fd, file.lunghezza);
            ASSERT_TRUE(file.sul_vecchio);
            EXPECT_EQ(file.lunghezza, caso.vecchia);
        }
        ASSERT_GE(file.fd, 0);
        int errore = 0;
        {
            const Tavola tavola(caso.guasto);
            errore = scrivi_sul_posto(file, come_byte(NUOVI));
        }
        EXPECT_EQ(errore, caso.guasto.errore);
        EXPECT_EQ(::fcntl(file.fd, F_GETFD), -1) << "the descriptor is left open";
        switch (caso.dopo) {
        // Compared whole, not printed: the bytes say nothing to a reader.
        case CasoSulPosto::vecchio:
            EXPECT_TRUE(contenuto_file(nome) == vecchio) << "not the old bytes";
            break;
        case CasoSulPosto::nuovo:
            EXPECT_TRUE(contenuto_file(nome) == NUOVI) << "not the new bytes";
            break;
        case CasoSulPosto::nuovo_e_coda:
            EXPECT_TRUE(contenuto_file(nome) == NUOVI + vecchio.substr(NUOVI.size())) << "not the new bytes, then the old tail";
            break;
        case CasoSulPosto::nessuno:
            EXPECT_FALSE(fs::exists(nome));
            EXPECT_EQ(cartella.voci(), 0);
            break;
        }
        // In place: a hard link sees what the name sees.
        if (caso.vecchia >= 0) {
            EXPECT_TRUE(contenuto_file(cartella.file("gioco.map")) == contenuto_file(nome)) << "the hard link differs";
        }
    }
}

TEST(ScritturaSulPosto, SenzaCopiaDiSicurezzaRestaComeIlSistemaLoLascia)
{
    // Written but not readable through the descriptor, or its old bytes
    // not read back: no safety copy, so the bytes that went in stay, over
    // the rest of the old ones, and the write's own failure is the one told.
    for (const bool leggibile : {false, true}) {
        SCOPED_TRACE(leggibile ? "the safety copy's read fails" : "open for writing only");
        CartellaTemporanea cartella;
        const std::string nome = cartella.file("level.map");
        const std::string vecchio = byte_vari(9000, 1);
        scrivi_file(nome, vecchio);
        FileDaScrivere file;
        file.fd = ::open(nome.c_str(), (leggibile ? O_RDWR : O_WRONLY) | O_CLOEXEC);
        file.sul_vecchio = file_regolare(file.fd, file.lunghezza);
        file.leggibile = leggibile;
        int errore = 0;
        {
            const Tavola tavola({leggibile ? Chiamata::leggi_da : Chiamata::scrivi, ENOSPC, 4096});
            errore = scrivi_sul_posto(file, come_byte(NUOVI));
        }
        EXPECT_EQ(errore, ENOSPC);
        EXPECT_TRUE(contenuto_file(nome) == NUOVI.substr(0, 4096) + vecchio.substr(4096));
    }
}

std::string nome_conteso;

TEST(ScritturaSulPosto, UnNomeCheIntantoEDiUnAltroFileResta)
{
    // The save made the file; while its write fails, another program puts
    // a file of its own at that name. That one is not the save's to remove.
    CartellaTemporanea cartella;
    nome_conteso = cartella.file("level.map");
    scrivi_file(cartella.file("altro"), "di un altro");
    FileDaScrivere file;
    file.fd = ::open(nome_conteso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    file.creato = nome_conteso.c_str();
    Guasto g{Chiamata::scrivi, ENOSPC, 100, [] {
                 const std::string altro = fs::path(nome_conteso).parent_path() / "altro";
                 (void)std::rename(altro.c_str(), nome_conteso.c_str());
             }};
    int errore = 0;
    {
        const Tavola tavola(g);
        errore = scrivi_sul_posto(file, come_byte(NUOVI));
    }
    EXPECT_EQ(errore, ENOSPC);
    EXPECT_EQ(contenuto_file(nome_conteso), "di un altro");
}

// ---- from a handler ----

const std::string COPIA = byte_vari(7400, 4);
const std::string VECCHIA_COPIA = byte_vari(7400, 5);

struct CasoCopia {
    const char* nome;
    Guasto guasto;
};

const CasoCopia GUASTI_COPIA[] = {
    {"the temporary cannot be made", {Chiamata::apri, EACCES}},
    {"write fails half-way", {Chiamata::scrivi, ENOSPC, 4096}},
    {"write takes nothing", {Chiamata::scrivi, EFBIG, 0}},
    {"fsync fails", {Chiamata::sincronizza, EIO}},
    {"close fails", {Chiamata::chiudi, EDQUOT}},
    {"rename fails", {Chiamata::rinomina, EXDEV}},
};

struct Copiatore {
    DestinazioneCopia destinazione{};
    SpazioCopia spazio{};
};

bool copia(Copiatore& c, const std::string& dati, mode_t permessi = 0666, Guasto g = {})
{
    const Tavola tavola(g);
    return copia_da_gestore(c.destinazione, reinterpret_cast<const unsigned char*>(dati.data()), dati.size(),
                            permessi, c.spazio);
}

TEST(CopiaDaGestore, SostituisceLaVecchiaCopiaSoloConUnaIntera)
{
    for (const bool nome_proprio : {false, true}) {
        CartellaTemporanea cartella;
        const std::string vecchia = cartella.file("mio.map.hup");
        Copiatore c;
        ASSERT_TRUE(prepara_destinazione(c.destinazione, cartella.percorso() + "/", "mio.map", ".hup", nome_proprio));
        for (const CasoCopia& caso : GUASTI_COPIA) {
            SCOPED_TRACE(std::string(caso.nome) + (nome_proprio ? ", a name of its own" : ""));
            scrivi_file(vecchia, VECCHIA_COPIA);
            EXPECT_FALSE(copia(c, COPIA, 0666, caso.guasto));
            EXPECT_TRUE(contenuto_file(vecchia) == VECCHIA_COPIA) << "the old copy changed";
            EXPECT_EQ(cartella.voci(), 1) << "a temporary, or a name taken for the copy, is left behind";
        }
        ASSERT_TRUE(copia(c, COPIA));
        if (nome_proprio) {
            // Another file's copy stays; this one takes the next free name.
            EXPECT_TRUE(contenuto_file(vecchia) == VECCHIA_COPIA) << "the old copy changed";
            EXPECT_EQ(std::string(c.spazio.scritta.testo), cartella.file("mio.map-1.hup"));
        } else {
            EXPECT_EQ(std::string(c.spazio.scritta.testo), vecchia);
        }
        EXPECT_EQ(c.spazio.scritta.lunghezza, std::string(c.spazio.scritta.testo).size());
        EXPECT_TRUE(contenuto_file(c.spazio.scritta.testo) == COPIA) << "not the copy";
        EXPECT_EQ(cartella.voci(), nome_proprio ? 2 : 1);
    }
}

TEST(CopiaDaGestore, UnNomeProprioNonSostituisceMaiNulla)
{
    CartellaTemporanea cartella;
    Copiatore c;
    ASSERT_TRUE(prepara_destinazione(c.destinazione, cartella.percorso() + "/", "mio.map", ".hup", true));
    // Names held by a file, a link to nowhere, and a directory.
    scrivi_file(cartella.file("mio.map.hup"), VECCHIA_COPIA);
    fs::create_symlink(cartella.file("altrove"), cartella.file("mio.map-1.hup"));
    fs::create_directory(cartella.file("mio.map-2.hup"));
    ASSERT_TRUE(copia(c, COPIA));
    EXPECT_EQ(std::string(c.spazio.scritta.testo), cartella.file("mio.map-3.hup"));
    EXPECT_TRUE(contenuto_file(cartella.file("mio.map-3.hup")) == COPIA);
    EXPECT_TRUE(contenuto_file(cartella.file("mio.map.hup")) == VECCHIA_COPIA);
    EXPECT_TRUE(fs::is_symlink(cartella.file("mio.map-1.hup")));
    EXPECT_FALSE(fs::exists(cartella.file("altrove")));
    ASSERT_TRUE(copia(c, COPIA));
    EXPECT_EQ(std::string(c.spazio.scritta.testo), cartella.file("mio.map-4.hup"));
    EXPECT_EQ(cartella.voci(), 5);
}

TEST(CopiaDaGestore, UnNomeProprioStaInUnaVoceDiCartella)
{
    // The longest names a folder takes, and a two-byte character just where
    // the name is cut: the cut never splits it.
    const std::string e_accentata = "\xC3\xA8";
    const std::string nomi[] = {
        std::string(248, 'n') + ".map",
        std::string(251, 'n') + ".map",
        std::string(247, 'n') + e_accentata + std::string(6, 'n'),
    };
    for (const std::string& nome : nomi) {
        SCOPED_TRACE(nome.size());
        CartellaTemporanea cartella;
        Copiatore c;
        ASSERT_TRUE(prepara_destinazione(c.destinazione, cartella.percorso() + "/", nome, ".hup", true));
        for (int volta = 0; volta < 12; ++volta)
            ASSERT_TRUE(copia(c, COPIA)) << "copy " << volta << ": " << std::strerror(errno);
        for (const auto& voce : fs::directory_iterator(cartella.percorso())) {
            const std::string proprio = voce.path().filename().string();
            EXPECT_LE(proprio.size(), std::size_t{NAME_MAX});
            EXPECT_EQ(proprio.compare(proprio.size() - 4, 4, ".hup"), 0) << proprio;
            // The name cut short, never inside the character.
            const std::string radice = proprio.substr(0, proprio.find_first_of("-."));
            EXPECT_GE(radice.size(), 247u) << proprio;
            EXPECT_EQ(nome.compare(0, radice.size(), radice), 0) << proprio;
            EXPECT_NE(static_cast<unsigned char>(radice.back()), 0xC3) << proprio;
        }
        EXPECT_EQ(cartella.voci(), 12);
    }
    // Names beside the file keep it whole, too long or not: the system says.
    CartellaTemporanea cartella;
    Copiatore accanto;
    EXPECT_TRUE(prepara_destinazione(accanto.destinazione, cartella.percorso() + "/", std::string(254, 'n'), ".hup",
                                     false));
    EXPECT_FALSE(copia(accanto, COPIA));
    EXPECT_EQ(cartella.voci(), 0);
}

TEST(CopiaDaGestore, IPermessiDellaCopia)
{
    const mode_t maschera = ::umask(022);
    CartellaTemporanea cartella;
    struct Caso {
        mode_t livello;
        mode_t copia;
    };
    for (const Caso caso : {Caso{0600, 0600}, Caso{0640, 0640}, Caso{0755, 0644}, Caso{0444, 0444}}) {
        SCOPED_TRACE(caso.livello);
        const std::string livello = cartella.file("livello");
        scrivi_file(livello, "x");
        ::chmod(livello.c_str(), caso.livello);
        const std::string legame = cartella.file("legame");
        fs::remove(legame);
        fs::create_symlink(livello, legame);
        // Through a link, the level's own.
        EXPECT_EQ(permessi_della_copia(legame.c_str()), caso.livello & 0666);
        Copiatore c;
        ASSERT_TRUE(prepara_destinazione(c.destinazione, cartella.percorso() + "/", "livello", ".hup", false));
        ASSERT_TRUE(copia(c, COPIA, permessi_della_copia(livello.c_str())));
        struct stat info {};
        ASSERT_EQ(::stat(c.spazio.scritta.testo, &info), 0);
        EXPECT_EQ(info.st_mode & 07777, caso.copia);
        fs::remove(livello);
    }
    // A level not on disk yet: as a new file.
    EXPECT_EQ(permessi_della_copia(cartella.file("nuovo").c_str()), 0666u);
    ::umask(maschera);
}

}  // namespace
