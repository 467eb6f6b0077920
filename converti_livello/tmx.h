// SPDX-License-Identifier: GPL-3.0-or-later
// A level as a Tiled map (TMX) and back. The map is orthogonal and finite,
// 50 x 37 tiles of 16 x 16 pixels, with four tile layers, bottom to top:
//   a        the block value, bits 0-7, over the tileset "blocchi";
//   b        bits 8-15, over the tileset "byte";
//   c_basso  bits 16-23 (c's low byte), over "byte";
//   c_alto   bits 24-31 (c's high byte), over "byte".
// Tile k of either tileset stands for the value k; an empty cell is 0.
// The level's objective, when it has one, is the map's string property
// "obiettivo"; the map's background is the preview's (24,24,32).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "livello/lettura.h"
#include "livello/schema.h"

// The TMX text for the level, layers in CSV as Tiled writes them, with the
// tilesets embedded. Their pictures are named file_tessere(...) in the folder
// `tessere` (as Tiled reads it: relative to the map's own), or beside the
// map when `tessere` is empty. `obiettivo` (empty: none) is an objective
// that fuori_da_xml passes.
std::string tmx_del_livello(const Schema& schema, std::string_view tessere = {}, std::string_view obiettivo = {});

// Where in an objective is a character that XML 1.0 cannot hold even as a
// reference (a control character other than the tab, U+FFFE, U+FFFF), so
// that no map of Tiled can carry it; npos when there is none.
std::size_t fuori_da_xml(std::string_view obiettivo);

struct LetturaTmx {
    bool riuscita;
    std::string errore;  // what is wrong, naming the layer and cell or the element
    Schema schema;
    std::string obiettivo;  // the map's property "obiettivo", a valid objective; empty: none
    // What the map holds that a level cannot keep, one entry each, in the
    // map's order: "lo strato \"decor\"", "lo strato di oggetti \"x\" (3 oggetti)",
    // then the custom properties of what the level keeps ("la proprietà
    // \"p\" dello strato \"a\""), then the unused tilesets.
    std::vector<std::string> tralasciati;
};

// Reads what Tiled saves for such a map: CSV, base64 alone or with zlib, gzip
// or zstd, or XML tiles; tilesets embedded or in .tsx files, each file read
// once, a relative source looked for under `cartella`; tiles found by their
// tileset's name and local id, whatever firstgid Tiled gave it. A text with
// more elements or attributes than any level needs is refused unparsed.
LetturaTmx leggi_tmx(std::string_view testo, const std::string& cartella);

// A map of this size is some hundred kilobytes, a .tsx a few hundred bytes:
// past 64 MiB neither is one of ours.
inline constexpr std::size_t MASSIMO_FILE_TILED = std::size_t{64} << 20;

// A map or a .tsx file, read as the level library reads every file (no
// wait in open, a FIFO only from a writer that comes within a second, no
// directory or device): at most MASSIMO_FILE_TILED bytes, EFBIG past them.
FileLetto leggi_file_tiled(const char* file);
