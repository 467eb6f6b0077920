// Standard input: readline for lines, direct reads for answers, the queue of
// pasted lines in front of both, and Ctrl-C at a terminal.
#include "ingresso.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <readline/readline.h>
#include <termios.h>
#include <unistd.h>

#include "copia_hup.h"
#include "uscita.h"

namespace {

// Bytes already taken from descriptor 0 (by readline, in one pasted line)
// but not yet used; `letto` is how far the editor has got in them.
std::string in_attesa;
std::size_t letto = 0;

bool terminale = false;
bool finita = false;   // the last line read met the end of the input
bool perduto = false;  // a read failed: the terminal is gone (EIO) or fd 0 is bad
volatile std::sig_atomic_t interrotto = 0;

void su_interruzione(int)
{
    interrotto = 1;
}

bool prendi_interruzione()
{
    if (!interrotto)
        return false;
    interrotto = 0;
    return true;
}

// A line ended by Ctrl-C: what it holds is dropped.
bool annullata = false;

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
// puts it. The kernel signals the shell first, and it passes SIGHUP on
// only after this read has already seen the end. `errore` is 0 for a
// read that returned nothing.
void se_il_terminale_e_chiuso(int errore)
{
    if (!terminale || (errore != 0 && errore != EIO))
        return;
    if (errore == 0) {
        pollfd stato{STDIN_FILENO, POLLIN, 0};
        termios modi{};
        const bool appeso = (::poll(&stato, 1, 0) == 1 && (stato.revents & POLLHUP)) ||
                            (::tcgetattr(STDIN_FILENO, &modi) != 0 && errno == EIO);
        if (!appeso)
            return;
    }
    chiusura_del_terminale();
}

// At a terminal, waits until a byte can be read or Ctrl-C comes; true for
// Ctrl-C. SIGINT stays blocked but while the wait itself, so a Ctrl-C that
// comes just before it, after the question is on the screen, still ends it
// rather than leaving a read that waits for a key.
bool attendi_tasto_o_interruzione()
{
    sigset_t sigint, prima;
    sigemptyset(&sigint);
    sigaddset(&sigint, SIGINT);
    ::sigprocmask(SIG_BLOCK, &sigint, &prima);
    bool annullato = prendi_interruzione();
    if (!annullato) {
        sigset_t durante = prima;
        sigdelset(&durante, SIGINT);
        pollfd attesa{STDIN_FILENO, POLLIN, 0};
        annullato = ::ppoll(&attesa, 1, nullptr, &durante) < 0 && errno == EINTR && prendi_interruzione();
    }
    ::sigprocmask(SIG_SETMASK, &prima, nullptr);
    return annullato;
}

// readline's own reader would go on reading after Ctrl-C; this one lets
// readline do its part of the signal (terminal, "^C"), then ends the line
// as Enter would, its text left in view on the screen and then dropped.
int tasto(FILE* flusso)
{
    for (;;) {
        if (prendi_interruzione()) {
            // The cursor to the end of the text first, even of one that
            // wraps over several rows, so the next prompt comes below it.
            annullata = true;
            rl_point = rl_end;
            rl_redisplay();
            return '\n';
        }
        unsigned char c = 0;
        const ssize_t n = ::read(fileno(flusso), &c, 1);
        if (n == 1)
            return c;
        if (n == 0) {
            se_il_terminale_e_chiuso(0);
            return EOF;
        }
        if (errno == EINTR)
            rl_check_signals();
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            attendi_ingresso();
        else {
            se_il_terminale_e_chiuso(errno);
            perduto = true;
            return EOF;
        }
    }
}

std::string_view testo_iniziale;

int riempi_riga()
{
    rl_insert_text(std::string(testo_iniziale).c_str());
    return 0;
}

// Moves past what was used; once all of it is, the queue is empty again.
void consuma_fino_a(std::size_t posto)
{
    letto = posto;
    if (letto >= in_attesa.size()) {
        in_attesa.clear();
        letto = 0;
    }
}

}  // namespace

