// Whole-grid assignment under the closing signals' mask.
#include "griglia_intera.h"

// Blocks the closing signals while a grid is copied; one arriving meanwhile stays pending until
// the saved mask is restored.
sigset_t segnali_di_chiusura()
{
    sigset_t insieme;
    sigemptyset(&insieme);
    for (const int segnale : {SIGHUP, SIGTERM, SIGQUIT, SIGPIPE})
        sigaddset(&insieme, segnale);
    return insieme;
}

Trattenuti trattieni_chiusura()
{
    Trattenuti t{};
    const sigset_t insieme = segnali_di_chiusura();
    ::sigprocmask(SIG_BLOCK, &insieme, &t.prima);
    return t;
}

void rilascia(const Trattenuti& trattenuti)
{
    ::sigprocmask(SIG_SETMASK, &trattenuti.prima, nullptr);
}

void assegna_schema(Schema& destinazione, const Schema& origine)
{
    const Trattenuti t = trattieni_chiusura();
    destinazione = origine;
    // Inside a caller's own hold, as in comando_load, the mask put back here still blocks these
    // signals.
    rilascia(t);
}
