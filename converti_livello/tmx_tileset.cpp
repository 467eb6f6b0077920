// SPDX-License-Identifier: GPL-3.0-or-later
// Tilesets by name: a map Tiled re-saved may order and number them as it
// likes, and keep them in .tsx files beside it or anywhere.
#include "tmx_tileset.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>

#include "tessere.h"
#include "tmx.h"
#include "tmx_xml.h"

namespace {

// Tiled keeps a tile's flips and rotations in the GID's top four bits.
constexpr std::uint32_t BIT_CAPOVOLTA = 0xF0000000u;

// What a tileset's definition says, embedded or in its .tsx file.
struct Definizione {
    std::string errore;  // empty if it was read
    std::string nome;
    std::uint32_t quante;  // tilecount
};

// The .tsx files read so far, by the path they were read from: a map may
// name one file in every tileset.
using Sorgenti = std::map<std::string, Definizione>;

Definizione definizione_esterna(const std::string& file, const std::string& sorgente)
{
    const FileLetto letto = leggi_file_tiled(file.c_str());
    if (letto.errore != 0)
        return {"tileset " + sorgente + ": " + std::strerror(letto.errore), {}, 0};
    pugi::xml_document esterno;
    if (const EsitoTmx esito = analizza(letto.byte, esterno); !esito.riuscito)
        return {"tileset " + sorgente + ": " + esito.errore, {}, 0};
    const pugi::xml_node definizione = esterno.child("tileset");
    if (!definizione)
        return {"tileset " + sorgente + ": manca l'elemento <tileset>", {}, 0};
    return {{}, definizione.attribute("name").value(), definizione.attribute("tilecount").as_uint()};
}

// A tileset of the map: embedded, or in the .tsx file its source names,
// relative to the map's folder unless it is an absolute path.
EsitoTmx leggi_tileset(const pugi::xml_node& nodo, const std::string& cartella, Sorgenti& sorgenti,
                       TilesetMappa& tileset)
{
    tileset.primo = nodo.attribute("firstgid").as_uint();
    const Definizione incorporata{{}, nodo.attribute("name").value(), nodo.attribute("tilecount").as_uint()};
    const Definizione* definizione = &incorporata;
    if (const char* sorgente = nodo.attribute("source").value(); *sorgente) {
        const std::string file = (std::filesystem::path(cartella) / sorgente).string();
        auto voce = sorgenti.find(file);
        if (voce == sorgenti.end())
            voce = sorgenti.emplace(file, definizione_esterna(file, sorgente)).first;
        definizione = &voce->second;
    }
    if (!definizione->errore.empty())
        return fallito(definizione->errore);
    tileset.nome = definizione->nome;
    tileset.quante = definizione->quante;
    // Another tileset is no error by itself: a tile of it is (valore_di).
    tileset.nostro = tileset.nome == NOME_BLOCCHI || tileset.nome == NOME_BYTE;
    if (tileset.primo == 0)
        return fallito("tileset " + tileset.nome + " senza firstgid");
    return {true, {}};
}

}  // namespace

EsitoTmx leggi_i_tileset(const pugi::xml_node& mappa, const std::string& cartella, std::vector<TilesetMappa>& tileset)
{
    Sorgenti sorgenti;
    for (const pugi::xml_node nodo : mappa.children("tileset")) {
        TilesetMappa t{};
        if (const EsitoTmx esito = leggi_tileset(nodo, cartella, sorgenti, t); !esito.riuscito)
            return esito;
        tileset.push_back(std::move(t));
    }
    const auto per_primo = [](const TilesetMappa& x, const TilesetMappa& y) { return x.primo < y.primo; };
    std::stable_sort(tileset.begin(), tileset.end(), per_primo);
    tileset.erase(std::unique(tileset.begin(), tileset.end(),
                              [](const TilesetMappa& x, const TilesetMappa& y) { return x.primo == y.primo; }),
                  tileset.end());
    return {true, {}};
}

EsitoTmx valore_di(std::uint32_t gid, const std::vector<TilesetMappa>& tileset, const char* strato, std::size_t i,
                   std::uint32_t& valore)
{
    if (gid & BIT_CAPOVOLTA)
        return fallito(dove(strato, i) + ": tessera capovolta o ruotata");
    if (gid == 0) {
        valore = 0;
        return {true, {}};
    }
    const auto dopo = std::upper_bound(tileset.begin(), tileset.end(), gid,
                                       [](std::uint32_t g, const TilesetMappa& t) { return g < t.primo; });
    const TilesetMappa* suo = dopo == tileset.begin() ? nullptr : &*std::prev(dopo);
    if (suo != nullptr && !suo->nostro)
        return fallito(dove(strato, i) + ": tessera del tileset sconosciuto \"" + suo->nome +
                       "\" (servono blocchi e byte)");
    if (suo == nullptr || gid - suo->primo >= std::min<std::uint32_t>(suo->quante, TESSERE))
        return fallito(dove(strato, i) + ": tessera " + std::to_string(gid) + " fuori dai valori 0-255");
    valore = gid - suo->primo;
    return {true, {}};
}
