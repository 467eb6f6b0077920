// The question and its answer, byte by byte.
#include "risposte.h"

#include <cctype>
#include <cerrno>
#include <unistd.h>

#include "coda_ingresso.h"
#include "interruzione.h"
#include "sessione.h"
#include "terminale_ingresso.h"
#include "uscita.h"

int leggi_carattere()
{
    if (ingresso_in_attesa())
        return prendi_carattere_in_attesa();
    StatoIngresso& ingresso = sessione.ingresso;
    for (;;) {
        if (ingresso.terminale && attendi_tasto_o_interruzione())
            return ANNULLATO;
        unsigned char c = 0;
        const ssize_t letti = ::read(STDIN_FILENO, &c, 1);
        if (letti == 1) {
            // What was typed ahead while readline had the terminal in its
            // own mode keeps Enter's carriage return.
            return ingresso.terminale && c == '\r' ? '\n' : c;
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
            ingresso.perduto = true;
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
