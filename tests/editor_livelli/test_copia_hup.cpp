// SPDX-License-Identifier: GPL-3.0-or-later
// Where the hang-up copy goes, at the real editor: a terminal that closes
// under an interactive shell, a FILE.hup that is a planted link, a FIFO or a
// directory, a folder the editor may not write, a file-size limit, and the
// fall-back to $HOME.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <thread>
#include <unistd.h>

#include "comandi.h"
#include "chiusura.h"
#include "file_livello.h"
#include "processo.h"
#include "livello/schema.h"
#include "schema_testo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The editor waits for the signal at once: a prompt that never shows, or a
// copy that never comes, is a fault reported after this.
constexpr std::chrono::seconds LIMITE_ATTESA{30};

const std::string DA_NESSUNA_PARTE = "copia della griglia non scritta: nessuna cartella la accetta\n";

const std::string COPIA_ATTESA = immagine_di_riga(2, tripletta_in_intero({1, 2, 3}));
// A level saved empty: the editor opens it at start, and the grid then
// differs from it only by what the test types.
const std::string LIVELLO_VUOTO(DIMENSIONE_IMMAGINE, '\0');

// What standard error said about the copy: its lines, and no other.
std::string sulla_copia(const std::string& errori)
{
    std::string righe;
    for (std::size_t inizio = 0; inizio < errori.size();) {
        const std::size_t fine = std::min(errori.find('\n', inizio), errori.size() - 1) + 1;
        const std::string riga = errori.substr(inizio, fine - inizio);
        if (riga.find("copia della griglia") != std::string::npos)
            righe += riga;
        inizio = fine;
    }
    return righe;
}

// The copy arrives by rename, whole or not at all: once the name holds
// anything, it holds what it will hold.
bool attendi_file(const std::string& percorso, std::chrono::seconds limite)
{
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < scadenza) {
        std::error_code ignorato;
        if (fs::is_regular_file(percorso, ignorato) && fs::file_size(percorso, ignorato) > 0)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void a_nessuno(const std::string& percorso)
{
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(percorso.c_str(), 65534, 65534), 0) << percorso;
    }
}

// Unsaved work and a hang-up through a pipe; what the editor said about
// the copy.
Esito chiusura_con_modifiche(const std::vector<std::string>& argomenti, const std::string& cartella,
                             std::function<void()> nel_figlio = {})
{
    Avvio avvio{argomenti, "fill 2 1,2,3\n", cartella, std::move(nel_figlio), {SIGHUP, "input@2> "}};
    avvio.limite = LIMITE_ATTESA;
    Esito esito = esegui(avvio);
    esito.errori = sulla_copia(esito.errori);
    return esito;
}

std::vector<std::string> con_file(std::vector<std::string> argomenti, const std::string& file)
{
    argomenti.push_back(file);
    return argomenti;
}

// Where the editor waits when the terminal goes: what is typed, and what
// the terminal shows once it waits there.
struct Punto {
    const char* nome;
    std::string tasti;
    std::string attesa;
};

const Punto PUNTI[] = {
    {"prompt", "fill 2 1,2,3\r", "input@2> "},
    {"edit prompt", "fill 2 1,2,3\redit 5\r", "edit@5> "},
    {"overwrite question", "fill 2 1,2,3\rsave 3\r", "vuoi sovrascriverlo? "},
    {"quit question", "fill 2 1,2,3\rquit\r", "uscire lo stesso? "},
};

struct Conchiglia {
    const char* nome;
    std::vector<std::string> argomenti;
};

const Conchiglia CONCHIGLIE[] = {
    {"bash", {"/bin/bash", "--norc", "--noprofile", "-i"}},
    {"sh", {"/bin/sh", "-i"}},
};

// How the terminal goes: its window closes (the read fails), or its server
// hangs it up and keeps the window (the read gives an end of input).
struct Chiusura {
    const char* nome;
    bool (*fai)(Terminale&);
};

const Chiusura CHIUSURE[] = {
    {"window closed", [](Terminale& t) { t.chiudi(); return true; }},
    {"hung up", [](Terminale& t) { return t.riaggancia(); }},
};

