// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input: the paste queue, Ctrl-C, the terminal itself, lines
// through readline and answers a byte at a time.
#include "ingresso.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <readline/readline.h>
#include <termios.h>
#include <unistd.h>

#include "livello/segnale.h"
#include "uscita.h"

namespace {

// The input readline's callbacks and SIGINT's handler serve: they take no
// argument. Set once, by prepara_ingresso, and only at a terminal, the one
// place where they are installed.
Ingresso* servito = nullptr;

// ---- The paste queue ----

// Moves past what was used; once all of it is, the queue is empty again.
void consuma_fino_a(Ingresso& ingresso, std::size_t posto)
{
    ingresso.letto = posto;
    if (ingresso.letto >= ingresso.in_attesa.size()) {
        ingresso.in_attesa.clear();
        ingresso.letto = 0;
    }
}

// The next waiting line, without its line end; only while something waits.
void prendi_riga_in_attesa(Ingresso& ingresso, std::string& riga)
{
    const std::size_t fine = std::min(ingresso.in_attesa.find('\n', ingresso.letto), ingresso.in_attesa.size());
    riga.assign(ingresso.in_attesa, ingresso.letto, fine - ingresso.letto);
    consuma_fino_a(ingresso, fine + 1);
}

unsigned char prendi_carattere_in_attesa(Ingresso& ingresso)
{
    const auto c = static_cast<unsigned char>(ingresso.in_attesa[ingresso.letto]);
    consuma_fino_a(ingresso, ingresso.letto + 1);
    return c;
}

// A line readline gave that holds line ends (a paste of several lines):
// the first stays in `riga`, the others wait, each with its line end.
// Only when nothing waited.
void trattieni_le_altre_righe(Ingresso& ingresso, std::string& riga)
{
    const std::size_t fine = riga.find_first_of("\n\r");
    if (fine == std::string::npos)
        return;
    std::string& in_attesa = ingresso.in_attesa;
    in_attesa.assign(riga, fine + 1);
    for (char& c : in_attesa)
        if (c == '\r')
            c = '\n';
    if (!in_attesa.empty() && in_attesa.back() != '\n')
        in_attesa += '\n';
    riga.resize(fine);
}

// ---- Ctrl-C ----

void su_interruzione(int)
{
    if (servito != nullptr)
        servito->interrotto = 1;
}

void intercetta_interruzione()
{
    struct sigaction azione{};
    azione.sa_handler = su_interruzione;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = 0;  // no SA_RESTART: a read waiting for an answer must stop
    ::sigaction(SIGINT, &azione, nullptr);
}

// Whether Ctrl-C came, and the flag cleared: a Ctrl-C is taken once.
bool prendi_interruzione(Ingresso& ingresso)
{
    if (!ingresso.interrotto)
        return false;
    ingresso.interrotto = 0;
    return true;
}

// At a terminal, waits until a byte can be read or Ctrl-C comes; true for
// Ctrl-C. SIGINT stays blocked but while the wait itself, so a Ctrl-C that
// comes just before it, after the question is on the screen, still ends it
// rather than leaving a read that waits for a key.
bool attendi_tasto_o_interruzione(Ingresso& ingresso)
{
    const SegnaliTenuti tenuti(insieme_di({SIGINT}));
    bool annullato = prendi_interruzione(ingresso);
    if (!annullato) {
        sigset_t durante = tenuti.prima;
        sigdelset(&durante, SIGINT);
        pollfd attesa{STDIN_FILENO, POLLIN, 0};
        annullato = ::ppoll(&attesa, 1, nullptr, &durante) < 0 && errno == EINTR && prendi_interruzione(ingresso);
    }
    return annullato;
}

// ---- Descriptor 0 itself ----

// Waits until a descriptor 0 that does not block has something to read;
// a signal ends the wait early, and the caller reads again.
void attendi_ingresso()
{
    pollfd attesa{STDIN_FILENO, POLLIN, 0};
    ::poll(&attesa, 1, -1);
}

// An end of input at a terminal is the person's own (Ctrl-D) while the
// terminal lives; once it has hung up (the window closed, the connection
// dropped) the end is the terminal's, and the work goes where a hang-up
// puts it: then this does not return. `errore` is the failed read's errno,
// 0 for a read that returned nothing. The kernel signals the shell first,
// and it passes SIGHUP on only after this read has already seen the end.
void se_il_terminale_e_chiuso(const Ingresso& ingresso, int errore)
{
    if (!ingresso.terminale || (errore != 0 && errore != EIO))
        return;
    if (errore == 0) {
        pollfd stato{STDIN_FILENO, POLLIN, 0};
        termios modi{};
        const bool appeso = (::poll(&stato, 1, 0) == 1 && (stato.revents & POLLHUP)) ||
                            (::tcgetattr(STDIN_FILENO, &modi) != 0 && errno == EIO);
        if (!appeso)
            return;
    }
    if (ingresso.terminale_chiuso != nullptr)
        ingresso.terminale_chiuso();
    termina_col_segnale(SIGHUP);
}

// ---- Lines through readline ----

constexpr int OGNI_MS = 400;

// At a terminal with a guardian: waits for a byte, calling it each time
// the wait has gone on for OGNI_MS. What it has to say goes below the
// prompt, and the prompt with the text typed so far comes again under it.
// False when a signal ended the wait, as it would have ended the read.
bool attendi_col_guardiano(const Guardiano& guardiano, int fd)
{
    for (;;) {
        pollfd attesa{fd, POLLIN, 0};
        const int pronti = ::poll(&attesa, 1, OGNI_MS);
        if (pronti < 0 && errno == EINTR)
            return false;
        if (pronti != 0)
            return true;
        const std::string detto = guardiano.guarda(guardiano.dati);
        if (!detto.empty()) {
            // Below the line being typed, which then comes again.
            (void)scrivi_tutto(STDOUT_FILENO, "\n");
            scrivi_errore(detto);
            rl_on_new_line();
            rl_redisplay();
        }
    }
}

// readline's own reader would go on reading after Ctrl-C; this one lets
// readline do its part of the signal (terminal, "^C"), then ends the line
// as Enter would, its text left in view on the screen and then dropped.
int tasto(FILE* flusso)
{
    Ingresso& ingresso = *servito;
    for (;;) {
        if (prendi_interruzione(ingresso)) {
            // The cursor to the end of the text first, even of one that
            // wraps over several rows, so the next prompt comes below it.
            ingresso.annullata = true;
            rl_point = rl_end;
            rl_redisplay();
            return '\n';
        }
        if (ingresso.guardiano.guarda != nullptr && !attendi_col_guardiano(ingresso.guardiano, fileno(flusso))) {
            rl_check_signals();
            continue;
        }
        unsigned char c = 0;
        const ssize_t n = ::read(fileno(flusso), &c, 1);
        if (n == 1)
            return c;
        if (n == 0) {
            se_il_terminale_e_chiuso(ingresso, 0);
            return EOF;
        }
        if (errno == EINTR)
            rl_check_signals();
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            attendi_ingresso();
        else {
            se_il_terminale_e_chiuso(ingresso, errno);
            ingresso.perduto = true;
            return EOF;
        }
    }
}

int riempi_riga()
{
    rl_insert_text(std::string(servito->testo_iniziale).c_str());
    return 0;
}

}  // namespace

