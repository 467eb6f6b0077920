// SPDX-License-Identifier: GPL-3.0-or-later
// The guard before pugixml: a map or a .tsx file whose tree no level needs
// is refused before the tree is built.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string_view>

#include "tmx_esito.h"

// Counted before pugixml builds its tree, which costs some 64 bytes a node
// and 40 an attribute whatever the text's size. A level in XML tiles is
// under 7,500 elements; a designer's own layers, objects and tile
// properties add thousands, not a million. Every element starts with '<'
// (text between tags makes at most one node more each) and every
// attribute has its '='.
inline constexpr std::size_t MASSIMO_ELEMENTI = std::size_t{1} << 20;
inline constexpr std::size_t MASSIMO_ATTRIBUTI = std::size_t{1} << 21;

// A map or a .tsx into `documento`, refusing first a text of more elements
// or attributes than those; then what pugixml finds wrong, with its byte.
EsitoTmx analizza(std::string_view testo, pugi::xml_document& documento);
