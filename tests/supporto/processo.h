// SPDX-License-Identifier: GPL-3.0-or-later
// Running the real programs the way users do: through pipes, or at a
// pseudo-terminal typed at like a person.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

struct Esito {
    std::string uscita;  // standard output
    std::string errori;  // standard error
    int stato;           // exit status, or 128 + signal
};

// Sends `segnale` once standard output or standard error shows `dopo`;
// standard input stays open until then, so the program waits for more.
struct Segnale {
    int segnale = 0;
    std::string dopo;
};

// How long a child may run: long enough for the biggest robustness test
// under the sanitizers on a loaded two-core machine.
inline constexpr std::chrono::seconds LIMITE_FIGLIO{240};

struct Avvio {
    std::vector<std::string> argomenti;  // argomenti[0] is the program
    std::string ingresso;                // fed to standard input, then closed
    std::string cartella;                // working directory; empty: inherit
    std::function<void()> nel_figlio;    // runs in the child just before exec
    Segnale segnale = {};
    std::chrono::seconds limite = LIMITE_FIGLIO;
};

// Runs to completion. A child still running at its limit is killed and the
// current test fails, naming the program and the limit.
Esito esegui(const Avvio& avvio);

// For Avvio::nel_figlio: no file the child writes may grow past `byte`,
// and SIGXFSZ is at its default, as in a shell after `ulimit -f`.
std::function<void()> con_limite_file(std::size_t byte);

// The argument vector that runs `programma` as an unprivileged user: the
// tests run as root in CI, and root may read and write anywhere. That user
// may not reach the build tree, so it runs a copy of the program. Not run
// as root, the program itself.
std::vector<std::string> senza_privilegi(const std::string& programma);

// A fresh directory under /tmp, removed with its content on destruction.
class CartellaTemporanea {
public:
    CartellaTemporanea();
    ~CartellaTemporanea();
    CartellaTemporanea(const CartellaTemporanea&) = delete;
    CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;
    const std::string& percorso() const { return percorso_; }
    std::string file(std::string_view nome) const { return percorso_ + "/" + std::string(nome); }
    // How many entries it holds: a temporary file left behind shows here.
    int voci() const;

private:
    std::string percorso_;
};

// A file's whole content, empty when it cannot be read; not named after
// the level library's leggi_file, which the library's tests call beside it.
std::string contenuto_file(const std::string& percorso);
void scrivi_file(const std::string& percorso, std::string_view contenuto);

// What a writer of a FIFO does: it opens the FIFO after `prima`, writes
// each piece after `pausa`, holds the FIFO `poi` without writing, then
// closes it.
struct Scrittore {
    std::chrono::milliseconds prima{0};
    std::vector<std::string> pezzi;
    std::chrono::milliseconds pausa{0};
    std::chrono::milliseconds poi{0};
};

// One that opens the FIFO and holds it without writing a byte, as a slow
// program does, for two minutes at the most.
inline const Scrittore SCRITTORE_MUTO{{}, {}, {}, std::chrono::minutes(2)};

// A writer of the FIFO `fifo` in a process of its own, killed when this
// goes. The constructor returns once the child runs: on a loaded machine a
// fork can take longer to be scheduled than a reader waits for a writer,
// which would make a writer meant to be early or a little late come too late.
class ScrittoreFifo {
public:
    ScrittoreFifo(const std::string& fifo, const Scrittore& scrittore);
    ~ScrittoreFifo();
    ScrittoreFifo(const ScrittoreFifo&) = delete;
    ScrittoreFifo& operator=(const ScrittoreFifo&) = delete;

private:
    pid_t pid_ = -1;
};

// The editor at a pseudo-terminal: standard input and output are the
// terminal, standard error a pipe of its own, so a test sees what each carries.
class Terminale {
public:
    explicit Terminale(std::vector<std::string> argomenti, std::string cartella = {});
    ~Terminale();
    Terminale(const Terminale&) = delete;
    Terminale& operator=(const Terminale&) = delete;

    void digita(std::string_view tasti);
    // Waits until the terminal shows `testo` after what earlier waits
    // consumed; false on time-out.
    bool attendi(std::string_view testo,
                 std::chrono::milliseconds limite = std::chrono::milliseconds(15000));
    // Everything the terminal showed so far, and standard error so far.
    const std::string& schermo();
    const std::string& errori();
    // Waits for the program to end; its exit status, or -1 on time-out.
    int fine(std::chrono::milliseconds limite = std::chrono::milliseconds(15000));
    void segnala(int segnale);
    // The terminal window closes: the master side goes, and the kernel
    // hangs the terminal up.
    void chiudi();
    // The terminal is hung up while its window stays, as a terminal server
    // or login does; false when the system does not allow it (not root).
    bool riaggancia();

private:
    void raccogli(int attesa_ms);

    pid_t figlio_ = -1;
    int terminale_ = -1;
    int errori_fd_ = -1;
    std::string schermo_;
    std::string errori_;
    std::size_t visto_ = 0;
    int stato_ = -1;
};
