// Replacing a file whole: the new content under the old mode, owner and
// links, a temporary file that is never left behind (failure, Ctrl-C) and
// never written through a link planted at its name; and the editor's save,
// which is said done only once on the disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_livello.h"
#include "operazioni_finte.h"
#include "ingresso.h"
#include "processo.h"
#include "sostituzione.h"

namespace {

namespace fs = std::filesystem;

// Masking with 07777 drops the file type from st_mode and keeps the permission, set-id and sticky
// bits, so the result compares directly with an octal mode. stat follows links, so for a link this
// is the mode of its target.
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
        // The mask belongs to the whole process: it is changed after the folder is made and put
        // back before the first expectation, so only the replacement runs under it.
        const mode_t prima = ::umask(maschera);
        const int errore = sostituisci_file(cartella.file("nuovo").c_str(), "contenuto");
        ::umask(prima);
        EXPECT_EQ(errore, 0);
        EXPECT_EQ(leggi_file(cartella.file("nuovo")), "contenuto");
        // With mask 022, 0666 & ~022 is 0644; with 077 it is 0600; with 0 nothing is cut. A
        // temporary file made with a tight mode and simply renamed would fail here.
        EXPECT_EQ(modo_di(cartella.file("nuovo")), 0666 & ~maschera) << maschera;
        EXPECT_EQ(cartella.voci(), 1);
    }
}

TEST(SostituisciFile, IlVecchioTieneModoProprietarioEGruppo)
{
    CartellaTemporanea cartella;
    const std::string file = cartella.file("vecchio");
    // 0444 comes last because it leaves the file read-only, and each round begins by writing the
    // file again. It also shows that replacing needs no write permission on the old file: a rename
    // asks that of the folder.
    for (const mode_t modo : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0444}}) {
        scrivi_file(file, "prima");
        ::chmod(file.c_str(), modo);
        // Another user's file, where we may give it back (as root).
        const bool altrui = ::geteuid() == 0 && ::chown(file.c_str(), 65534, 65534) == 0;
        EXPECT_EQ(sostituisci_file(file.c_str(), "dopo"), 0);
        EXPECT_EQ(leggi_file(file), "dopo");
        EXPECT_EQ(modo_di(file), modo);
        struct stat info {};
        ::stat(file.c_str(), &info);
        // True only when the chown really succeeded; otherwise the file is still ours, and that is
        // the owner to expect.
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
    // Each relative target counts from the folder of the link that holds it: livello.map leads to
    // gioco/ultimo, whose "dati/1.map" means gioco/dati/1.map, not dati/1.map beside livello.map.
    EXPECT_EQ(sostituisci_file(cartella.file("livello.map").c_str(), "nuovo"), 0);
    EXPECT_TRUE(fs::is_symlink(cartella.file("livello.map")));
    EXPECT_TRUE(fs::is_symlink(cartella.file("gioco/ultimo")));
    EXPECT_EQ(leggi_file(cartella.file("gioco/dati/1.map")), "nuovo");
    EXPECT_EQ(modo_di(cartella.file("gioco/dati/1.map")), 0640u);
    EXPECT_EQ(cartella.voci(), 2);  // gioco and the link
    // The top folder's count would miss a temporary file left beside the real target, so that
    // folder is counted too.
    EXPECT_EQ(std::distance(fs::directory_iterator(cartella.file("gioco/dati")), {}), 1);
    // A link to what does not exist yet: created there, as a plain write would.
    fs::create_symlink("gioco/dati/2.map", cartella.file("due.map"));
    EXPECT_EQ(sostituisci_file(cartella.file("due.map").c_str(), "secondo"), 0);
    EXPECT_TRUE(fs::is_symlink(cartella.file("due.map")));
    EXPECT_EQ(leggi_file(cartella.file("gioco/dati/2.map")), "secondo");
    // A loop of links is an error, not a hang.
    fs::create_symlink("giro_b", cartella.file("giro_a"));
    fs::create_symlink("giro_a", cartella.file("giro_b"));
    EXPECT_EQ(sostituisci_file(cartella.file("giro_a").c_str(), "x"), ELOOP);
}

