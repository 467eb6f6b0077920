// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file whole: the new content under the old mode, ACL,
// attributes, owner and links, only over a regular file the user may
// write, a temporary file that is never left behind (failure, Ctrl-C) and
// never written through a link planted at its name.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "operazioni_finte.h"
#include "processo.h"
#include "livello/sostituzione.h"

namespace {

namespace fs = std::filesystem;

mode_t modo_di(const std::string& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(SostituisciFile, UnFileNuovoHaIPermessiDellaMaschera)
{
    for (const mode_t maschera : {mode_t{0}, mode_t{002}, mode_t{022}, mode_t{077}}) {
        CartellaTemporanea cartella;
        const mode_t prima = ::umask(maschera);
        const int errore = sostituisci_file(cartella.file("nuovo").c_str(), "contenuto").errore;
        ::umask(prima);
        EXPECT_EQ(errore, 0);
        EXPECT_EQ(contenuto_file(cartella.file("nuovo")), "contenuto");
        EXPECT_EQ(modo_di(cartella.file("nuovo")), 0666 & ~maschera) << maschera;
        EXPECT_EQ(cartella.voci(), 1);
    }
}

TEST(SostituisciFile, IlVecchioTieneModoProprietarioEGruppo)
{
    CartellaTemporanea cartella;
    const std::string file = cartella.file("vecchio");
    for (const mode_t modo : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0444}}) {
        // Only root may replace a read-only file.
        if (modo == 0444 && ::geteuid() != 0)
            continue;
        scrivi_file(file, "prima");
        ::chmod(file.c_str(), modo);
        // Another user's file, where we may give it back (as root).
        const bool altrui = ::geteuid() == 0 && ::chown(file.c_str(), 65534, 65534) == 0;
        EXPECT_EQ(sostituisci_file(file.c_str(), "dopo").errore, 0);
        EXPECT_EQ(contenuto_file(file), "dopo");
        EXPECT_EQ(modo_di(file), modo);
        struct stat info {};
        ::stat(file.c_str(), &info);
        if (altrui) {
            EXPECT_EQ(info.st_uid, 65534u);
            EXPECT_EQ(info.st_gid, 65534u);
        } else {
            EXPECT_EQ(info.st_uid, ::geteuid());
        }
        EXPECT_EQ(cartella.voci(), 1);
    }
}

TEST(SostituisciFile, UnCollegamentoRestaTaleEIlSuoBersaglioCambia)
{
    CartellaTemporanea cartella;
    fs::create_directories(cartella.file("gioco/dati"));
    scrivi_file(cartella.file("gioco/dati/1.map"), "vecchio");
    ::chmod(cartella.file("gioco/dati/1.map").c_str(), 0640);
    // A relative link, to another relative link, to the game's level.
    fs::create_symlink("dati/1.map", cartella.file("gioco/ultimo"));
    fs::create_symlink("gioco/ultimo", cartella.file("livello.map"));
    EXPECT_EQ(sostituisci_file(cartella.file("livello.map").c_str(), "nuovo").errore, 0);
    EXPECT_TRUE(fs::is_symlink(cartella.file("livello.map")));
    EXPECT_TRUE(fs::is_symlink(cartella.file("gioco/ultimo")));
    EXPECT_EQ(contenuto_file(cartella.file("gioco/dati/1.map")), "nuovo");
    EXPECT_EQ(modo_di(cartella.file("gioco/dati/1.map")), 0640u);
    EXPECT_EQ(cartella.voci(), 2);  // gioco and the link
    EXPECT_EQ(std::distance(fs::directory_iterator(cartella.file("gioco/dati")), {}), 1);
    // A link to what does not exist yet: created there, as a plain write would.
    fs::create_symlink("gioco/dati/2.map", cartella.file("due.map"));
    EXPECT_EQ(sostituisci_file(cartella.file("due.map").c_str(), "secondo").errore, 0);
    EXPECT_TRUE(fs::is_symlink(cartella.file("due.map")));
    EXPECT_EQ(contenuto_file(cartella.file("gioco/dati/2.map")), "secondo");
    // A loop of links is an error, not a hang.
    fs::create_symlink("giro_b", cartella.file("giro_a"));
    fs::create_symlink("giro_a", cartella.file("giro_b"));
    EXPECT_EQ(sostituisci_file(cartella.file("giro_a").c_str(), "x").errore, ELOOP);
}

