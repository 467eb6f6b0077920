// SPDX-License-Identifier: GPL-3.0-or-later
// The signal handlers' one pointer to the editor, and what they do with it.
#include "chiusura.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "griglia_intera.h"
#include "livello/segnale.h"

namespace {

// The editor a hang-up saves and a clean end tidies: handlers take no
// argument. Set by proteggi_da_chiusura alone, before its handlers are.
Editor* protetto = nullptr;

[[noreturn]] void su_chiusura(int segnale)
{
    const int errore = errno;
    // The copy holds what the journal would recover: it goes.
    if (protetto != nullptr &&
        scrivi_copia(protetto->copia, protetto->mappa, protetto->file.su_disco, protetto->file.nome))
        togli_giornale_dal_gestore(protetto->giornale.gestore);
    errno = errore;
    termina_col_segnale(segnale);
}

// The terminal has gone (its end of input came from a hang-up, not from
// the person): the same copy as on SIGHUP, then the end by SIGHUP's default.
// A SIGHUP that comes meanwhile waits: the copy is written once.
void chiusura_del_terminale()
{
    (void)trattieni_segnali(segnali_di_chiusura());
    su_chiusura(SIGHUP);
}

void alla_fine()
{
    if (protetto != nullptr)
        chiudi_alla_fine(protetto->giornale, protetto->ingresso);
}

}  // namespace

void proteggi_da_chiusura(Editor& editor)
{
    const Trattenuti t = trattieni_chiusura();
    const bool prima_volta = protetto == nullptr;
    protetto = &editor;
    editor.ingresso.terminale_chiuso = chiusura_del_terminale;
    rilascia(t);
    if (prima_volta)
        std::atexit(alla_fine);
    struct sigaction azione{};
    azione.sa_handler = su_chiusura;
    azione.sa_mask = segnali_di_chiusura();
    for (const int segnale : {SIGHUP, SIGTERM, SIGQUIT, SIGPIPE})
        ::sigaction(segnale, &azione, nullptr);
}