// The editor started from an interactive shell at a terminal, unsaved work,
// and then the terminal goes.
void chiudi_sotto_la_shell(const Chiusura& chiusura, const Conchiglia& conchiglia, const Punto& punto)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("mio.map"), LIVELLO_VUOTO);
    Terminale t(conchiglia.argomenti, cartella.percorso());
    t.digita(std::string(EDITOR_LIVELLI) + " mio.map\r");
    ASSERT_TRUE(t.attendi("input@1> ", 20s)) << t.schermo();
    t.digita(punto.tasti);
    ASSERT_TRUE(t.attendi(punto.attesa)) << t.schermo();
    if (!chiusura.fai(t)) {
        // Only root may hang a terminal up; CI runs as root.
        if (::geteuid() == 0)
            ADD_FAILURE() << "the terminal cannot be hung up: " << std::strerror(errno);
        else
            std::printf("not run without root: %s\n", chiusura.nome);
        return;
    }
    EXPECT_NE(t.fine(LIMITE_ATTESA), -1) << "time-out: the shell still runs after its terminal closed";
    ASSERT_TRUE(attendi_file(cartella.file("mio.map.hup"), LIMITE_ATTESA))
        << "time-out: no mio.map.hup " << LIMITE_ATTESA.count() << " s after the terminal closed";
    EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), COPIA_ATTESA);
    EXPECT_EQ(contenuto_file(cartella.file("mio.map")), LIVELLO_VUOTO);
}

TEST(CopiaHup, IlTerminaleChiusoSottoUnaShellLasciaLaCopia)
{
    // The kernel signals the shell, the session leader, and the editor's
    // read meets the end of input before the shell passes SIGHUP on.
    for (const Chiusura& chiusura : CHIUSURE)
        for (const Conchiglia& conchiglia : CONCHIGLIE)
            for (const Punto& punto : PUNTI) {
                SCOPED_TRACE(std::string(chiusura.nome) + ", " + conchiglia.nome + ", at the " + punto.nome);
                chiudi_sotto_la_shell(chiusura, conchiglia, punto);
            }
}

TEST(CopiaHup, DopoIlTerminaleChiusoLEditorFinisceComeSuSighup)
{
    // A shell in between that outlives the hang-up tells how the editor
    // ended; a caught signal goes back to its default in the editor.
    CartellaTemporanea cartella;
    Terminale t(CONCHIGLIE[0].argomenti, cartella.percorso());
    t.digita("/bin/sh -c 'trap : HUP; " + std::string(EDITOR_LIVELLI) + "; echo $? > stato'\r");
    ASSERT_TRUE(t.attendi("input@1> ", 20s)) << t.schermo();
    t.digita("fill 2 1,2,3\r");
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    t.chiudi();
    ASSERT_TRUE(attendi_file(cartella.file("stato"), LIMITE_ATTESA))
        << "time-out: the editor still runs " << LIMITE_ATTESA.count() << " s after its terminal closed";
    EXPECT_EQ(contenuto_file(cartella.file("stato")), std::to_string(128 + SIGHUP) + "\n");
    EXPECT_EQ(contenuto_file(cartella.file("level.map.hup")), COPIA_ATTESA);
}

// A window that closes while the editor is in its read fails that read
// (EIO) rather than ending the input; it happens only in that moment, so
// strace fails the read of the key typed after a change, with the terminal
// still there: the work goes where a hang-up puts it, not lost as at the
// end of a script.
TEST(CopiaHup, UnaLetturaFallitaAlTerminaleLasciaLaCopia)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("mio.map"), LIVELLO_VUOTO);
    const std::string riga = "fill 2 1,2,3\r";  // one read a byte, as readline reads
    Terminale t({"/bin/sh", "-c",
                 "exec /usr/bin/strace -qq -o /dev/null -P \"$(tty)\" -e trace=read -e inject=read:error=EIO:when=" +
                     std::to_string(riga.size() + 1) + " " + EDITOR_LIVELLI + " mio.map"},
                cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> ", 20s)) << t.schermo();
    t.digita(riga);
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    t.digita("s");  // the read that fails
    EXPECT_EQ(t.fine(LIMITE_ATTESA), 128 + SIGHUP) << t.schermo() << t.errori();
    EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), COPIA_ATTESA);
    EXPECT_EQ(contenuto_file(cartella.file("mio.map")), LIVELLO_VUOTO);
}

