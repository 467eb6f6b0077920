// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of the level that a hang-up leaves beside the level file: a
// level file itself, the grid then the objective. Its names and buffers
// are made beforehand; writing it is async-signal-safe, for the handler.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "livello/copia_da_gestore.h"
#include "mappa.h"

// What a hang-up needs, all made before any signal comes: the names the
// copy may take, and the buffers its handler fills.
struct CopiaHup {
    DestinazioneCopia accanto;  // FILE.hup
    DestinazioneCopia in_casa;  // $HOME/<file's own name>.hup, or a name of its own there
    bool pronta = false;        // the names above are made
    // The handler's own buffers: it runs with all of its signals held off,
    // so it never meets itself here. The copy's bytes are the grid's image
    // and then the objective's, as save writes them.
    Immagine immagine;
    std::array<unsigned char, DIMENSIONE_FILE_MASSIMA> livello_intero;
    SpazioCopia spazio;
    char messaggio[SPAZIO_PERCORSO_COPIA + 64];
};

// The level file whose copy a hang-up writes. The names the copy may take
// are made here, and $HOME is read here, so the signal handler only copies
// bytes. Called with the closing signals held off.
void prepara_copia(CopiaHup& copia, std::string_view nome_file);

// The level `ora`, when it differs from `su_disco`, goes to the level file's
// name with ".hup" appended; the level file itself is never touched, nor is
// anything a FILE.hup link points to. Where FILE.hup cannot be written the
// copy goes to $HOME under a name of its own (the level file's own name with
// ".hup", or with a number before it where that is taken, cut short to fit),
// never over another copy, and standard error says where it went, or that
// it went nowhere. The copy is no wider open than the level file `nome`.
// True when a copy was written. Async-signal-safe: plain reads of the
// strings, which change only with the closing signals held off.
bool scrivi_copia(CopiaHup& copia, const Mappa& ora, const Mappa& su_disco, const std::string& nome);
