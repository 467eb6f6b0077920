// The editor's change journal: kept beside the level file while the grid
// differs from what the file holds, offered back after a crash, and gone at
// every clean end.
#pragma once

#include <climits>
#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "livello/giornale.h"
#include "livello/schema.h"

// What the hang-up handler removes, made ready beforehand: it may only
// compare and unlink.
struct GiornaleNelGestore {
    char nome[PATH_MAX];                 // the journal's name
    dev_t dispositivo;                   // and its file, so only it is removed
    ino_t inode;
    volatile std::sig_atomic_t pronto;   // the above hold a journal of this session
};

struct GiornaleEditor {
    Giornale giornale;       // open while the grid differs from the disk
    std::string file;        // the level file it is beside
    std::string nome;        // its own name, .NAME.giornale
    Schema annotato{};       // the grid as the last record left it
    std::string obiettivo_annotato;  // and the objective
    bool escluso = false;    // this level keeps no journal in this session: said why
    bool recupera = false;   // --recupera
    bool alla_fine = false;  // the clean end's removal is registered
    GiornaleNelGestore gestore{};
};

// --recupera: a crashed session's journal is taken back without asking.
void recupera_senza_chiedere();

// Once the level file FILE has been read (at start, at open): what a
// crashed session left beside it is offered back (at a terminal, asked;
// through a pipe, kept as the hang-up copy instead), and a live editor's
// journal is said and left exactly as it is; this session then keeps none.
void esamina_giornale(Schema& schema, std::string_view file);

// After every command, with the grid as it is now: the change since the
// last call goes to the journal (started at the first one), or the journal
// goes once the grid is again what the disk holds. `parola` names the
// command, for the record's kind.
void annota_comando(std::string_view parola, const Schema& schema);

// At a terminal, before the next prompt: what the journal holds is on the
// disk (fdatasync).
void giornale_su_disco();

// A clean end, or another level: no journal is left.
void chiudi_giornale_editor();

// For the hang-up handler, once the copy of the grid is written: the
// journal it made needless goes. Async-signal-safe.
void togli_giornale_dal_gestore(const GiornaleNelGestore& gestore);