TEST(CopiaHup, LaFineDellaPersonaNonLasciaCopie)
{
    // Through a pipe the end of the script is its own.
    CartellaTemporanea tubo;
    const Esito esito = esegui({{EDITOR_LIVELLI}, "fill 2 1,2,3\n", tubo.percorso(), {}});
    EXPECT_EQ(esito.stato, 255);
    EXPECT_FALSE(fs::exists(tubo.file("level.map.hup")));

    // At a live terminal Ctrl-D at the question reads as an end of input,
    // and it is the person's: no copy, and the session goes on.
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), "vecchio");
    Terminale t({EDITOR_LIVELLI}, cartella.percorso());
    t.digita("fill 2 1,2,3\rsave\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << t.schermo();
    t.digita("\x04");
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    t.digita("line 4\r");
    ASSERT_TRUE(t.attendi("input@4> ")) << t.schermo();
    EXPECT_FALSE(fs::exists(cartella.file("level.map.hup")));
    t.segnala(SIGHUP);
    EXPECT_EQ(t.fine(), 128 + SIGHUP);
    EXPECT_EQ(contenuto_file(cartella.file("level.map.hup")), COPIA_ATTESA);
}

TEST(CopiaHup, UnLegamePiantatoNonVieneSeguito)
{
    // Another user who may write in a shared level folder plants FILE.hup
    // as a link to a file of the editor's user, or to a name where a file
    // of theirs would be made.
    for (const bool pendente : {false, true}) {
        SCOPED_TRACE(pendente ? "dangling link" : "link to an existing file");
        CartellaTemporanea condivisa, propria;
        fs::permissions(condivisa.percorso(), fs::perms(0777));
        fs::permissions(propria.percorso(), fs::perms(0755));
        a_nessuno(propria.percorso());
        const std::string bersaglio = propria.file("lavoro");
        if (!pendente) {
            scrivi_file(bersaglio, "il mio lavoro");
            a_nessuno(bersaglio);
        }
        fs::create_symlink(bersaglio, condivisa.file("mio.map.hup"));
        const Esito esito =
            chiusura_con_modifiche(con_file(senza_privilegi(EDITOR_LIVELLI), "mio.map"), condivisa.percorso());
        EXPECT_EQ(esito.stato, 128 + SIGHUP);
        EXPECT_EQ(esito.errori, "");
        if (pendente)
            EXPECT_FALSE(fs::exists(bersaglio));
        else
            EXPECT_EQ(contenuto_file(bersaglio), "il mio lavoro");
        EXPECT_FALSE(fs::is_symlink(condivisa.file("mio.map.hup")));
        EXPECT_EQ(contenuto_file(condivisa.file("mio.map.hup")), COPIA_ATTESA);
        EXPECT_EQ(condivisa.voci(), 1);  // no temporary file left beside it
    }
}

TEST(CopiaHup, UnaFifoNonBloccaLaCopia)
{
    CartellaTemporanea cartella;
    ASSERT_EQ(::mkfifo(cartella.file("mio.map.hup").c_str(), 0666), 0);
    const Esito esito = chiusura_con_modifiche({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    EXPECT_EQ(esito.stato, 128 + SIGHUP);
    EXPECT_TRUE(fs::is_regular_file(cartella.file("mio.map.hup")));
    EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), COPIA_ATTESA);
}

TEST(CopiaHup, SottoUnLimiteDiDimensioneLaVecchiaCopiaResta)
{
    // A whole copy from an earlier hang-up, and a limit that lets only half
    // of a new one through, in the folder and at home alike.
    CartellaTemporanea cartella, casa;
    std::string vecchia = immagine_di_riga(7, tripletta_in_intero({9, 9, 9}));
    scrivi_file(cartella.file("mio.map.hup"), vecchia);
    const std::string home = casa.percorso();
    const auto limite = con_limite_file(4096);
    const Esito esito = chiusura_con_modifiche({EDITOR_LIVELLI, "mio.map"}, cartella.percorso(), [home, limite] {
        ::setenv("HOME", home.c_str(), 1);
        limite();
    });
    EXPECT_EQ(esito.stato, 128 + SIGHUP);
    EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), vecchia);
    EXPECT_EQ(cartella.voci(), 1);
    EXPECT_EQ(casa.voci(), 0);
    EXPECT_EQ(esito.errori, DA_NESSUNA_PARTE);
}

// A FILE.hup that cannot be written: what is done to the folder, and the
// file's name.
struct Ostacolo {
    const char* nome;
    std::string file;
    std::function<void(const CartellaTemporanea&, const std::string&)> prepara;
    std::string a_casa;  // the copy's name at home
};