void prepara_ingresso(Ingresso& ingresso)
{
    ingresso.terminale = ::isatty(STDIN_FILENO) != 0;
    if (!ingresso.terminale)
        return;
    servito = &ingresso;
    intercetta_interruzione();
    rl_getc_function = tasto;
}

bool leggi_riga(Ingresso& ingresso, const char* prompt, std::string& riga, std::string_view iniziale,
                Guardiano guardiano)
{
    ingresso.finita = false;
    if (ingresso_in_attesa(ingresso)) {
        prendi_riga_in_attesa(ingresso, riga);
        return true;
    }
    rl_hook_func_t* gancio_prima = rl_startup_hook;
    if (ingresso.terminale && !iniziale.empty()) {
        ingresso.testo_iniziale = iniziale;
        rl_startup_hook = riempi_riga;
    }
    ingresso.interrotto = 0;  // a Ctrl-C between two lines drops nothing
    ingresso.annullata = false;
    ingresso.guardiano = guardiano;
    char* linea = readline(prompt);
    ingresso.guardiano = {};
    rl_startup_hook = gancio_prima;
    if (linea == nullptr) {
        ingresso.finita = true;
        return false;
    }
    riga = ingresso.annullata ? "" : linea;
    std::free(linea);
    // A paste of several lines comes as one, its line ends inside: the first
    // goes now, the others wait in front of the input. Nothing waited, or
    // readline would not have been asked.
    trattieni_le_altre_righe(ingresso, riga);
    return true;
}

void a_capo_al_terminale()
{
    if (::isatty(STDOUT_FILENO))
        (void)scrivi_tutto(STDOUT_FILENO, "\n");
}

void accoda_ingresso(Ingresso& ingresso, std::string_view testo)
{
    ingresso.in_attesa.append(testo);
}

bool ingresso_in_attesa(const Ingresso& ingresso)
{
    return ingresso.letto < ingresso.in_attesa.size();
}

// ---- Questions ----

int leggi_carattere(Ingresso& ingresso)
{
    if (ingresso_in_attesa(ingresso))
        return prendi_carattere_in_attesa(ingresso);
    for (;;) {
        if (ingresso.terminale && attendi_tasto_o_interruzione(ingresso))
            return ANNULLATO;
        unsigned char c = 0;
        const ssize_t letti = ::read(STDIN_FILENO, &c, 1);
        if (letti == 1) {
            // What was typed ahead while readline had the terminal in its
            // own mode keeps Enter's carriage return.
            return ingresso.terminale && c == '\r' ? '\n' : c;
        }
        if (letti == 0) {
            se_il_terminale_e_chiuso(ingresso, 0);
            return FINE_INGRESSO;
        }
        if (errno == EINTR) {
            if (prendi_interruzione(ingresso))
                return ANNULLATO;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            attendi_ingresso();
        } else {
            se_il_terminale_e_chiuso(ingresso, errno);
            ingresso.perduto = true;
            return FINE_INGRESSO;
        }
    }
}

bool chiedi_conferma(Ingresso& ingresso, std::string_view domanda)
{
    (void)scrivi_tutto(STDOUT_FILENO, domanda);
    for (;;) {
        // A direct write: nothing of the question may wait in a buffer.
        (void)scrivi_tutto(STDOUT_FILENO, " ");
        const int risposta = leggi_carattere(ingresso);
        if (risposta == ANNULLATO) {
            // The terminal echoed ^C; the prompt goes on a line of its own.
            (void)scrivi_tutto(STDOUT_FILENO, "\n");
            return false;
        }
        if (risposta < 0)
            return false;
        // Drop exactly the rest of this line; the next one belongs to readline.
        for (int c = risposta; c != '\n' && c >= 0;)
            c = leggi_carattere(ingresso);
        const int minuscola = std::tolower(risposta);
        if (minuscola == 'y')
            return true;
        if (minuscola == 'n')
            return false;
        (void)scrivi_tutto(STDOUT_FILENO, "Please answer y or n:");
    }
}

bool interruzione_arrivata()
{
    return servito != nullptr && servito->interrotto != 0;
}
