// SPDX-License-Identifier: GPL-3.0-or-later
// converti_livello: a level file to a Tiled map and back, so that a level
// can be painted in Tiled, or to text and back, for git. The direction
// follows the extensions.
#include <csignal>
#include <cstdio>

#include "direzioni.h"
#include "opzioni.h"

int main(int argc, char** argv)
{
    const Conversione conversione = leggi_conversione(argc, argv);
    switch (conversione.direzione) {
    case Direzione::AIUTO:
        std::fputs(USO, stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    case Direzione::VERSIONE:
        std::fputs("converti_livello " LIVELLI_VERSIONE "\n", stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    case Direzione::SBAGLIATA:
        std::fprintf(stderr, "converti_livello: %s\n%s", conversione.sbaglio.c_str(), USO);
        return 1;
    case Direzione::DA_LIVELLO:
    case Direzione::DA_TMX:
    case Direzione::A_TESTO:
    case Direzione::DA_TESTO:
    case Direzione::TESTO:
        break;
    }
    // Past a file-size limit a write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    switch (conversione.direzione) {
    case Direzione::DA_LIVELLO: da_livello_a_tmx(conversione.dentro, conversione.fuori, conversione.opzioni); break;
    case Direzione::DA_TMX: da_tmx_a_livello(conversione.dentro, conversione.fuori, conversione.opzioni.rigoroso); break;
    case Direzione::A_TESTO: da_livello_a_testo(conversione.dentro, conversione.fuori, conversione.opzioni.rigoroso); break;
    case Direzione::DA_TESTO: da_testo_a_livello(conversione.dentro, conversione.fuori); break;
    case Direzione::TESTO: testo_su_uscita(conversione.dentro); break;
    case Direzione::AIUTO:
    case Direzione::VERSIONE:
    case Direzione::SBAGLIATA: break;  // answered above
    }
    return 0;
}
