// anteprima_livello: shows a level file as the game sees its blocks, with
// vidaux; follows the file and redraws on every save; or writes the same
// picture to a BMP without any display.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "finestra.h"
#include "livello/lettura.h"
#include "messaggi.h"
#include "opzioni.h"
#include "uscita_bmp.h"

int main(int argc, char** argv)
{
    const OpzioniLette lette = leggi_opzioni(argc, argv);
    if (lette.richiesta != Richiesta::MOSTRA) {
        std::fputs(USO, lette.richiesta == Richiesta::AIUTO ? stdout : stderr);
        return lette.richiesta == Richiesta::AIUTO ? 0 : 1;
    }
    const Opzioni& opzioni = lette.opzioni;
    // Past a size limit the BMP's write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    Schema livello{};
    if (!opzioni.segui) {
        if (const int errore = leggi_livello(opzioni.file, livello)) {
            impossibile("leggere", opzioni.file, std::strerror(errore));
            return 1;
        }
    }
    return opzioni.bmp != nullptr ? immagine_bmp(opzioni, livello) : finestra(opzioni, livello);
}
