// SPDX-License-Identifier: GPL-3.0-or-later
// A layer's <data> as its 1850 GIDs, in every encoding Tiled writes: one
// reader per encoding, in a table.
#pragma once

#include <array>
#include <cstdint>
#include <pugixml.hpp>

#include "livello/schema.h"
#include "tmx_esito.h"

using GidStrato = std::array<std::uint32_t, CELLE>;  // row-major, as the layer's cells

// The GIDs of `strato`, the layer element named `nome`; refused, naming the
// layer (and the cell), when its data is not 1850 tiles of a finite map in
// a format Tiled writes.
EsitoTmx leggi_dati(const pugi::xml_node& strato, const char* nome, GidStrato& gid);
