// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the command line, without printing or ending anything: main does.
#include "opzioni.h"

#include <string_view>

// One pass over argv fills the options and returns at the first malformed argument, or at a help
// or version request. Conflicts between options wait until the loop ends, so their order does not
// matter and a later -h still wins over them.
OpzioniLette leggi_opzioni(int argc, char** argv)
{
    Opzioni opzioni;
    // `file` starts with a default, so the pointer alone cannot tell whether a FILE was given.
    bool file_nominato = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argomento = argv[i];
        if (argomento == "-h" || argomento == "--help")
            return {Richiesta::AIUTO, opzioni, {}};
        if (argomento == "--version")
            return {Richiesta::VERSIONE, opzioni, {}};
        // With argc 3 and i 1, 2 < 3 holds: argv[2] is taken and skipped by the loop.
        if (argomento == "--bmp" && i + 1 < argc)
            opzioni.bmp = argv[++i];
        else if (argomento == "--bmp")
            return {Richiesta::SBAGLIATA, opzioni, "l'opzione '--bmp' richiede un argomento"};
        else if (argomento == "--confronta" && opzioni.vecchio != nullptr)
            return {Richiesta::SBAGLIATA, opzioni, "l'opzione '--confronta' va data una volta sola"};
        else if (argomento == "--confronta" && i + 2 < argc) {
            // Non-null from here on, which also marks the option as seen. `file_nominato` stays
            // false, since NUOVO is no separate FILE.
            opzioni.vecchio = argv[++i];
            opzioni.file = argv[++i];
        } else if (argomento == "--confronta")
            return {Richiesta::SBAGLIATA, opzioni, "l'opzione '--confronta' richiede due argomenti"};
        else if (argomento == "--segui")
            opzioni.segui = true;
        else if (argomento == "--griglia")
            opzioni.griglia = true;
        else if (argomento.starts_with("-"))
            return {Richiesta::SBAGLIATA, opzioni, "opzione non riconosciuta '" + std::string(argomento) + "'"};
        else {
            opzioni.file = argv[i];
            file_nominato = true;
        }
    }
    // Catches a FILE on either side of --confronta, whichever assignment to `file` came last.
    if (opzioni.vecchio != nullptr && file_nominato)
        return {Richiesta::SBAGLIATA, opzioni, "l'opzione '--confronta' e un FILE non vanno insieme"};
    if (opzioni.vecchio != nullptr && opzioni.segui)
        return {Richiesta::SBAGLIATA, opzioni, "le opzioni '--confronta' e '--segui' non vanno insieme"};
    if (opzioni.segui && opzioni.bmp != nullptr)
        return {Richiesta::SBAGLIATA, opzioni, "le opzioni '--segui' e '--bmp' non vanno insieme"};
    return {Richiesta::MOSTRA, opzioni, {}};
}
