// SPDX-License-Identifier: GPL-3.0-or-later
// Holding signals off, and ending the process by a signal from inside its
// own handler.
#include "livello/segnale.h"

#include <pthread.h>
#include <unistd.h>

sigset_t insieme_di(std::initializer_list<int> segnali)
{
    sigset_t insieme;
    sigemptyset(&insieme);
    for (const int segnale : segnali)
        sigaddset(&insieme, segnale);
    return insieme;
}

sigset_t segnali_di_fine()
{
    return insieme_di({SIGINT, SIGTERM, SIGHUP, SIGQUIT});
}

// The mask returned must go back to rilascia_segnali, which restores it whole: signals already
// held before stay held, and nested holds must end in reverse order.
sigset_t trattieni_segnali(const sigset_t& quali)
{
    sigset_t prima;
    ::pthread_sigmask(SIG_BLOCK, &quali, &prima);
    return prima;
}

void rilascia_segnali(const sigset_t& prima)
{
    ::pthread_sigmask(SIG_SETMASK, &prima, nullptr);
}

SegnaliTenuti::SegnaliTenuti(const sigset_t& quali) : prima(trattieni_segnali(quali)) {}

// The mask belongs to the thread, so the object must die on the thread that made it.
SegnaliTenuti::~SegnaliTenuti()
{
    rilascia_segnali(prima);
}

void termina_col_segnale(int segnale)
{
    struct sigaction predefinita {};
    predefinita.sa_handler = SIG_DFL;
    ::sigaction(segnale, &predefinita, nullptr);
    // A signal is normally blocked while its handler runs; without this, raise would leave it
    // pending and _exit would end the process instead.
    const sigset_t insieme = insieme_di({segnale});
    ::sigprocmask(SIG_UNBLOCK, &insieme, nullptr);
    ::raise(segnale);
    ::_exit(128 + segnale);
}
