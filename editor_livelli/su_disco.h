// The level file as the editor knows it: its name, whether save asks before
// writing over it, the level it holds after the last save or load (against
// which "unsaved changes?" is asked), and what this editor last read from
// it or wrote to it, against which another program's save is told.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "livello/nome_livello.h"
#include "mappa.h"

struct FileLivello {
    Mappa su_disco;                   // the level it holds, as last saved or loaded; the hang-up handler reads it
    std::string nome = NOME_LIVELLO;  // the level file save, load and open use; changed with the closing signals held off
    bool sovrascrivi = false;         // --sovrascrivi: the overwrite question is answered yes unasked
    // The file's bytes as this editor last read or wrote them.
    bool letto = false;               // `byte` and `esiste` hold something: it was read or written
    std::string byte;                 // what it held then
    bool esiste = false;              // there was a file at all
    struct stat occhiata {};          // the file when last looked at
    bool guardato = false;            // `occhiata` holds something
    bool diverso = false;             // at that look, its content was not `byte`
    std::string ora;                  // what it held at that look, when `diverso`
    std::string avvisato;             // the content last warned about
};

// The level the file holds now, after a save or a load; an empty grid and
// no objective when another level file is taken up, as at start-up.
void ricorda_su_disco(FileLivello& file, const Schema& schema, std::string_view obiettivo);

// Whether the level differs from what was last saved or loaded: the work a
// hang-up, or an end that asks nothing, would lose.
bool livello_modificato(const FileLivello& file, const Mappa& mappa);

// What the file holds after this editor read or wrote it (`esiste` false:
// there was no such file yet). `scritto`, after a save, is the file
// written, as its descriptor said: without it the file is looked at by
// name, which after a save could be another program's, renamed in since.
void ricorda_contenuto(FileLivello& file, std::string_view byte, bool esiste,
                       const struct stat* scritto = nullptr);

// Whether the level file now holds something else than what this editor
// last read or wrote: its content, not only its time. A file gone, or not
// a regular one, has not changed; nor has one this editor never read. The
// file is read only when its inode, size or times say it may have changed.
bool cambiato_sul_disco(FileLivello& file);
