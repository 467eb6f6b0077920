// SPDX-License-Identifier: GPL-3.0-or-later
// What a map holds that a level cannot keep, found so that none of it
// vanishes without a word. Both walks keep no stack of their own: groups
// nested as deep as a map's elements go must not exhaust the program's.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

// Appends every layer the level has no place for, groups entered, in the
// map's order: "lo strato \"decor\"", "lo strato di oggetti \"x\" (3 oggetti)",
// "lo strato d'immagine \"y\"".
void tralasciati_in(const pugi::xml_node& mappa, std::vector<std::string>& tralasciati);

// Appends the custom properties a level cannot keep, in the map's order:
// those of the map (but the objective), of our layers, of groups, of our
// tilesets and their tiles ("la proprietà \"p\" dello strato \"a\""). What
// is left out whole takes its properties with it and is named alone.
void proprieta_in(const pugi::xml_node& mappa, std::vector<std::string>& tralasciati);
