// SPDX-License-Identifier: GPL-3.0-or-later
// Process and pseudo-terminal helpers for the end-to-end tests.
#include "processo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The pointers lead into the strings of `argomenti`, which must outlive the result and stay
// unchanged until exec.
std::vector<char*> vettore_argomenti(const std::vector<std::string>& argomenti)
{
    std::vector<char*> v;
    for (const std::string& a : argomenti)
        v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// Folds a waitpid status into one number as a shell does: exit(3) gives 3, death by SIGKILL (9)
// gives 128 + 9 = 137.
int stato_da(int stato_grezzo)
{
    if (WIFEXITED(stato_grezzo))
        return WEXITSTATUS(stato_grezzo);
    return 128 + WTERMSIG(stato_grezzo);
}

// Reads what is there without blocking; false once the writer has closed.
bool leggi_disponibile(int fd, std::string& destinazione)
{
    char blocco[65536];
    for (;;) {
        const ssize_t n = ::read(fd, blocco, sizeof blocco);
        if (n > 0) {
            destinazione.append(blocco, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes is end of file, EAGAIN only means nothing more for now. Any other error
        // counts as closed, such as the EIO a Linux terminal master gives once its slave side is
        // closed.
        return n < 0 && errno == EAGAIN;
    }
}

// leggi_disponibile reads until EAGAIN, so a descriptor left blocking would stall it once the data
// runs out.
void non_bloccante(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

Esito esegui(const Avvio& avvio)
{
    int ingresso[2], uscita[2], errori[2];
    // The copies dup2 makes on 0, 1 and 2 lose the close-on-exec flag, while these originals
    // vanish at exec. Otherwise the program would hold the write end of its own standard input and
    // never see it end.
    if (::pipe2(ingresso, O_CLOEXEC) || ::pipe2(uscita, O_CLOEXEC) || ::pipe2(errori, O_CLOEXEC))
        throw std::runtime_error("pipe");
    std::vector<char*> argv = vettore_argomenti(avvio.argomenti);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::dup2(ingresso[0], 0);
        ::dup2(uscita[1], 1);
        ::dup2(errori[1], 2);
        // Status 121 marks a failed chdir and 127 a failed exec. _exit skips the exit handlers and
        // stream buffers copied from the test process.
        if (!avvio.cartella.empty() && ::chdir(avvio.cartella.c_str()) != 0)
            ::_exit(121);
        if (avvio.nel_figlio)
            avvio.nel_figlio();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ingresso[0]);
    ::close(uscita[1]);
    ::close(errori[1]);
    // With blocking ends a large input could deadlock: this process stuck writing while the child
    // is stuck on a full output pipe.
    non_bloccante(ingresso[1]);
    non_bloccante(uscita[0]);
    non_bloccante(errori[0]);

    Esito esito{};
    std::size_t inviati = 0;
    int scrittura = ingresso[1];
    bool da_segnalare = avvio.segnale.segnale != 0;
    // With nothing to send, the child gets end of input at once; a pending signal keeps the pipe
    // open instead.
    if (avvio.ingresso.empty() && !da_segnalare) {
        ::close(scrittura);
        scrittura = -1;
    }
    bool uscita_aperta = true, errori_aperti = true;
    const auto scadenza = std::chrono::steady_clock::now() + avvio.limite;
    // A child that stops reading early now makes write fail with EPIPE instead of killing the
    // tests. It comes after the fork because an ignored signal stays ignored across exec.
    std::signal(SIGPIPE, SIG_IGN);
    // The loop ends when both outputs reach end of file, not when the child exits: a grandchild
    // that inherited them keeps it going.
    while (uscita_aperta || errori_aperti) {
        if (std::chrono::steady_clock::now() > scadenza) {
            ::kill(figlio, SIGKILL);
            ADD_FAILURE() << "time-out: " << avvio.argomenti[0] << " still running after "
                          << avvio.limite.count() << " s, killed";
            break;
        }
        if (da_segnalare && inviati == avvio.ingresso.size() &&
            (esito.errori.find(avvio.segnale.dopo) != std::string::npos ||
             esito.uscita.find(avvio.segnale.dopo) != std::string::npos)) {
            ::kill(figlio, avvio.segnale.segnale);
            da_segnalare = false;
        }
        // poll skips negative descriptors, so finished streams drop out. The 200 ms wait also
        // bounds how late the deadline is noticed.
        pollfd attese[3] = {{uscita_aperta ? uscita[0] : -1, POLLIN, 0},
                            {errori_aperti ? errori[0] : -1, POLLIN, 0},
                            {inviati < avvio.ingresso.size() ? scrittura : -1, POLLOUT, 0}};
        ::poll(attese, 3, 200);
        if (scrittura >= 0 && inviati < avvio.ingresso.size() &&
            (attese[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(scrittura, avvio.ingresso.data() + inviati,
                                      avvio.ingresso.size() - inviati);
            if (n > 0)
                inviati += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN) || (inviati == avvio.ingresso.size() && !da_segnalare)) {
                ::close(scrittura);
                scrittura = -1;
            }
        }
        // Needed once the signal has gone out: with all input sent, the write branch above no
        // longer runs, so standard input is closed here.
        if (scrittura >= 0 && inviati == avvio.ingresso.size() && !da_segnalare) {
            ::close(scrittura);
            scrittura = -1;
        }
        if (uscita_aperta)
            uscita_aperta = leggi_disponibile(uscita[0], esito.uscita);
        if (errori_aperti)
            errori_aperti = leggi_disponibile(errori[0], esito.errori);
    }
    if (scrittura >= 0)
        ::close(scrittura);
    ::close(uscita[0]);
    ::close(errori[0]);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    esito.stato = stato_da(stato);
    return esito;
}

std::function<void()> con_limite_file(std::size_t byte)
{
    return [byte] {
        std::signal(SIGXFSZ, SIG_DFL);
        // Lowering the hard limit too keeps an unprivileged program from raising it again.
        const rlimit limite{byte, byte};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    };
}

std::vector<std::string> senza_privilegi(const std::string& programma)
{
    if (::geteuid() != 0)
        return {programma};
    static const CartellaTemporanea copie;
    static std::map<std::string, std::string> copiati;
    std::string& copia = copiati[programma];
    if (copia.empty()) {
        // mkdtemp makes the directory 0700, which user 65534 could not enter.
        std::filesystem::permissions(copie.percorso(), std::filesystem::perms(0755));
        // Copies go by file name alone: copy_file throws if another path with the same name was
        // copied before.
        copia = copie.file(std::filesystem::path(programma).filename().string());
        std::filesystem::copy_file(programma, copia);
    }
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", copia};
}

CartellaTemporanea::CartellaTemporanea()
{
    char modello[] = "/tmp/livelli-test-XXXXXX";
    if (::mkdtemp(modello) == nullptr)
        throw std::runtime_error("mkdtemp");
    percorso_ = modello;
}

CartellaTemporanea::~CartellaTemporanea()
{
    std::error_code ignorato;
    // A test may have left a directory without write permission behind.
    std::filesystem::permissions(percorso_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignorato);
    std::filesystem::remove_all(percorso_, ignorato);
}

int CartellaTemporanea::voci() const
{
    int quante = 0;
    for ([[maybe_unused]] const auto& voce : std::filesystem::directory_iterator(percorso_))
        ++quante;
    return quante;
}

std::string contenuto_file(const std::string& percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    std::ostringstream contenuto;
    contenuto << f.rdbuf();
    return contenuto.str();
}

// Failures are not reported: on a full disk the file may end up short and the call still returns
// normally.
void scrivi_file(const std::string& percorso, std::string_view contenuto)
{
    std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
    f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
}

ScrittoreFifo::ScrittoreFifo(const std::string& fifo, const Scrittore& scrittore)
{
    int pronto[2];
    if (::pipe(pronto) != 0)
        throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(pronto[0]);
        ::close(pronto[1]);
        std::this_thread::sleep_for(scrittore.prima);
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            ::_exit(1);
        // The pause precedes the first piece too: with `pausa` at 100 ms, the third piece goes out
        // about 300 ms after the open.
        for (const std::string& pezzo : scrittore.pezzi) {
            std::this_thread::sleep_for(scrittore.pausa);
            if (::write(fd, pezzo.data(), pezzo.size()) != static_cast<ssize_t>(pezzo.size()))
                ::_exit(1);
        }
        std::this_thread::sleep_for(scrittore.poi);
        ::_exit(0);
    }
    ::close(pronto[1]);
    // The child's end closes as it starts: the read ends there.
    char c;
    (void)!::read(pronto[0], &c, 1);
    ::close(pronto[0]);
}

ScrittoreFifo::~ScrittoreFifo()
{
    // After a failed fork pid_ is -1, and kill(-1) would signal every process this user may
    // signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

Terminale::Terminale(std::vector<std::string> argomenti, std::string cartella)
{
    int errori[2];
    if (::pipe2(errori, O_CLOEXEC))
        throw std::runtime_error("pipe");
    winsize dimensioni{};
    dimensioni.ws_row = 40;
    dimensioni.ws_col = 200;  // wide enough that no prompt line wraps
    std::vector<char*> argv = vettore_argomenti(argomenti);
    figlio_ = ::forkpty(&terminale_, nullptr, nullptr, &dimensioni);
    if (figlio_ < 0)
        throw std::runtime_error("forkpty");
    if (figlio_ == 0) {
        ::dup2(errori[1], 2);
        if (!cartella.empty() && ::chdir(cartella.c_str()) != 0)
            ::_exit(121);
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("INPUTRC");
        ::setenv("INPUTRC", "/dev/null", 1);  // the user's own bindings stay out
        // A shell at the terminal keeps no history: set and empty, bash
        // saves none at its end, wherever HOME is.
        ::setenv("HISTFILE", "", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errori[1]);
    errori_fd_ = errori[0];
    non_bloccante(terminale_);
    non_bloccante(errori_fd_);
}

Terminale::~Terminale()
{
    // Once fine() has reaped the child, its number may belong to another process, so it must not
    // be signalled.
    if (stato_ < 0 && figlio_ > 0) {
        ::kill(figlio_, SIGKILL);
        ::waitpid(figlio_, nullptr, 0);
    }
    ::close(terminale_);
    ::close(errori_fd_);
}

void Terminale::digita(std::string_view tasti)
{
    while (!tasti.empty()) {
        // A full terminal buffer gives EAGAIN and the rest is retried; other errors drop the keys
        // that are left.
        const ssize_t n = ::write(terminale_, tasti.data(), tasti.size());
        if (n > 0)
            tasti.remove_prefix(static_cast<std::size_t>(n));
        else if (errno != EINTR && errno != EAGAIN)
            return;
    }
}

void Terminale::raccogli(int attesa_ms)
{
    // After chiudi() terminale_ is -1: poll passes over it and the read below adds nothing.
    pollfd attese[2] = {{terminale_, POLLIN, 0}, {errori_fd_, POLLIN, 0}};
    ::poll(attese, 2, attesa_ms);
    leggi_disponibile(terminale_, schermo_);
    leggi_disponibile(errori_fd_, errori_);
}

bool Terminale::attendi(std::string_view testo, std::chrono::milliseconds limite)
{
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    for (;;) {
        const auto trovato = schermo_.find(testo, visto_);
        if (trovato != std::string::npos) {
            // The next search starts past this match: a 9-character prompt found at 100 sets
            // visto_ to 109, so waiting for the same prompt again needs a new one. On time-out
            // visto_ stays put.
            visto_ = trovato + testo.size();
            return true;
        }
        if (std::chrono::steady_clock::now() > scadenza)
            return false;
        raccogli(50);
    }
}

const std::string& Terminale::schermo()
{
    raccogli(0);
    return schermo_;
}

const std::string& Terminale::errori()
{
    raccogli(0);
    return errori_;
}

void Terminale::segnala(int segnale)
{
    ::kill(figlio_, segnale);
}

void Terminale::chiudi()
{
    ::close(terminale_);
    // Keeps the destructor from closing a descriptor number that has been reused since.
    terminale_ = -1;
}

bool Terminale::riaggancia()
{
    // The hang-up is the slave side's: the window (the master) stays.
    const char* nome = ::ptsname(terminale_);
    // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
    const int lato = nome != nullptr ? ::open(nome, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (lato < 0)
        return false;
    const bool riuscito = ::ioctl(lato, TIOCVHANGUP) == 0;
    // close may change errno, and the caller may want the ioctl's reason.
    const int errore = errno;
    ::close(lato);
    errno = errore;
    return riuscito;
}

int Terminale::fine(std::chrono::milliseconds limite)
{
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < scadenza) {
        // Output is drained while waiting: a program blocked on a full terminal or pipe would
        // never exit.
        raccogli(20);
        int stato = 0;
        if (::waitpid(figlio_, &stato, WNOHANG) == figlio_) {
            stato_ = stato_da(stato);
            // Picks up what was written between the last read and the exit.
            raccogli(0);
            return stato_;
        }
    }
    return -1;
}
