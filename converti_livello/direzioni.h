// The converter's two directions. Each reads IN, writes OUT (and for a map,
// the pictures beside it) or ends the converter with status 1 and its
// message, nothing written.
#pragma once

#include "opzioni.h"

// A level file and its objective to a Tiled map. Without `opzioni.tessere`
// the pictures go next to the map, where its <image> elements name them;
// otherwise the map names them in that folder and none is written.
void da_livello_a_tmx(const char* dentro, const char* fuori, const OpzioniConversione& opzioni);

// A Tiled map to a level file, with what the level leaves out said
// (riferisci_tralasciati); strictly, that stops it before anything is written.
void da_tmx_a_livello(const char* dentro, const char* fuori, bool rigoroso);

