// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's command line: its options, and the direction its two
// files' extensions ask for.
#pragma once

#include <string>

inline constexpr const char* USO =
    "usage: converti_livello [--tessere CARTELLA] [--rigoroso] IN OUT\n"
    "       converti_livello --testo LIVELLO\n"
    "\tIN.map OUT.tmx:\til livello come mappa di Tiled (con le figure delle tessere accanto:\n"
    "\t\t\tconverti_livello.blocchi.png e converti_livello.byte.png)\n"
    "\tIN.tmx OUT.map:\tla mappa di Tiled come livello\n"
    "\tIN.map OUT.txt:\til livello in testo, una riga per riga della griglia\n"
    "\tIN.txt OUT.map:\til testo come livello, controllato tutto\n"
    "\t--testo LIVELLO:\til livello in testo sullo standard output (per git diff);\n"
    "\t\t\tun file che non è un livello è rifiutato come con --rigoroso\n"
    "\t--tessere CARTELLA:\tla mappa prende le figure da CARTELLA e nessuna è scritta\n"
    "\t--rigoroso:\tnulla va perso: ciò che OUT non può tenere ferma la conversione\n"
    "\t\t\tprima che si scriva qualcosa (stato 1)\n"
    "\t-h, --help:\tquesto messaggio\n"
    "\t--version:\tla versione\n";

struct OpzioniConversione {
    const char* tessere = nullptr;  // --tessere: where the map's pictures are; nullptr: beside it
    bool rigoroso = false;          // --rigoroso
};

enum class Direzione {
    AIUTO,       // -h or --help alone: USO on standard output, status 0
    VERSIONE,    // --version alone: "converti_livello VERSION" on standard output, status 0
    SBAGLIATA,   // what was wrong, then USO, on standard error, status 1
    DA_LIVELLO,  // IN.map OUT.tmx
    DA_TMX,      // IN.tmx OUT.map, never with --tessere
    A_TESTO,     // IN.map OUT.txt, never with --tessere
    DA_TESTO,    // IN.txt OUT.map, never with --tessere
    TESTO,       // --testo LEVEL alone: the text on standard output
};

struct Conversione {
    Direzione direzione;
    const char* dentro;  // IN, or LEVEL for TESTO
    const char* fuori;   // OUT; nullptr for TESTO
    OpzioniConversione opzioni;
    std::string sbaglio = {};  // SBAGLIATA: what was wrong, as getopt would say it, without the program's name
};

// The arguments point into argv. Options come before IN and OUT, each once;
// --tessere takes a folder that is not empty; IN and OUT do not start
// with '-'. Nothing is printed and nothing ends: main does.
Conversione leggi_conversione(int argc, char** argv);
