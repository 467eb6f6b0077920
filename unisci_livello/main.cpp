// SPDX-License-Identifier: GPL-3.0-or-later
// unisci_livello: git's merge driver for the level files, cell by cell.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "livello/livello_intero.h"
#include "livello/obiettivo.h"
#include "livello/sostituzione.h"
#include "opzioni.h"
#include "unione.h"

namespace {

constexpr int STATO_NON_LIVELLO = 2;

// One of the three versions, or the end with status 2 and why; `ruolo`
// names it in the message, as git's temporary names say nothing.
Versione leggi_versione(const char* file, const char* ruolo, const char* nome)
{
    // What a person writes for "no such version", as git's diffs do: the
    // empty level, as a file of 0 bytes is (the reader refuses devices).
    if (std::strcmp(file, "/dev/null") == 0)
        return {};
    const LivelloLetto letto = leggi_livello_intero(file);
    if (letto.errore != 0) {
        std::fprintf(stderr, "unisci_livello: %s: impossibile leggere %s (%s): %s\n", nome, ruolo, file,
                     std::strerror(letto.errore));
        std::exit(STATO_NON_LIVELLO);
    }
    if (!letto.sembra_livello) {
        std::fprintf(stderr, "unisci_livello: %s: %s (%s) non sembra un livello: %s\n", nome, ruolo, file,
                     letto.perche.c_str());
        std::exit(STATO_NON_LIVELLO);
    }
    return {letto.schema, letto.obiettivo};
}

}  // namespace

int main(int argc, char** argv)
{
    const Chiamata chiamata = leggi_chiamata(argc, argv);
    switch (chiamata.richiesta) {
    case Richiesta::AIUTO: std::fputs(USO_UNISCI, stdout); return 0;
    case Richiesta::VERSIONE: std::printf("unisci_livello %s\n", LIVELLI_VERSIONE); return 0;
    case Richiesta::SBAGLIATA:
        std::fprintf(stderr, "unisci_livello: %s\n%s", chiamata.sbaglio.c_str(), USO_UNISCI);
        return STATO_NON_LIVELLO;
    case Richiesta::UNISCI: break;
    }
    // Past a file-size limit the replacement must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string nome = chiamata.nome;
    const Versione base = leggi_versione(chiamata.base, "la base", nome.c_str());
    const Versione nostra = leggi_versione(chiamata.nostra, "la nostra versione", nome.c_str());
    const Versione loro = leggi_versione(chiamata.loro, "la loro versione", nome.c_str());
    const Unione unione = unisci(base, nostra, loro, chiamata.parte);
    std::string rapporto;
    for (const Conflitto& conflitto : unione.conflitti)
        rapporto += riga_conflitto(nome, conflitto);
    if (!unione.conflitti.empty())
        rapporto += riga_conteggio(nome, unione.conflitti.size(), chiamata.parte, chiamata.deciso);
    const Sostituzione esito = sostituisci_file(
        chiamata.nostra, byte_del_livello(unione.risultato.schema, unione.risultato.obiettivo));
    std::fputs(rapporto.c_str(), stderr);
    if (esito.errore != 0) {
        std::fprintf(stderr, "unisci_livello: %s: impossibile scrivere %s: %s\n", nome.c_str(), chiamata.nostra,
                     std::strerror(esito.errore));
        return STATO_NON_LIVELLO;
    }
    return unione.conflitti.empty() || chiamata.deciso ? 0 : 1;
}