TEST(SostituisciFile, OgniNomeLecitoFinoANameMax)
{
    // The 4 is the length of ".tmx": 5 gives "l.tmx", and 255 gives 251 letters and the extension,
    // the longest name allowed. At that length a temporary name made by adding to the file's own
    // would be refused with ENAMETOOLONG.
    for (const std::size_t lunghezza : {std::size_t{5}, std::size_t{247}, std::size_t{248}, std::size_t{254},
                                        std::size_t{255}}) {
        CartellaTemporanea cartella;
        const std::string file = cartella.file(std::string(lunghezza - 4, 'l') + ".tmx");
        scrivi_file(file, "prima");
        EXPECT_EQ(sostituisci_file(file.c_str(), "dopo"), 0) << lunghezza;
        EXPECT_EQ(leggi_file(file), "dopo");
        EXPECT_EQ(cartella.voci(), 1);
    }
}

std::string vittima;  // what a planted link points to

// Plants the link just before each creating open, then does the real open. O_CREAT with O_EXCL
// refuses a name that is a link; without O_EXCL the open would follow it and write into the
// victim. The path is a global because these parameters have no room for it, so it must be set
// before the trap is in use.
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
        errore = sostituisci_file(cartella.file("mappa.tmx").c_str(), "contenuto");
    }
    EXPECT_NE(errore, 0);  // every name it tried was taken
    EXPECT_EQ(leggi_file(vittima), "intatta");
    // exists follows links, and the victim exists, so a link planted at mappa.tmx would count as
    // present. Its absence shows that the final name was never itself opened with O_CREAT.
    EXPECT_FALSE(fs::exists(cartella.file("mappa.tmx")));
}

int fallisce_con_eio(int)
{
    errno = EIO;
    return -1;
}

// The first call writes at most two bytes, and later ones fail. Of the 18 bytes of "nuovo e più
// lungo" 2 go through, so a caller that took the short write for a whole one would put a two-byte
// file in place of the old. The counter is never reset: a second user in the same process would
// get ENOSPC at once.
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
        // Replaces one operation, so that each case fails at a single step. The one for close
        // still closes the descriptor before it reports the error.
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
            errore = sostituisci_file(cartella.file("l.map").c_str(), "nuovo e più lungo");
        }
        SCOPED_TRACE(caso.caso);
        // The error must be that of the step that failed, even though removing the temporary file
        // afterwards makes calls that can change errno.
        EXPECT_EQ(errore, caso.errore) << std::strerror(errore);
        EXPECT_EQ(leggi_file(cartella.file("l.map")), "vecchio");
        EXPECT_EQ(cartella.voci(), 1);
    }
}

// A folder of mode 0300 lets files be made and renamed in it but cannot be opened for reading,
// which syncing it needs. Refusing just the O_DIRECTORY opens imitates this for root too, whom
// permissions do not stop.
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
        errore = sostituisci_file(cartella.file("l.map").c_str(), "nuovo");
    }
    EXPECT_EQ(errore, 0) << std::strerror(errore);
    EXPECT_EQ(leggi_file(cartella.file("l.map")), "nuovo");
}

// The operation receives only a descriptor, so fstat tells a folder from a file. The file's own
// sync is real, and the failure comes after the rename.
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
        errore = sostituisci_file(cartella.file("l.map").c_str(), "nuovo");
    }
    // Unlike a folder that cannot be opened, one whose sync fails is reported: the new name is in
    // place but may not outlast a crash.
    EXPECT_EQ(errore, EIO);
    EXPECT_EQ(cartella.voci(), 1);  // renamed already: no temporary file is left
}

int segnale_da_dare = 0;
// At the first call the temporary file is written but not yet renamed. When the signal is ignored,
// raise returns and the sync goes on.
int sincronizza_e_segnala(int fd)
{
    ::raise(segnale_da_dare);  // Ctrl-C at the worst moment
    return ::fsync(fd);
}

