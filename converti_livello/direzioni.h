// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's two directions. Each reads IN, writes OUT (and for a map,
// the pictures beside it) or ends the converter with status 1 and its
// message, nothing written.
#pragma once

#include "livello/livello_intero.h"
#include "opzioni.h"

// A level file and its objective to a Tiled map. Without `opzioni.tessere`
// the pictures go next to the map, where its <image> elements name them;
// otherwise the map names them in that folder and none is written.
void da_livello_a_tmx(const char* dentro, const char* fuori, const OpzioniConversione& opzioni);

// A Tiled map to a level file, with what the level leaves out said
// (riferisci_tralasciati); strictly, that stops it before anything is written.
void da_tmx_a_livello(const char* dentro, const char* fuori, bool rigoroso);

// A level file and its objective as text (livello/testo_livello.h); a
// file that is no level strictly refused, else its grid alone, said.
void da_livello_a_testo(const char* dentro, const char* fuori, bool rigoroso);

// A level's text to a level file; every fault of the text stops it,
// "FILE:LINE: what is wrong", before anything is written.
void da_testo_a_livello(const char* dentro, const char* fuori);

// The level's text on standard output, as git's textconv asks for it; a
// file that is no level is refused as the strict conversion refuses it.
void testo_su_uscita(const char* livello);

// The level file and its objective. A file that does not look like a
// level is read as its grid alone, as the editor reads it, and said;
// strictly, it is refused.
LivelloLetto leggi_il_livello(const char* dentro, bool rigoroso);
