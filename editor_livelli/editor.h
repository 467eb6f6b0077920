// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's whole state: one record, passed by hand to every routine
// that works on it, with one sub-record per concern.
//
// The modules stand in layers, and a module includes only those below it:
//   1. words and messages: testo, uscita, argomenti;
//   2. the level held (mappa, griglia_intera), then one module per concern,
//      each taking its own sub-record first: ingresso (standard input),
//      storia (undo), su_disco (the level file: its name, what it holds),
//      giornale_editor (the change journal), copia_hup (the hang-up copy);
//   3. this record, and chiusura (the signal handlers, which reach it
//      through the one pointer set there);
//   4. the commands, taking the whole record: comandi, obiettivo_livello,
//      file_livello;
//   5. interprete, the table of command words, which runs every command
//      and owns its side effects (history, journal, row);
//   6. ciclo, the command loop; opzioni; main.
// Below the editor is the level library (livello/), shared with the other
// programs: the grid's format, the files' reads and writes, the journal's
// format.
#pragma once

#include "copia_hup.h"
#include "giornale_editor.h"
#include "ingresso.h"
#include "mappa.h"
#include "storia.h"
#include "su_disco.h"

struct Editor {
    Mappa mappa;              // the grid being edited and its objective
    FileLivello file;         // the level file: its name, what it holds, how it was last seen
    Storia storia;            // the changes undo can take back and redo put back
    GiornaleEditor giornale;  // the change journal beside the level file, while there is unsaved work
    Ingresso ingresso;        // standard input: the paste queue, Ctrl-C, the end of input
    CopiaHup copia;           // the hang-up copy's names and buffers, made before any signal
};