TEST(SostituisciFile, OgniNomeLecitoFinoANameMax)
{
    for (const std::size_t lunghezza : {std::size_t{5}, std::size_t{247}, std::size_t{248}, std::size_t{254},
                                        std::size_t{255}}) {
        CartellaTemporanea cartella;
        const std::string file = cartella.file(std::string(lunghezza - 4, 'l') + ".tmx");
        scrivi_file(file, "prima");
        EXPECT_EQ(sostituisci_file(file.c_str(), "dopo").errore, 0) << lunghezza;
        EXPECT_EQ(contenuto_file(file), "dopo");
        EXPECT_EQ(cartella.voci(), 1);
    }
}

std::string vittima;  // what a planted link points to

int apri_con_trappola(const char* nome, int modi, mode_t permessi)
{
    // Someone guesses the name first and plants a link to our victim.
    if (modi & O_CREAT)
        (void)::symlink(vittima.c_str(), nome);
    return operazioni_di_sistema().apri(nome, modi, permessi);
}

TEST(SostituisciFile, NonScriveMaiAttraversoUnCollegamentoPiantato)
{
    CartellaTemporanea cartella;
    vittima = cartella.file("vittima");
    scrivi_file(vittima, "intatta");
    int errore;
    {
        const ConOperazioni trappola([](OperazioniFile& o) { o.apri = apri_con_trappola; });
        errore = sostituisci_file(cartella.file("mappa.tmx").c_str(), "contenuto").errore;
    }
    EXPECT_NE(errore, 0);  // every name it tried was taken
    EXPECT_EQ(contenuto_file(vittima), "intatta");
    EXPECT_FALSE(fs::exists(cartella.file("mappa.tmx")));
}

int fallisce_con_eio(int)
{
    errno = EIO;
    return -1;
}

ssize_t scrive_due_byte(int fd, const void* dati, std::size_t quanti)
{
    static int chiamate = 0;
    if (++chiamate > 1) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, dati, std::min<std::size_t>(quanti, 2));
}

TEST(SostituisciFile, UnFallimentoLasciaIlVecchioESenzaTemporaneo)
{
    const struct {
        const char* caso;
        std::function<void(OperazioniFile&)> cambia;
        int errore;
    } casi[] = {
        {"the disk fills", [](OperazioniFile& o) { o.scrivi = scrive_due_byte; }, ENOSPC},
        {"fsync fails", [](OperazioniFile& o) { o.sincronizza = fallisce_con_eio; }, EIO},
        {"close fails", [](OperazioniFile& o) { o.chiudi = [](int fd) { ::close(fd); errno = EIO; return -1; }; }, EIO},
        {"rename fails", [](OperazioniFile& o) { o.rinomina = [](const char*, const char*) { errno = EXDEV; return -1; }; }, EXDEV},
    };
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("l.map"), "vecchio");
        int errore;
        {
            const ConOperazioni finte(caso.cambia);
            errore = sostituisci_file(cartella.file("l.map").c_str(), "nuovo e più lungo").errore;
        }
        SCOPED_TRACE(caso.caso);
        EXPECT_EQ(errore, caso.errore) << std::strerror(errore);
        EXPECT_EQ(contenuto_file(cartella.file("l.map")), "vecchio");
        EXPECT_EQ(cartella.voci(), 1);
    }
}

int apri_senza_cartelle(const char* nome, int modi, mode_t permessi)
{
    if (modi & O_DIRECTORY) {
        errno = EACCES;  // a folder of mode 0300
        return -1;
    }
    return operazioni_di_sistema().apri(nome, modi, permessi);
}

TEST(SostituisciFile, UnaCartellaCheNonSiPuoLeggereNonFaFallireIlRinomino)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("l.map"), "vecchio");
    int errore;
    {
        const ConOperazioni finte([](OperazioniFile& o) { o.apri = apri_senza_cartelle; });
        errore = sostituisci_file(cartella.file("l.map").c_str(), "nuovo").errore;
    }
    EXPECT_EQ(errore, 0) << std::strerror(errore);
    EXPECT_EQ(contenuto_file(cartella.file("l.map")), "nuovo");
}

