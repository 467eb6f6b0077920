// SPDX-License-Identifier: GPL-3.0-or-later
// The level file as the editor knows it: its name, whether save asks before
// writing over it, the level it holds after the last save or load (against
// which "unsaved changes?" is asked), and what this editor last read from
// it or wrote to it, against which another program's save is told.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "livello/nome_livello.h"
#include "mappa.h"

struct FileLivello {
    Mappa su_disco;                   // the level it holds, as last saved or loaded; the hang-up handler reads it
    std::string nome = NOME_LIVELLO;  // the level file save, load and open use; changed with the closing signals held off
    bool sovrascrivi = false;         // --sovrascrivi: the overwrite question is answered yes unasked
    unsigned aperture = 0;            // level files taken up so far (imposta_file_livello): each is another level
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
// there was no such file yet). `scritto`, after a save or a load, is the
// file written or read, as its descriptor said: without it the file is
// looked at by name, which could be another program's, renamed in since.
void ricorda_contenuto(FileLivello& file, std::string_view byte, bool esiste,
                       const struct stat* scritto = nullptr);

// Whether the level file now holds something else than what this editor
// last read or wrote: its content, not only its time. A file gone, or not
// a regular one, has not changed; nor has one this editor never read. The
// file is read only when its inode, size or times say it may have changed.
bool cambiato_sul_disco(FileLivello& file);

// One look at the level file, as cambiato_sul_disco looks, for the command
// prompt's guardian: the file holds what this editor knows (UGUALE, or
// there is nothing to look at), or something else (`ora` holds it) that
// moved since the previous look (IN_MOTO) or stayed as it was (FERMO). A
// writer that cuts the file first, or writes it in pieces, leaves it short
// or half old for a while: only a FERMO file is worth acting on.
enum class Sguardo { UGUALE, IN_MOTO, FERMO };
Sguardo sguardo_al_file(FileLivello& file);

// Whether the file still holds `ora`, read once more before acting on it (a
// write within the file system's clock tick leaves its times as they
// were); when it does, `occhiata` is the file that read came from, as its
// descriptor said, so a file renamed in after it is another's. When not,
// the next look starts anew.
bool ancora_uguale(FileLivello& file);

// What the regular file NOME holds now, read as load reads it; none when it
// is not there, not a regular file, or cannot be read. `letto_da`, when
// given, is the file read, as its descriptor said.
std::optional<std::string> contenuto_ora(const std::string& nome, struct stat* letto_da = nullptr);

// The file counts as changed by another program unless it holds
// `conosciuto`, what the session this one takes over last knew of it; the
// change counts as said already.
void conta_come_cambiato(FileLivello& file, std::string_view conosciuto);
