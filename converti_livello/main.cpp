// converti_livello: a level file to a Tiled map and back, so that a level
// can be painted in Tiled. The direction follows the extensions.
#include <csignal>
#include <cstdio>

#include "direzioni.h"
#include "opzioni.h"

int main(int argc, char** argv)
{
    const Conversione conversione = leggi_conversione(argc, argv);
    if (conversione.direzione == Direzione::AIUTO || conversione.direzione == Direzione::SBAGLIATA) {
        const bool aiuto = conversione.direzione == Direzione::AIUTO;
        std::fputs(USO, aiuto ? stdout : stderr);
        return aiuto ? 0 : 1;
    }
    // Past a file-size limit a write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    if (conversione.direzione == Direzione::DA_LIVELLO)
        da_livello_a_tmx(conversione.dentro, conversione.fuori, conversione.opzioni);
    else
        da_tmx_a_livello(conversione.dentro, conversione.fuori, conversione.opzioni.rigoroso);
    return 0;
}
