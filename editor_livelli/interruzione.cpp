// SIGINT's handler and the waits it ends.
#include "interruzione.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

#include "livello/segnale.h"
#include "sessione.h"

namespace {

StatoIngresso& ingresso = sessione.ingresso;

void su_interruzione(int)
{
    ingresso.interrotto = 1;
}

}  // namespace

void intercetta_interruzione()
{
    struct sigaction azione{};
    azione.sa_handler = su_interruzione;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = 0;  // no SA_RESTART: a read waiting for an answer must stop
    ::sigaction(SIGINT, &azione, nullptr);
}

bool interruzione_arrivata()
{
    // Looks without clearing, so the Ctrl-C is still there for prendi_interruzione to take.
    return ingresso.interrotto != 0;
}

bool prendi_interruzione()
{
    if (!ingresso.interrotto)
        return false;
    // Several Ctrl-C before this point count as one.
    ingresso.interrotto = 0;
    return true;
}

void dimentica_interruzione()
{
    ingresso.interrotto = 0;
}

bool attendi_tasto_o_interruzione()
{
    // SIGINT is blocked before the flag is tested: one that comes between the test and the wait
    // stays pending until ppoll lets it in, and still ends the wait.
    const SegnaliTenuti tenuti(insieme_di({SIGINT}));
    bool annullato = prendi_interruzione();
    if (!annullato) {
        sigset_t durante = tenuti.prima;
        sigdelset(&durante, SIGINT);
        pollfd attesa{STDIN_FILENO, POLLIN, 0};
        // A key, or another signal's EINTR with the flag still 0, gives false.
        annullato = ::ppoll(&attesa, 1, nullptr, &durante) < 0 && errno == EINTR && prendi_interruzione();
    }
    return annullato;
}
