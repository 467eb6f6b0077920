// Ending the process by a signal from inside its own handler.
#include "livello/segnale.h"

#include <csignal>
#include <unistd.h>

void termina_col_segnale(int segnale)
{
    struct sigaction predefinita {};
    predefinita.sa_handler = SIG_DFL;
    ::sigaction(segnale, &predefinita, nullptr);
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, segnale);
    ::sigprocmask(SIG_UNBLOCK, &insieme, nullptr);
    ::raise(segnale);
    ::_exit(128 + segnale);
}
