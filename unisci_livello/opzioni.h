// SPDX-License-Identifier: GPL-3.0-or-later
// The merge driver's command line.
#pragma once

#include <string>

#include "unione.h"

inline constexpr const char* USO_UNISCI =
    "usage: unisci_livello [--nostra | --loro] BASE NOSTRA LORO [NOME]\n"
    "\tunisce cella per cella tre versioni di un livello, come un driver di merge di git\n"
    "\t(%O %A %B %P): BASE la versione comune, NOSTRA e LORO le due modificate;\n"
    "\til risultato, sempre un livello intero, va al posto di NOSTRA.\n"
    "\tOgni conflitto va sullo standard error con NOME (o NOSTRA), riga, colonna e le\n"
    "\ttre triplette; un conflitto tiene la nostra parte.\n"
    "\t--nostra, --loro:\togni conflitto prende la nostra parte o la loro (stato 0)\n"
    "\t--version:\tla versione\n"
    "\t-h, --help:\tquesto messaggio\n"
    "\tstato: 0 senza conflitti, 1 con conflitti, 2 se un file non è un livello\n"
    "\t(nulla scritto)\n";

enum class Richiesta {
    AIUTO,      // -h or --help alone: the usage on standard output, status 0
    VERSIONE,   // --version alone: "unisci_livello VERSION" on standard output, status 0
    SBAGLIATA,  // the usage on standard error, status 2
    UNISCI,
};

struct Chiamata {
    Richiesta richiesta = Richiesta::SBAGLIATA;
    Parte parte = Parte::NOSTRA;
    bool deciso = false;  // --nostra or --loro given
    const char* base = nullptr;
    const char* nostra = nullptr;
    const char* loro = nullptr;
    const char* nome = nullptr;  // NAME, or NOSTRA when not given
    std::string sbaglio;         // what was wrong, for SBAGLIATA
};

// One option at most, before the files; the files do not start with '-'
// (git passes paths of its own and the path in the tree, never one that
// does). The pointers point into argv.
Chiamata leggi_chiamata(int argc, char** argv);
