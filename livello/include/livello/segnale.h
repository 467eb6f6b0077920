// SPDX-License-Identifier: GPL-3.0-or-later
// Signals held off for a while, and the end of the process by a signal
// from inside its own handler.
//
// trattieni_segnali(quali) / rilascia_segnali(prima)
//   The signals of `quali` held off in the calling thread (pthread_sigmask,
//   which is sigprocmask in a program of one thread), and the mask before
//   given back to put back; one that came meanwhile waits, and acts as its
//   handler or default says once that mask is back. No handler is touched.
//   Async-signal-safe.
//
// SegnaliTenuti(quali)
//   The same for the life of the record: held off from its making, the
//   mask before (`prima`) back at its end. `prima` also serves a caller
//   that waits with some of them let through (ppoll, sigsuspend).
//
// insieme_di(segnali)
//   The set of those signals.
//
// segnali_di_fine()
//   The signals that end a process from outside: SIGINT, SIGTERM, SIGHUP,
//   SIGQUIT. The level library's writers hold them off while a temporary
//   file has a name, so none leaves one behind.
#pragma once

#include <csignal>
#include <initializer_list>

sigset_t insieme_di(std::initializer_list<int> segnali);

sigset_t segnali_di_fine();

sigset_t trattieni_segnali(const sigset_t& quali);
void rilascia_segnali(const sigset_t& prima);

struct SegnaliTenuti {
    sigset_t prima;
    explicit SegnaliTenuti(const sigset_t& quali);
    ~SegnaliTenuti();
    SegnaliTenuti(const SegnaliTenuti&) = delete;
    SegnaliTenuti& operator=(const SegnaliTenuti&) = delete;
};

// Puts SIGNALE's default action back, unblocks it and raises it, so the
// process ends as the signal would have ended it without a handler (the
// parent sees "killed by SIGNALE"); should the default not end it, the
// status is 128 + SIGNALE. Async-signal-safe: system calls only.
[[noreturn]] void termina_col_segnale(int segnale);
