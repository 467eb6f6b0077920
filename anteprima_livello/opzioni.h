// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's command line.
#pragma once

#include <string>

#include "livello/nome_livello.h"

inline constexpr const char* USO =
    "usage: anteprima_livello [FILE] [--griglia] [--segui | --bmp OUT.bmp]\n"
    "       anteprima_livello --confronta VECCHIO NUOVO [--griglia] [--bmp OUT.bmp]\n"
    "\tFILE:\t\til livello da mostrare (level.map)\n"
    "\t--confronta VECCHIO NUOVO:\n"
    "\t\t\tNUOVO, con una cornice attorno a ogni cella diversa\n"
    "\t\t\tda VECCHIO (/dev/null: il livello vuoto); il titolo\n"
    "\t\t\tdice quante sono\n"
    "\t--griglia:\tla griglia delle celle, coi numeri di righe e colonne\n"
    "\t--segui:\tridisegna a ogni salvataggio del file\n"
    "\t--bmp OUT.bmp:\tscrive l'immagine senza aprire una finestra;\n"
    "\t\t\tun OUT.bmp esistente solo se è un'immagine BMP\n"
    "\t-h, --help:\tquesto messaggio\n"
    "\t--version:\tla versione\n"
    "Nella finestra g mostra e nasconde la griglia; Esc, q o il pulsante\n"
    "di chiusura la chiudono.\n";

struct Opzioni {
    const char* file = NOME_LIVELLO;  // the level to show
    const char* vecchio = nullptr;  // with --confronta, the level `file` is compared with
    const char* bmp = nullptr;  // the picture to write instead of a window
    bool segui = false;
    bool griglia = false;
};

enum class Richiesta {
    MOSTRA,     // the options are in `opzioni`
    AIUTO,      // -h or --help: USO on standard output, status 0
    VERSIONE,   // --version: "anteprima_livello VERSION" on standard output, status 0
    SBAGLIATA,  // what was wrong, then USO, on standard error, status 1
};

struct OpzioniLette {
    Richiesta richiesta;
    Opzioni opzioni;
    std::string sbaglio;  // SBAGLIATA: what was wrong, as getopt would say it, without the program's name
};

// The arguments point into argv. The last FILE named is the one; --bmp
// takes the next argument whatever it is, and --confronta the next two (OLD,
// then NEW as `file`), as git's difftool passes two paths; --segui and
// --bmp exclude each other, --confronta excludes FILE and --segui; -h or
// --version anywhere wins over any mistake after it.
OpzioniLette leggi_opzioni(int argc, char** argv);