void accoda_ingresso(std::string_view testo)
{
    in_attesa.append(testo);
}

bool ingresso_da_terminale()
{
    return terminale;
}

bool ingresso_in_attesa()
{
    return letto < in_attesa.size();
}

bool fine_raggiunta()
{
    return finita;
}

bool ingresso_perduto()
{
    return perduto;
}

bool leggi_riga(const char* prompt, std::string& riga, std::string_view iniziale)
{
    finita = false;
    if (ingresso_in_attesa()) {
        const std::size_t fine = std::min(in_attesa.find('\n', letto), in_attesa.size());
        riga.assign(in_attesa, letto, fine - letto);
        consuma_fino_a(fine + 1);
        return true;
    }
    rl_hook_func_t* gancio_prima = rl_startup_hook;
    if (terminale && !iniziale.empty()) {
        testo_iniziale = iniziale;
        rl_startup_hook = riempi_riga;
    }
    interrotto = 0;  // a Ctrl-C between two lines drops nothing
    annullata = false;
    char* linea = readline(prompt);
    rl_startup_hook = gancio_prima;
    if (linea == nullptr) {
        finita = true;
        return false;
    }
    riga = annullata ? "" : linea;
    std::free(linea);
    // A paste of several lines comes as one, its line ends inside: the first
    // goes now, the others wait in front of the input.
    const std::size_t fine = riga.find_first_of("\n\r");
    if (fine != std::string::npos) {
        // Nothing waited, or readline would not have been asked.
        in_attesa.assign(riga, fine + 1);
        for (char& c : in_attesa)
            if (c == '\r')
                c = '\n';
        if (!in_attesa.empty() && in_attesa.back() != '\n')
            in_attesa += '\n';
        riga.resize(fine);
    }
    return true;
}

int leggi_carattere()
{
    if (ingresso_in_attesa()) {
        const unsigned char c = static_cast<unsigned char>(in_attesa[letto]);
        consuma_fino_a(letto + 1);
        return c;
    }
    for (;;) {
        if (terminale && attendi_tasto_o_interruzione())
            return ANNULLATO;
        unsigned char c = 0;
        const ssize_t letti = ::read(STDIN_FILENO, &c, 1);
        if (letti == 1) {
            // What was typed ahead while readline had the terminal in its
            // own mode keeps Enter's carriage return.
            return terminale && c == '\r' ? '\n' : c;
        }
        if (letti == 0) {
            se_il_terminale_e_chiuso(0);
            return FINE_INGRESSO;
        }
        if (errno == EINTR) {
            if (prendi_interruzione())
                return ANNULLATO;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            attendi_ingresso();
        } else {
            se_il_terminale_e_chiuso(errno);
            perduto = true;
            return FINE_INGRESSO;
        }
    }
}

bool chiedi_conferma(std::string_view domanda)
{
    (void)scrivi_tutto(STDOUT_FILENO, domanda);
    for (;;) {
        // A direct write: nothing of the question may wait in a buffer.
        (void)scrivi_tutto(STDOUT_FILENO, " ");
        const int risposta = leggi_carattere();
        if (risposta == ANNULLATO) {
            // The terminal echoed ^C; the prompt goes on a line of its own.
            (void)scrivi_tutto(STDOUT_FILENO, "\n");
            return false;
        }
        if (risposta < 0)
            return false;
        // Drop exactly the rest of this line; the next one belongs to readline.
        for (int c = risposta; c != '\n' && c >= 0;)
            c = leggi_carattere();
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
    return interrotto != 0;
}

void prepara_ingresso()
{
    terminale = ::isatty(STDIN_FILENO) != 0;
    if (!terminale)
        return;
    struct sigaction azione{};
    azione.sa_handler = su_interruzione;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = 0;  // no SA_RESTART: a read waiting for an answer must stop
    ::sigaction(SIGINT, &azione, nullptr);
    rl_getc_function = tasto;
}

void a_capo_al_terminale()
{
    if (::isatty(STDOUT_FILENO))
        (void)scrivi_tutto(STDOUT_FILENO, "\n");
}
