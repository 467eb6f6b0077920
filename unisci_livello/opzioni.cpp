// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the merge driver's command line.
#include "opzioni.h"

#include <cstring>

// Starts from the SBAGLIATA default, so each early return for a bad argument only has to fill in
// sbaglio; richiesta becomes UNISCI once every check has passed.
Chiamata leggi_chiamata(int argc, char** argv)
{
    Chiamata chiamata;
    // Help and version count only as the sole argument: `-h a b c` falls through to the scan below
    // and is refused as an unknown option.
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        chiamata.richiesta = Richiesta::AIUTO;
        return chiamata;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        chiamata.richiesta = Richiesta::VERSIONE;
        return chiamata;
    }
    int primo = 1;
    if (primo < argc && (std::strcmp(argv[primo], "--nostra") == 0 || std::strcmp(argv[primo], "--loro") == 0)) {
        chiamata.deciso = true;
        chiamata.parte = std::strcmp(argv[primo], "--loro") == 0 ? Parte::LORO : Parte::NOSTRA;
        ++primo;
    }
    // The scan starts after the one option taken above, so in `--nostra --loro a b c` the second
    // option is refused here.
    for (int i = primo; i < argc; ++i) {
        if (argv[i][0] == '\0') {
            chiamata.sbaglio = "un nome di file vuoto";
            return chiamata;
        }
        if (argv[i][0] == '-') {
            chiamata.sbaglio = std::string("opzione non riconosciuta '") + argv[i] + "'";
            return chiamata;
        }
    }
    // With `--loro a b c`, argc is 5 and primo is 2, which leaves 3 files.
    const int file = argc - primo;
    if (file != 3 && file != 4) {
        chiamata.sbaglio = "servono tre file, BASE NOSTRA LORO, e al pi\xC3\xB9 NOME";
        return chiamata;
    }
    chiamata.richiesta = Richiesta::UNISCI;
    chiamata.base = argv[primo];
    chiamata.nostra = argv[primo + 1];
    chiamata.loro = argv[primo + 2];
    chiamata.nome = file == 4 ? argv[primo + 3] : argv[primo + 1];
    return chiamata;
}
