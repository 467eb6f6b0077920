// SPDX-License-Identifier: GPL-3.0-or-later
// Walking a map for what the level leaves out.
#include "tmx_tralasciati.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "tessere.h"
#include "tmx_strati.h"

namespace {

// Collects Italian phrases for what a parsed map holds and a level cannot keep. Two separate walks
// append to the caller's list: tralasciati_in names foreign layers and enters only groups, while
// proprieta_in names custom properties and also enters our layers, tilesets and their tiles. Both
// start at the map's first child, move by the nodes' own child, sibling and parent links, and end
// when they climb back to the map. da_saltare keeps the second walk out of elements that are left
// out whole.
bool nostro_strato(std::string_view nome)
{
    return std::any_of(std::begin(STRATI), std::end(STRATI), [&](const Strato& s) { return nome == s.nome; });
}

// Whether the properties walk passes over `nodo` and all it holds: what is
// left out whole, and the layers' data.
bool da_saltare(const pugi::xml_node& nodo)
{
    const std::string_view tipo = nodo.name();
    if (tipo == "layer")
        return !nostro_strato(nodo.attribute("name").value());
    // A tileset kept in a .tsx file has only its reference here, so properties inside that file
    // are not walked.
    if (tipo == "tileset") {
        const std::string_view nome = nodo.attribute("name").value();
        return nome != NOME_BLOCCHI && nome != NOME_BYTE;
    }
    return tipo == "objectgroup" || tipo == "imagelayer" || tipo == "data";
}

// Whose a property is, as the report says it: "dello strato \"a\"".
std::string di_chi(const pugi::xml_node& padrone, const pugi::xml_node& mappa)
{
    const std::string_view tipo = padrone.name();
    const std::string nome = std::string("\"") + padrone.attribute("name").value() + "\"";
    // Compares the node itself, not its tag, and comes before the cases that go by tag.
    if (padrone == mappa)
        return "della mappa";
    if (tipo == "layer")
        return "dello strato " + nome;
    if (tipo == "group")
        return "del gruppo " + nome;
    if (tipo == "tileset")
        return "del tileset " + nome;
    // Only a direct child of a tileset gets the suffix: <tile id="5"> in "blocchi" gives della
    // tessera 5 del tileset "blocchi".
    const pugi::xml_node tileset = padrone.parent();
    const std::string suo = std::string_view(tileset.name()) == "tileset"
                                ? std::string(" del tileset \"") + tileset.attribute("name").value() + "\""
                                : "";
    if (tipo == "tile")
        return std::string("della tessera ") + padrone.attribute("id").value() + suo;
    return "di <" + std::string(tipo) + ">" + suo;
}

}  // namespace

void tralasciati_in(const pugi::xml_node& mappa, std::vector<std::string>& tralasciati)
{
    for (pugi::xml_node nodo = mappa.first_child(); nodo;) {
        const std::string nome = std::string("\"") + nodo.attribute("name").value() + "\"";
        const std::string_view tipo = nodo.name();
        if (tipo == "layer" && !nostro_strato(nodo.attribute("name").value()))
            tralasciati.push_back("lo strato " + nome);
        else if (tipo == "objectgroup") {
            // The singular is used for exactly one object; an empty group of objects is still
            // reported, with 0.
            const auto oggetti = std::distance(nodo.children("object").begin(), nodo.children("object").end());
            tralasciati.push_back("lo strato di oggetti " + nome + " (" + std::to_string(oggetti) +
                                  (oggetti == 1 ? " oggetto)" : " oggetti)"));
        } else if (tipo == "imagelayer")
            tralasciati.push_back("lo strato d'immagine " + nome);
        else if (tipo == "group" && nodo.first_child()) {
            // The group itself is not reported, only what is found inside it. An empty one falls
            // through to the sibling step.
            nodo = nodo.first_child();
            continue;
        }
        // On to the next sibling, or to that of the nearest group left.
        while (nodo != mappa && !nodo.next_sibling())
            nodo = nodo.parent();
        // Reaching the map means that nothing is left. Without this test the walk would go on to
        // the map's own siblings.
        nodo = nodo == mappa ? pugi::xml_node() : nodo.next_sibling();
    }
}

void proprieta_in(const pugi::xml_node& mappa, std::vector<std::string>& tralasciati)
{
    // The objective is exempt only in the map's own properties; one of the same name on a layer is
    // reported.
    const pugi::xml_node della_mappa = mappa.child("properties");
    for (pugi::xml_node nodo = mappa.first_child(); nodo;) {
        const bool proprieta = std::string_view(nodo.name()) == "properties";
        if (proprieta) {
            for (const pugi::xml_node una : nodo.children("property")) {
                const std::string_view nome = una.attribute("name").value();
                if (nodo == della_mappa && nome == "obiettivo")
                    continue;
                tralasciati.push_back("la proprietà \"" + std::string(nome) + "\" " + di_chi(nodo.parent(), mappa));
            }
        }
        // A properties element is never entered, so properties nested inside a property's value
        // are covered by the outer name. Skipping "data" also spares a step through each tile of a
        // layer stored as XML.
        if (!proprieta && !da_saltare(nodo) && nodo.first_child()) {
            nodo = nodo.first_child();
            continue;
        }
        while (nodo != mappa && !nodo.next_sibling())
            nodo = nodo.parent();
        // As in tralasciati_in, the null node ends the loop once the climb arrives at the map.
        nodo = nodo == mappa ? pugi::xml_node() : nodo.next_sibling();
    }
}