int fallisce_per_le_cartelle(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

TEST(SostituisciFile, UnFsyncDellaCartellaFallitoERiferito)
{
    CartellaTemporanea cartella;
    int errore;
    {
        const ConOperazioni finte([](OperazioniFile& o) { o.sincronizza = fallisce_per_le_cartelle; });
        errore = sostituisci_file(cartella.file("l.map").c_str(), "nuovo").errore;
    }
    EXPECT_EQ(errore, EIO);
    EXPECT_EQ(cartella.voci(), 1);  // renamed already: no temporary file is left
}

int segnale_da_dare = 0;
bool fsync_fallisce = false;
int sincronizza_e_segnala(int fd)
{
    ::raise(segnale_da_dare);  // Ctrl-C at the worst moment
    if (fsync_fallisce) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// A signal in the middle waits for the rename, or for the temporary's
// removal when the work fails, then acts as the caller arranged: the
// process ends by it, or it stays ignored, and no temporary is left.
TEST(SostituisciFile, UnSegnaleAspettaCheIlTemporaneoSiaAndato)
{
    const struct {
        int segnale;
        bool ignorato;
        bool fallisce;
    } casi[] = {{SIGINT, false, false}, {SIGTERM, false, false}, {SIGHUP, false, false},
                {SIGQUIT, false, false}, {SIGINT, true, false}, {SIGTERM, false, true}};
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("l.map"), "vecchio");
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            const struct rlimit nessun_core {0, 0};
            ::setrlimit(RLIMIT_CORE, &nessun_core);
            std::signal(caso.segnale, caso.ignorato ? SIG_IGN : SIG_DFL);
            segnale_da_dare = caso.segnale;
            fsync_fallisce = caso.fallisce;
            const ConOperazioni finte([](OperazioniFile& o) { o.sincronizza = sincronizza_e_segnala; });
            const int errore = sostituisci_file(cartella.file("l.map").c_str(), "nuovo").errore;
            // Only an ignored signal lets the process come back here.
            ::_exit(errore == 0 ? 0 : 1);
        }
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        SCOPED_TRACE(std::string(strsignal(caso.segnale)) + (caso.ignorato ? ", ignored" : "") +
                     (caso.fallisce ? ", fsync fails" : ""));
        if (caso.ignorato)
            EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
        else
            EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == caso.segnale) << stato;
        EXPECT_EQ(contenuto_file(cartella.file("l.map")), caso.fallisce ? "vecchio" : "nuovo");
        EXPECT_EQ(cartella.voci(), 1);
    }
}

volatile std::sig_atomic_t ricevuti = 0;
struct sigaction durante {};
sigset_t maschera_durante;

int sincronizza_e_guarda(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return ::fsync(fd);  // the folder's, after the rename
    ::raise(SIGTERM);
    ::sigaction(SIGTERM, nullptr, &durante);
    ::pthread_sigmask(SIG_SETMASK, nullptr, &maschera_durante);
    return ::fsync(fd);
}

// The caller's handler is never swapped: a signal in the middle reaches it,
// once the file is replaced; and the caller's mask is back as it was.
TEST(SostituisciFile, IlGestoreDelChiamanteRiceveIlSegnaleDopo)
{
    CartellaTemporanea cartella;
    struct sigaction mio {};
    mio.sa_handler = [](int) { ricevuti = ricevuti + 1; };
    struct sigaction prima {};
    ::sigaction(SIGTERM, &mio, &prima);
    // The caller holds SIGHUP off itself: it stays held.
    sigset_t hup, maschera_prima, maschera_dopo;
    sigemptyset(&hup);
    sigaddset(&hup, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &hup, &maschera_prima);
    ricevuti = 0;
    Sostituzione esito;
    {
        const ConOperazioni finte([](OperazioniFile& o) { o.sincronizza = sincronizza_e_guarda; });
        esito = sostituisci_file(cartella.file("f").c_str(), "x");
    }
    const int ricevuti_al_ritorno = ricevuti;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &maschera_dopo);
    ::pthread_sigmask(SIG_SETMASK, &maschera_prima, nullptr);
    ::sigaction(SIGTERM, &prima, nullptr);
    EXPECT_EQ(esito.errore, 0);
    EXPECT_EQ(contenuto_file(cartella.file("f")), "x");
    EXPECT_EQ(cartella.voci(), 1);
    EXPECT_EQ(durante.sa_handler, mio.sa_handler);
    EXPECT_EQ(sigismember(&maschera_durante, SIGTERM), 1);  // held off in the middle
    EXPECT_EQ(ricevuti_al_ritorno, 1);
    EXPECT_EQ(sigismember(&maschera_dopo, SIGHUP), 1);
    EXPECT_EQ(sigismember(&maschera_dopo, SIGTERM), 0);
    EXPECT_EQ(sigismember(&maschera_dopo, SIGINT), 0);
}