TEST(CopiaHup, QuandoFileHupNonSiPuoScrivereVaACasa)
{
    const Ostacolo ostacoli[] = {
        {"FILE.hup a directory", "mio.map",
         [](const CartellaTemporanea& c, const std::string& f) { fs::create_directory(c.file(f + ".hup")); },
         "mio.map.hup"},
        {"FILE writable, its folder not", "mio.map",
         [](const CartellaTemporanea& c, const std::string& f) {
             scrivi_file(c.file(f), LIVELLO_VUOTO);
             a_nessuno(c.file(f));
             fs::permissions(c.percorso(), fs::perms(0555));
         },
         "mio.map.hup"},
        // 254 bytes is a legal name; with ".hup" it is too long for any
        // folder, so at home it is cut to leave room for a number too.
        {"a 254-byte name", std::string(250, 'n') + ".map",
         [](const CartellaTemporanea&, const std::string&) {}, std::string(248, 'n') + ".hup"},
    };
    for (const Ostacolo& ostacolo : ostacoli) {
        SCOPED_TRACE(ostacolo.nome);
        CartellaTemporanea cartella, casa;
        fs::permissions(cartella.percorso(), fs::perms(0777));
        fs::permissions(casa.percorso(), fs::perms(0755));
        a_nessuno(casa.percorso());
        ostacolo.prepara(cartella, ostacolo.file);
        const int voci = cartella.voci();
        const std::string home = casa.percorso();
        const Esito esito =
            chiusura_con_modifiche(con_file(senza_privilegi(EDITOR_LIVELLI), ostacolo.file), cartella.percorso(),
                                   [home] { ::setenv("HOME", home.c_str(), 1); });
        EXPECT_EQ(esito.stato, 128 + SIGHUP);
        EXPECT_EQ(cartella.voci(), voci);
        const std::string a_casa = casa.file(ostacolo.a_casa);
        EXPECT_EQ(esito.errori, "copia della griglia in " + a_casa + "\n");
        EXPECT_EQ(contenuto_file(a_casa), COPIA_ATTESA);
        EXPECT_EQ(casa.voci(), 1);
    }
}

// A process of an earlier boot with the editor's process number (in a
// container the editor has the same one at every start) crashed in the
// middle of its copy and left its temporaries beside the level, under
// every name that number gives: the copy goes beside the level all the
// same, and their files stay as they are.
TEST(CopiaHup, ITemporaneiDiUnAltroAvvioNonMandanoLaCopiaACasa)
{
    CartellaTemporanea cartella;
    CartellaTemporanea casa;
    scrivi_file(cartella.file("mio.map"), LIVELLO_VUOTO);
    const std::string dove = cartella.percorso();
    const std::string home = casa.percorso();
    const Esito esito = chiusura_con_modifiche({EDITOR_LIVELLI, "mio.map"}, dove, [dove, home] {
        ::setenv("HOME", home.c_str(), 1);
        // exec keeps the process number: these are the editor's own names.
        const std::string radice = dove + "/.copia-" + std::to_string(::getpid()) + "-";
        for (int n = 0; n < 100; ++n) {
            const int fd = ::open((radice + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd >= 0)
                ::close(fd);
        }
    });
    EXPECT_EQ(esito.stato, 128 + SIGHUP);
    EXPECT_EQ(esito.errori, "");
    EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), COPIA_ATTESA);
    EXPECT_EQ(casa.voci(), 0);
    EXPECT_EQ(cartella.voci(), 102);  // the level, its copy and the 100 leftovers
}

TEST(CopiaHup, UnaCasaConLaBarraFinaleOSenzaCasaNessuna)
{
    for (const char* fine : {"/", ""}) {
        CartellaTemporanea cartella, casa;
        fs::create_directory(cartella.file("mio.map.hup"));
        const std::string home = casa.percorso() + fine;
        const Esito esito = chiusura_con_modifiche({EDITOR_LIVELLI, "mio.map"}, cartella.percorso(),
                                                   [home] { ::setenv("HOME", home.c_str(), 1); });
        EXPECT_EQ(esito.errori, "copia della griglia in " + casa.file("mio.map.hup") + "\n");
        EXPECT_EQ(contenuto_file(casa.file("mio.map.hup")), COPIA_ATTESA);
    }
    CartellaTemporanea cartella;
    fs::create_directory(cartella.file("mio.map.hup"));
    const Esito esito =
        chiusura_con_modifiche({EDITOR_LIVELLI, "mio.map"}, cartella.percorso(), [] { ::unsetenv("HOME"); });
    EXPECT_EQ(esito.stato, 128 + SIGHUP);
    EXPECT_EQ(esito.errori, DA_NESSUNA_PARTE);
}

