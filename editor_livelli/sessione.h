// The editor's whole session in one record: everything the editor keeps
// from one command to the next. Each module works on its own field; the
// hang-up copy's handler reads the record through one pointer.
#pragma once

#include <string>

#include "copia_hup.h"
#include "file_esterno.h"
#include "file_livello.h"
#include "giornale_editor.h"
#include "livello/schema.h"
#include "stato_ingresso.h"
#include "storia.h"

struct Sessione {
    Schema schema;            // the grid being edited (tests may hand the commands a grid of their own)
    FileLivello livello;      // the level file's name, and whether save asks before writing over it
    std::string obiettivo;    // the level's objective, empty for none; changed only by imposta_obiettivo
    Schema su_disco;          // what the level file holds, after the last save or load
    std::string obiettivo_su_disco;  // and the objective it holds after its grid
    Storia storia;            // the changes undo can take back and redo put back
    StatoIngresso ingresso;   // standard input: the paste queue, Ctrl-C, the end of input
    CopiaHup copia;           // the hang-up copy's names and buffers, made before any signal
    GiornaleEditor giornale;  // the change journal beside the level file, while there is unsaved work
    FileVisto visto;          // the level file as this editor last read or wrote it, against other programs'
};

// The one session of this process.
extern Sessione sessione;