// Made at `file`: what a replacement must leave as it is.
void crea_fifo(const std::string& file)
{
    ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
}

void crea_cartella(const std::string& file)
{
    ASSERT_EQ(::mkdir(file.c_str(), 0777), 0);
}

void crea_socket(const std::string& file)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un indirizzo{};
    indirizzo.sun_family = AF_UNIX;
    ASSERT_LT(file.size(), sizeof indirizzo.sun_path);
    std::memcpy(indirizzo.sun_path, file.c_str(), file.size() + 1);
    EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo), 0);
    ::close(s);
}

// Only root makes a device node; any user's table may report one. The node
// is a plain file here, so a replacement that would go through harms
// nothing of the system's.
std::string dispositivo;
int stato_da_dispositivo(const char* nome, struct stat* info)
{
    const int esito = ::lstat(nome, info);
    if (esito == 0 && nome == dispositivo) {
        info->st_mode = S_IFCHR | 0666;
        info->st_rdev = makedev(1, 3);
    }
    return esito;
}

TEST(SostituisciFile, SoloUnFileRegolareAncheInFondoAICollegamenti)
{
    const struct {
        const char* caso;
        void (*crea)(const std::string&);
        int errore;
    } casi[] = {
        {"FIFO", crea_fifo, ENOTSUP},
        {"directory", crea_cartella, EISDIR},
        {"socket", crea_socket, ENXIO},
        {"device", [](const std::string& f) { scrivi_file(f, "un dispositivo"); }, ENODEV},
    };
    for (const auto& caso : casi) {
        for (const bool collegato : {false, true}) {
            CartellaTemporanea cartella;
            const std::string cosa = cartella.file("cosa");
            caso.crea(cosa);
            struct stat prima {};
            ASSERT_EQ(::lstat(cosa.c_str(), &prima), 0);
            dispositivo = caso.errore == ENODEV ? cosa : "";
            // Two links deep: l.map -> giro -> cosa.
            std::string nome = cosa;
            if (collegato) {
                fs::create_symlink("cosa", cartella.file("giro"));
                fs::create_symlink("giro", cartella.file("l.map"));
                nome = cartella.file("l.map");
            }
            Sostituzione esito;
            {
                const ConOperazioni finte([](OperazioniFile& o) { o.stato_nome = stato_da_dispositivo; });
                esito = sostituisci_file(nome.c_str(), "nuovo");
            }
            SCOPED_TRACE(std::string(caso.caso) + (collegato ? " through links" : ""));
            EXPECT_EQ(esito.errore, caso.errore) << std::strerror(esito.errore);
            struct stat dopo {};
            ASSERT_EQ(::lstat(cosa.c_str(), &dopo), 0);
            EXPECT_EQ(dopo.st_ino, prima.st_ino);
            EXPECT_EQ(dopo.st_mode, prima.st_mode);
            EXPECT_EQ(cartella.voci(), collegato ? 3 : 1);
        }
    }
}

int nega_scrittura(const char*, int)
{
    errno = EROFS;
    return -1;
}

// A file the user may not write stays as it is, though its folder would let
// it be renamed over. Run as a user the permission bits bind, with root's
// real identity kept where the tests run as root: asked as the effective
// user, as a write would be.
TEST(SostituisciFile, UnFileDiSolaLetturaNonESostituito)
{
    CartellaTemporanea cartella;
    fs::permissions(cartella.percorso(), fs::perms::all);
    const std::string file = cartella.file("l.map");
    scrivi_file(file, "vecchio");
    ::chmod(file.c_str(), 0444);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(0, 65534, 0) != 0))
            ::_exit(100);
        ::_exit(sostituisci_file(file.c_str(), "nuovo").errore);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    ASSERT_TRUE(WIFEXITED(stato)) << stato;
    EXPECT_EQ(WEXITSTATUS(stato), EACCES) << std::strerror(WEXITSTATUS(stato));
    EXPECT_EQ(contenuto_file(file), "vecchio");
    EXPECT_EQ(cartella.voci(), 1);
    // What the system answers is the answer, root's too (a read-only mount).
    Sostituzione esito;
    {
        const ConOperazioni finte([](OperazioniFile& o) { o.accesso = nega_scrittura; });
        esito = sostituisci_file(file.c_str(), "nuovo");
    }
    EXPECT_EQ(esito.errore, EROFS);
    EXPECT_EQ(contenuto_file(file), "vecchio");
    EXPECT_EQ(cartella.voci(), 1);
}

