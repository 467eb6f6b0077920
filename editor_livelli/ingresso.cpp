// Lines through readline: its key reader, its hook for the edit prompt,
// and the paste queue in front of both.
#include "ingresso.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <readline/readline.h>
#include <unistd.h>

#include "sessione.h"
#include "terminale_ingresso.h"
#include "uscita.h"

namespace {

StatoIngresso& ingresso = sessione.ingresso;

// Called while readline waits at a terminal with nothing typed for a while.
Guardiano guardiano = nullptr;
constexpr int OGNI_MS = 400;

// At a terminal with a guardian: waits for a byte, calling it each time
// the wait has gone on for OGNI_MS. What it has to say goes below the
// prompt, and the prompt with the text typed so far comes again under it.
// False when a signal ended the wait, as it would have ended the read.
bool attendi_col_guardiano(int fd)
{
    for (;;) {
        pollfd attesa{fd, POLLIN, 0};
        const int pronti = ::poll(&attesa, 1, OGNI_MS);
        if (pronti < 0 && errno == EINTR)
            return false;
        if (pronti != 0 || guardiano == nullptr)
            return true;
        const std::string detto = guardiano();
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
    for (;;) {
        if (prendi_interruzione()) {
            // The cursor to the end of the text first, even of one that
            // wraps over several rows, so the next prompt comes below it.
            ingresso.annullata = true;
            rl_point = rl_end;
            rl_redisplay();
            return '\n';
        }
        if (guardiano != nullptr && !attendi_col_guardiano(fileno(flusso))) {
            rl_check_signals();
            continue;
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
            ingresso.perduto = true;
            return EOF;
        }
    }
}

int riempi_riga()
{
    rl_insert_text(std::string(ingresso.testo_iniziale).c_str());
    return 0;
}

}  // namespace

bool ingresso_da_terminale()
{
    return ingresso.terminale;
}

bool fine_raggiunta()
{
    return ingresso.finita;
}

bool ingresso_perduto()
{
    return ingresso.perduto;
}

void imposta_guardiano(Guardiano g)
{
    guardiano = g;
}

bool leggi_riga(const char* prompt, std::string& riga, std::string_view iniziale)
{
    ingresso.finita = false;
    if (ingresso_in_attesa()) {
        prendi_riga_in_attesa(riga);
        return true;
    }
    rl_hook_func_t* gancio_prima = rl_startup_hook;
    if (ingresso.terminale && !iniziale.empty()) {
        ingresso.testo_iniziale = iniziale;
        rl_startup_hook = riempi_riga;
    }
    dimentica_interruzione();  // a Ctrl-C between two lines drops nothing
    ingresso.annullata = false;
    char* linea = readline(prompt);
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
    trattieni_le_altre_righe(riga);
    return true;
}

void prepara_ingresso()
{
    ingresso.terminale = ::isatty(STDIN_FILENO) != 0;
    if (!ingresso.terminale)
        return;
    intercetta_interruzione();
    rl_getc_function = tasto;
}

void a_capo_al_terminale()
{
    if (::isatty(STDOUT_FILENO))
        (void)scrivi_tutto(STDOUT_FILENO, "\n");
}