TEST(CopiaHup, ACasaUnaCopiaNonNeSostituisceUnAltra)
{
    // A rescue from an earlier session at home, then two levels of one
    // name in two folders that take no copy: each copy a name of its own.
    CartellaTemporanea casa, prima, seconda;
    const std::string vecchia = immagine_di_riga(7, tripletta_in_intero({9, 9, 9}));
    scrivi_file(casa.file("mio.map.hup"), vecchia);
    const std::string home = casa.percorso();
    int numero = 0;
    for (const CartellaTemporanea* cartella : {&prima, &seconda}) {
        ++numero;
        fs::create_directory(cartella->file("mio.map.hup"));
        const Esito esito = chiusura_con_modifiche({EDITOR_LIVELLI, "mio.map"}, cartella->percorso(),
                                                   [home] { ::setenv("HOME", home.c_str(), 1); });
        const std::string a_casa = casa.file("mio.map-" + std::to_string(numero) + ".hup");
        EXPECT_EQ(esito.stato, 128 + SIGHUP);
        EXPECT_EQ(esito.errori, "copia della griglia in " + a_casa + "\n");
        EXPECT_EQ(contenuto_file(a_casa), COPIA_ATTESA);
    }
    EXPECT_EQ(contenuto_file(casa.file("mio.map.hup")), vecchia);
    EXPECT_EQ(casa.voci(), 3);
}

TEST(CopiaHup, UnNomeLunghissimoHaLaSuaCopiaACasa)
{
    // FILE.hup is too long for any folder from 252 bytes on; at home the
    // name is cut to leave room for ".hup" and a number.
    for (const std::size_t lunghezza : {std::size_t{252}, std::size_t{253}, std::size_t{255}}) {
        SCOPED_TRACE(lunghezza);
        CartellaTemporanea cartella, casa;
        const std::string home = casa.percorso();
        const Esito esito = chiusura_con_modifiche({EDITOR_LIVELLI, std::string(lunghezza - 4, 'n') + ".map"},
                                                   cartella.percorso(),
                                                   [home] { ::setenv("HOME", home.c_str(), 1); });
        const std::string a_casa = casa.file(std::string(248, 'n') + ".hup");
        EXPECT_EQ(esito.errori, "copia della griglia in " + a_casa + "\n");
        EXPECT_EQ(contenuto_file(a_casa), COPIA_ATTESA);
        EXPECT_EQ(cartella.voci(), 0);
    }
}