// The ACL as getfacl prints it, without the header that names the file.
std::string acl_di(const std::string& file)
{
    const Esito esito = esegui({{"/usr/bin/getfacl", "--omit-header", file}, "", "", {}});
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    return esito.uscita;
}

std::string attributo(const std::string& file, const char* nome)
{
    char valore[64];
    const ssize_t n = ::getxattr(file.c_str(), nome, valore, sizeof valore);
    return n < 0 ? std::string("errno ") + std::to_string(errno) : std::string(valore, static_cast<std::size_t>(n));
}

// A named user may read, and the group no more than read: the ACL's mask is
// r--. Empty where the file system has no ACL or user attributes: the reason.
std::string con_acl_e_attributo(const std::string& file)
{
    scrivi_file(file, "vecchio");
    ::chmod(file.c_str(), 0640);
    const Esito acl = esegui({{"/usr/bin/setfacl", "-m", "u:nobody:r,g::rw,m::r", file}, "", "", {}});
    if (acl.stato != 0)
        return "setfacl refused (the acl package in scripts/setup.sh has it): " + acl.errori;
    if (::setxattr(file.c_str(), "user.prova", "valore", 6, 0) != 0)
        return std::string("setxattr refused: ") + std::strerror(errno);
    return {};
}

TEST(SostituisciFile, ACLEAttributiEstesiRestano)
{
    CartellaTemporanea cartella;
    const std::string file = cartella.file("l.map");
    if (const std::string perche = con_acl_e_attributo(file); !perche.empty())
        GTEST_SKIP() << perche;
    const std::string prima = acl_di(file);
    ASSERT_NE(prima.find("user:nobody:r--"), std::string::npos) << prima;
    const Sostituzione esito = sostituisci_file(file.c_str(), "nuovo");
    EXPECT_EQ(esito.errore, 0);
    EXPECT_EQ(esito.acl, 0) << std::strerror(esito.acl);
    EXPECT_EQ(esito.attributi, 0) << std::strerror(esito.attributi);
    EXPECT_EQ(contenuto_file(file), "nuovo");
    EXPECT_EQ(acl_di(file), prima);
    EXPECT_EQ(attributo(file, "user.prova"), "valore");
    EXPECT_EQ(modo_di(file), 0640u);  // the group bits are the mask's: not widened
    EXPECT_EQ(cartella.voci(), 1);
}

int rifiuta_con_enotsup(const char*, int, const char*, int)
{
    errno = ENOTSUP;
    return -1;
}

std::string illeggibile;
int apri_senza_leggere(const char* nome, int modi, mode_t permessi)
{
    if (nome == illeggibile && (modi & O_ACCMODE) == O_RDONLY) {
        errno = EACCES;
        return -1;
    }
    return operazioni_di_sistema().apri(nome, modi, permessi);
}

// What cannot be kept does not stop the replacement, is said, and leaves
// the mode no wider than the old one.
TEST(SostituisciFile, CioCheNonSiPuoTenereEDetto)
{
    const struct {
        const char* caso;
        std::function<void(OperazioniFile&)> cambia;
        int acl;
        int attributi;
    } casi[] = {
        {"no ACL here", [](OperazioniFile& o) { o.copia_permessi = rifiuta_con_enotsup; }, ENOTSUP, 0},
        {"no attributes here", [](OperazioniFile& o) { o.copia_attributi = rifiuta_con_enotsup; }, 0, ENOTSUP},
        {"the old file unreadable", [](OperazioniFile& o) { o.apri = apri_senza_leggere; }, EACCES, EACCES},
    };
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        const std::string file = cartella.file("l.map");
        illeggibile = file;
        scrivi_file(file, "vecchio");
        ::chmod(file.c_str(), 0640);
        Sostituzione esito;
        {
            const ConOperazioni finte(caso.cambia);
            esito = sostituisci_file(file.c_str(), "nuovo");
        }
        SCOPED_TRACE(caso.caso);
        EXPECT_EQ(esito.errore, 0) << std::strerror(esito.errore);
        EXPECT_EQ(esito.acl, caso.acl) << std::strerror(esito.acl);
        EXPECT_EQ(esito.attributi, caso.attributi) << std::strerror(esito.attributi);
        EXPECT_EQ(contenuto_file(file), "nuovo");
        EXPECT_EQ(modo_di(file), 0640u);
        EXPECT_EQ(cartella.voci(), 1);
    }
}

}  // namespace
