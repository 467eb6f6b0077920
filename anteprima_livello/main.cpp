// SPDX-License-Identifier: GPL-3.0-or-later
// anteprima_livello: shows a level file as the game sees its blocks, with
// vidaux; follows the file and redraws on every save; shows what changed
// from an older level; or writes the same picture to a BMP without any
// display.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "confronto.h"
#include "finestra.h"
#include "livello/lettura.h"
#include "messaggi.h"
#include "opzioni.h"
#include "uscita_bmp.h"

int main(int argc, char** argv)
{
    const OpzioniLette lette = leggi_opzioni(argc, argv);
    switch (lette.richiesta) {
    case Richiesta::AIUTO:
        std::fputs(USO, stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    case Richiesta::VERSIONE:
        std::fputs("anteprima_livello " LIVELLI_VERSIONE "\n", stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    case Richiesta::SBAGLIATA:
        std::fprintf(stderr, "anteprima_livello: %s\n%s", lette.sbaglio.c_str(), USO);
        return 1;
    case Richiesta::MOSTRA:
        break;
    }
    const Opzioni& opzioni = lette.opzioni;
    // Past a size limit the BMP's write must fail and be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    Schema livello{};
    if (opzioni.vecchio != nullptr) {
        Confronto confronto;
        if (!prepara_confronto(opzioni.vecchio, opzioni.file, confronto, livello))
            return 1;
        return opzioni.bmp != nullptr ? immagine_bmp(opzioni, livello, &confronto)
                                      : finestra(opzioni, livello, &confronto);
    }
    if (!opzioni.segui) {
        if (const int errore = leggi_livello(opzioni.file, livello)) {
            impossibile("leggere", opzioni.file, std::strerror(errore));
            return 1;
        }
    }
    return opzioni.bmp != nullptr ? immagine_bmp(opzioni, livello) : finestra(opzioni, livello);
}
