// The copy of the level that a hang-up leaves beside the level file: a
// level file itself, the grid then the objective.
#pragma once

#include <array>
#include <string_view>

#include "livello/copia_da_gestore.h"
#include "livello/schema.h"

// What a hang-up needs, all made before any signal comes: the names the
// copy may take, and the buffers its handler fills.
struct CopiaHup {
    DestinazioneCopia accanto;  // FILE.hup
    DestinazioneCopia in_casa;  // $HOME/<file's own name>.hup, or a name of its own there
    PercorsoCopia livello;      // the level file, whose permissions the copy takes
    bool pronta = false;        // the names above are made
    const Schema* schema = nullptr;  // the grid a hang-up saves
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
// bytes.
void imposta_file_copia(std::string_view nome_file);

// On SIGHUP, SIGTERM and SIGQUIT, and on SIGPIPE (standard output or error
// a pipe whose reader has gone, which is a closed terminal too), the level
// (the grid and the session's objective), when it differs from what was
// last saved or loaded, goes to the level file's name with ".hup" appended; the level file itself is never
// touched, nor is anything a FILE.hup link points to. Where FILE.hup cannot
// be written the copy goes to $HOME under a name of its own (the level
// file's own name with ".hup", or with a number before it where that is
// taken, cut short to fit), never over another copy, and standard error
// says where it went, or that it went nowhere. The copy is no wider open
// than the level file. Then the editor ends by the same signal.
void proteggi_da_chiusura(const Schema& schema);

// The terminal has gone (its end of input came from a hang-up, not from the
// person): the same copy as on SIGHUP, then the end by SIGHUP's default.
[[noreturn]] void chiusura_del_terminale();