TEST(SostituisciFile, UnSegnaleNonLasciaIlTemporaneo)
{
    const struct {
        int segnale;
        bool ignorato;
    } casi[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGINT, true}};
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("l.map"), "vecchio");
        // The signal has to kill a process, so the work is done in a child. It leaves by _exit,
        // which runs no destructors: its copy of cartella must not remove the folder that the
        // parent still has to inspect.
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            // Set explicitly because a child inherits ignored signals, as SIGHUP is under nohup.
            std::signal(caso.segnale, caso.ignorato ? SIG_IGN : SIG_DFL);
            segnale_da_dare = caso.segnale;
            const ConOperazioni finte([](OperazioniFile& o) { o.sincronizza = sincronizza_e_segnala; });
            ::_exit(sostituisci_file(cartella.file("l.map").c_str(), "nuovo") == 0 ? 0 : 1);
        }
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        SCOPED_TRACE(strsignal(caso.segnale));
        if (caso.ignorato) {
            // An ignored signal stays ignored: the work goes on to its end.
            EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
            EXPECT_EQ(leggi_file(cartella.file("l.map")), "nuovo");
        } else {
            // The child must die of the signal itself; cleaning up and then exiting with some
            // status would not pass, since a parent could not tell that it was interrupted.
            EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == caso.segnale) << stato;
            EXPECT_EQ(leggi_file(cartella.file("l.map")), "vecchio");
        }
        EXPECT_EQ(cartella.voci(), 1);
    }
}

TEST(SostituisciFile, IGestoriDelChiamanteTornanoAlPosto)
{
    CartellaTemporanea cartella;
    struct sigaction mio {};
    mio.sa_handler = [](int) {};
    ::sigaction(SIGTERM, &mio, nullptr);
    EXPECT_EQ(sostituisci_file(cartella.file("f").c_str(), "x"), 0);
    struct sigaction dopo {};
    ::sigaction(SIGTERM, nullptr, &dopo);
    EXPECT_EQ(dopo.sa_handler, mio.sa_handler);
    // The handler does nothing, so leaving it would make the test program deaf to SIGTERM from
    // here on.
    std::signal(SIGTERM, SIG_DFL);
}

// Standard error while `fai` runs; standard output (the question) dropped.
std::string errori_di(const std::function<void()>& fai)
{
    CartellaTemporanea cartella;
    // Text still in the buffer from before would otherwise be flushed into /dev/null.
    std::fflush(stdout);
    // These copies are the only way back to the real streams once dup2 has replaced them. The
    // restoring follows the call to fai, which therefore has to return normally.
    const int copie[] = {::dup(STDOUT_FILENO), ::dup(STDERR_FILENO)};
    const int nulla = ::open("/dev/null", O_WRONLY);
    const int file = ::open(cartella.file("errori").c_str(), O_WRONLY | O_CREAT, 0600);
    ::dup2(nulla, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(nulla);
    ::close(file);
    fai();
    ::dup2(copie[0], STDOUT_FILENO);
    ::dup2(copie[1], STDERR_FILENO);
    ::close(copie[0]);
    ::close(copie[1]);
    return leggi_file(cartella.file("errori"));
}

TEST(SalvaSulDisco, UnFsyncFallitoEUnaScritturaFallita)
{
    // Both a new file and an old one overwritten in place.
    for (const bool esiste : {false, true}) {
        CartellaTemporanea cartella;
        if (esiste)
            scrivi_file(cartella.file("level.map"), "vecchio");
        imposta_file_livello(cartella.file("level.map"));
        Schema schema{};
        const std::string errori = errori_di([&] {
            // Lives to the end of the lambda, so it covers the whole save command.
            const ConOperazioni finte([](OperazioniFile& o) { o.sincronizza = fallisce_con_eio; });
            // The overwrite question reads its answer from standard input.
            accoda_ingresso("y\n");
            comando_save(schema, Argomenti{});
        });
        SCOPED_TRACE(esiste ? "overwrite" : "new file");
        // Checking the end allows for text before the message but none after it, and strerror(EIO)
        // shows that the cause came through from the failed sync.
        EXPECT_TRUE(errori.ends_with(std::string("errore scrittura file: ") + std::strerror(EIO) + "\n")) << errori;
    }
    // The level's path is shared state and still names a file in a removed folder; later tests
    // expect the default.
    imposta_file_livello(NOME_FILE_LIVELLO);
}

}  // namespace
