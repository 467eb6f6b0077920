// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's change journal: kept beside the level file while the grid
// differs from what the file holds, offered back after a crash, and gone at
// every clean end.
#pragma once

#include <climits>
#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "ingresso.h"
#include "livello/giornale.h"
#include "mappa.h"

// What the hang-up handler removes, made ready beforehand: it may only
// compare and unlink.
struct GiornaleNelGestore {
    char nome[PATH_MAX];                 // the journal's name
    dev_t dispositivo;                   // and its file, so only it is removed
    ino_t inode;
    volatile std::sig_atomic_t pronto;   // the above hold a journal of this session
};

struct GiornaleEditor {
    Giornale giornale;       // open while the level differs from the disk
    std::string nome;        // its name: .NAME.giornale, or the later one it took; for messages
    Mappa annotato;          // the level as the last record left it
    bool escluso = false;    // this level keeps no journal in this session: said why
    bool recupera = false;   // --recupera: a crashed session's journal is taken back unasked
    bool recuperato = false; // what it holds was taken back from a crash, and is not saved yet
    std::vector<std::string> detti;  // the journal's names whose holder has been said
    GiornaleNelGestore gestore{};
};

// What esamina_giornale took back: `sul_cambiato` when a crashed session's
// work was taken back over a level file that no longer holds the level
// that session started from (another program saved it since), and that
// level, its journal's start, in `partenza`.
struct Ripreso {
    bool sul_cambiato = false;
    Mappa partenza;
};

// Once the level file FILE has been read into `mappa` (at start, at open):
// every name of its journal is looked at. What a crashed session left is
// offered back (at a terminal, asked; through a pipe, kept as the hang-up
// copy instead; once one is taken back, the others are kept so), a journal
// of an earlier version at the old name too, with a line when the file
// changed since that session read it; a live editor's journal, or
// something not ours at a name, is said and left exactly as it is.
Ripreso esamina_giornale(GiornaleEditor& stato, Mappa& mappa, const std::string& file, Ingresso& ingresso);

// After a command that may have changed the level, or what the level file
// FILE holds, with the level as it is now: the change since the last call
// goes to the journal as a record of kind `tipo` (the journal started
// beside FILE at the first one), or the journal goes once nothing is
// `modificato`, unsaved.
void annota_comando(GiornaleEditor& stato, const std::string& file, TipoVoce tipo, const Mappa& mappa,
                    bool modificato);

// At a terminal, before the next prompt: what the journal holds is on the
// disk (fdatasync).
void giornale_su_disco(GiornaleEditor& stato);

// Another level: no journal is left.
void chiudi_giornale_editor(GiornaleEditor& stato);

// The process's clean end: no journal is left, except one that holds
// work taken back from a crash which the session ends without saving and
// without a person agreeing to lose it (a script's end or quit, a terminal
// gone): that one stays, offered at the next start, and is said so.
void chiudi_alla_fine(GiornaleEditor& stato, const Ingresso& ingresso);

// For the hang-up handler, once the copy of the grid is written: the
// journal it made needless goes. Async-signal-safe.
void togli_giornale_dal_gestore(const GiornaleNelGestore& gestore);