TEST(CopiaHup, LaCopiaNonEPiuApertaDelLivello)
{
    // The level's mode (none: a level not on disk yet) and the umask, and
    // the copy's mode, beside the level and at home alike.
    struct Caso {
        int livello;  // -1: no file
        mode_t maschera;
        mode_t copia;
    };
    for (const bool a_casa : {false, true})
        for (const Caso caso : {Caso{0600, 022, 0600}, Caso{0640, 022, 0640}, Caso{0644, 077, 0600},
                                Caso{0755, 022, 0644}, Caso{-1, 022, 0644}, Caso{-1, 027, 0640}}) {
            SCOPED_TRACE(std::to_string(caso.livello) + (a_casa ? ", at home" : ""));
            CartellaTemporanea cartella, casa;
            if (caso.livello >= 0) {
                scrivi_file(cartella.file("mio.map"), LIVELLO_VUOTO);
                fs::permissions(cartella.file("mio.map"), static_cast<fs::perms>(caso.livello));
            }
            if (a_casa)
                fs::create_directory(cartella.file("mio.map.hup"));
            const std::string home = casa.percorso();
            const mode_t maschera = caso.maschera;
            const Esito esito = chiusura_con_modifiche({EDITOR_LIVELLI, "mio.map"}, cartella.percorso(),
                                                       [home, maschera] {
                                                           ::setenv("HOME", home.c_str(), 1);
                                                           ::umask(maschera);
                                                       });
            const std::string copia = a_casa ? casa.file("mio.map.hup") : cartella.file("mio.map.hup");
            EXPECT_EQ(contenuto_file(copia), COPIA_ATTESA);
            struct stat info {};
            ASSERT_EQ(::stat(copia.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, caso.copia);
        }
}

// Waits for `percorso` while the editor has yet to meet its closed output:
// a person who sees nothing presses Enter, and each Enter is a write.
bool attendi_premendo_invio(Terminale& t, const std::string& percorso)
{
    const auto scadenza = std::chrono::steady_clock::now() + LIMITE_ATTESA;
    while (std::chrono::steady_clock::now() < scadenza) {
        if (attendi_file(percorso, 1s))
            return true;
        t.digita("\r");
    }
    return false;
}

TEST(CopiaHup, UnUscitaChiusaEUnTerminaleChiuso)
{
    // The session's output through tee, and Ctrl-C: it reaches tee too,
    // which ends, and the editor's next write meets a pipe nobody reads.
    for (const char* coda : {" 2>&1 | tee diario", " | tee diario"}) {
        SCOPED_TRACE(coda);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("mio.map"), LIVELLO_VUOTO);
        Terminale t(CONCHIGLIE[0].argomenti, cartella.percorso());
        t.digita(std::string(EDITOR_LIVELLI) + " mio.map" + coda + "\r");
        ASSERT_TRUE(t.attendi("input@1> ", 20s)) << t.schermo();
        t.digita("fill 2 1,2,3\r");
        ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
        t.digita("\x03");
        ASSERT_TRUE(attendi_premendo_invio(t, cartella.file("mio.map.hup")))
            << "time-out: no mio.map.hup " << LIMITE_ATTESA.count() << " s after tee ended";
        EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), COPIA_ATTESA);
        EXPECT_EQ(contenuto_file(cartella.file("mio.map")), LIVELLO_VUOTO);
        // Then the editor ends, by the signal of the closed pipe.
        t.digita("echo \"stato=${PIPESTATUS[0]}.\"\r");
        EXPECT_TRUE(t.attendi("stato=" + std::to_string(128 + SIGPIPE) + ".", LIMITE_ATTESA)) << t.schermo();
        t.digita("exit\r");
        EXPECT_NE(t.fine(LIMITE_ATTESA), -1);
    }
}

TEST(CopiaHup, CtrlBarraRovesciataLasciaLaCopia)
{
    // Ctrl-\ at the prompt and at a question: the editor ends by SIGQUIT,
    // the unsaved work in the copy.
    for (const Punto& punto : PUNTI) {
        SCOPED_TRACE(punto.nome);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("mio.map"), LIVELLO_VUOTO);
        Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
        ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
        t.digita(punto.tasti);
        ASSERT_TRUE(t.attendi(punto.attesa)) << t.schermo();
        t.digita("\x1c");
        EXPECT_EQ(t.fine(LIMITE_ATTESA), 128 + SIGQUIT);
        EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), COPIA_ATTESA);
        EXPECT_EQ(contenuto_file(cartella.file("mio.map")), LIVELLO_VUOTO);
    }
}

TEST(CopiaHup, UnSegnaleNonVedeMaiUnoSchemaAMeta)
{
    // In a child of this test, a grid loaded whole and then emptied, again
    // and again with nothing else in between, and a hang-up from a timer at
    // some moment of it: the copy is the empty grid or none at all (a grid
    // just loaded equals its file), never part of each.
    const std::string pieno(DIMENSIONE_IMMAGINE, '\x11');
    for (int prova = 0; prova < 40; ++prova) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), pieno);
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            static Editor e{};
            imposta_file_livello(e, cartella.file("level.map"));
            proteggi_da_chiusura(e);
            sigevent evento{};
            evento.sigev_notify = SIGEV_SIGNAL;
            evento.sigev_signo = SIGHUP;
            timer_t sveglia{};
            const itimerspec quando{{0, 0}, {0, 1000000 + 97000L * prova}};
            if (::timer_create(CLOCK_MONOTONIC, &evento, &sveglia) != 0 ||
                ::timer_settime(sveglia, 0, &quando, nullptr) != 0)
                ::_exit(2);
            ::alarm(60);  // a hang-up that never ends the child ends it here
            const Argomenti argomenti{};
            for (;;) {
                comando_load(e, argomenti);
                comando_null(e, argomenti);
            }
        }
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGHUP)
            << "trial " << prova << ": the child did not end by SIGHUP"
            << (WIFSIGNALED(stato) && WTERMSIG(stato) == SIGALRM ? " (time-out: still running after 60 s)" : "");
        if (fs::exists(cartella.file("level.map.hup"))) {
            ASSERT_EQ(contenuto_file(cartella.file("level.map.hup")), LIVELLO_VUOTO) << "trial " << prova;
        }
    }
}

}  // namespace
