// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a Tiled map back into a level: the map's shape, its four layers
// by name and their tiles by tileset, the objective, and what is left out.
#include <cerrno>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "livello/obiettivo.h"
#include "tmx.h"
#include "tmx_dati.h"
#include "tmx_strati.h"
#include "tmx_tileset.h"
#include "tmx_tralasciati.h"
#include "tmx_xml.h"

namespace {

// The objective, from the map's string property "obiettivo": Tiled writes
// one line as the value attribute, more lines as the element's text.
EsitoTmx leggi_obiettivo(const pugi::xml_node& mappa, std::string& obiettivo)
{
    // Remembers a match so that a second one is refused instead of silently replacing the first. A
    // map without the property succeeds and leaves obiettivo as the caller passed it.
    bool trovato = false;
    for (const pugi::xml_node proprieta : mappa.child("properties").children("property")) {
        if (std::string_view(proprieta.attribute("name").value()) != "obiettivo")
            continue;
        if (trovato)
            return fallito("proprietà \"obiettivo\" ripetuta");
        trovato = true;
        // A property without a type attribute counts as a string.
        const std::string tipo = proprieta.attribute("type").as_string("string");
        if (tipo != "string")
            return fallito("proprietà \"obiettivo\": di tipo " + tipo + ", non string");
        // The attribute's presence decides, not its content: value="" gives an empty objective and
        // the element's text is not consulted.
        const pugi::xml_attribute valore = proprieta.attribute("value");
        const std::string testo = valore ? valore.value() : proprieta.child_value();
        const VerificaObiettivo verifica = verifica_obiettivo(testo);
        if (verifica.difetto != DifettoObiettivo::nessuno)
            return fallito(std::string("proprietà \"obiettivo\": non è un obiettivo di livello (") +
                           descrivi(verifica.difetto) + " al byte " + std::to_string(verifica.byte) + ")");
        // A reference such as &#1; reaches this point already decoded by pugixml. A line break
        // counts as a control character here as well, so "ab\ncd" cannot get past byte 2.
        if (const std::size_t dove = fuori_da_xml(testo); dove != std::string::npos)
            return fallito("proprietà \"obiettivo\": un carattere di controllo al byte " + std::to_string(dove) +
                           ", che una mappa di Tiled non può tenere");
        obiettivo = testo;
    }
    return {true, {}};
}

// The map's shape: ours is finite, orthogonal, 50 x 37 tiles.
EsitoTmx controlla_forma(const pugi::xml_node& mappa)
{
    // A missing attribute reads as 0, so a map that does not say is taken as finite. Orientation,
    // width and height have no such leniency: without them the map is refused.
    if (mappa.attribute("infinite").as_int() != 0)
        return fallito("<map>: la mappa è infinita, ne serve una finita di 50 x 37");
    if (std::string_view(mappa.attribute("orientation").value()) != "orthogonal")
        return fallito("<map>: la mappa non è ortogonale");
    if (mappa.attribute("width").as_int() != COLONNE || mappa.attribute("height").as_int() != RIGHE)
        return fallito(std::string("<map>: ") + mappa.attribute("width").value() + " x " +
                       mappa.attribute("height").value() + " tessere invece di 50 x 37");
    return {true, {}};
}

// One of our layers, found by name anywhere in the map, its byte put into
// every cell of `schema`.
EsitoTmx leggi_strato(const pugi::xml_node& mappa, const Strato& strato, const std::vector<TilesetMappa>& tileset,
                   Schema& schema)
{
    pugi::xml_node trovato;
    // The search runs from the document's root, so layers inside groups are found too. It goes on
    // after a match, because a second layer of the same name must be seen to be refused.
    for (const pugi::xpath_node candidato : mappa.select_nodes("//layer")) {
        if (std::string_view(candidato.node().attribute("name").value()) != strato.nome)
            continue;
        if (trovato)
            return fallito(std::string("strato \"") + strato.nome + "\" ripetuto");
        trovato = candidato.node();
    }
    if (!trovato)
        return fallito(std::string("manca lo strato \"") + strato.nome + "\"");
    GidStrato gid{};
    if (const EsitoTmx esito = leggi_dati(trovato, strato.nome, gid); !esito.riuscito)
        return esito;
    for (std::size_t i = 0; i < CELLE; ++i) {
        std::uint32_t valore = 0;
        if (const EsitoTmx esito = valore_di(gid[i], tileset, strato.nome, i, valore); !esito.riuscito)
            return esito;
        // The byte is ORed in, so the cell must start at zero and each layer must be read once.
        // With 5 in layer a and 2 in layer b the cell becomes 5 | (2 << 8) = 517. valore_di yields
        // at most 255, which keeps a byte out of its neighbours' bits, and the work is done
        // unsigned because c_alto reaches the sign bit.
        schema.celle[i] =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(schema.celle[i]) | (valore << strato.spostamento));
    }
    return {true, {}};
}

// The steps run in order of need and the first refusal ends them, possibly with schema half
// filled; leggi_tmx then discards it.
EsitoTmx leggi_mappa(std::string_view testo, const std::string& cartella, Schema& schema, std::string& obiettivo,
                  std::vector<std::string>& tralasciati)
{
    // Owns the tree that every node below points into, so it must outlive them. What leaves this
    // function is copied into strings and integers.
    pugi::xml_document documento;
    if (const EsitoTmx esito = analizza(testo, documento); !esito.riuscito)
        return esito;
    const pugi::xml_node mappa = documento.child("map");
    if (!mappa)
        return fallito("manca l'elemento <map>");
    if (const EsitoTmx esito = controlla_forma(mappa); !esito.riuscito)
        return esito;
    // Must be complete before any layer is read: valore_di searches this list by firstgid and
    // relies on its sorting.
    std::vector<TilesetMappa> tileset;
    if (const EsitoTmx esito = leggi_i_tileset(mappa, cartella, tileset); !esito.riuscito)
        return esito;
    for (const Strato& strato : STRATI)
        if (const EsitoTmx esito = leggi_strato(mappa, strato, tileset, schema); !esito.riuscito)
            return esito;
    if (const EsitoTmx esito = leggi_obiettivo(mappa, obiettivo); !esito.riuscito)
        return esito;
    tralasciati_in(mappa, tralasciati);
    proprieta_in(mappa, tralasciati);
    // A foreign tileset is only reported here. Had one of the four layers used a tile of it,
    // valore_di would already have refused the map.
    for (const TilesetMappa& t : tileset)
        if (!t.nostro)
            tralasciati.push_back("il tileset \"" + t.nome + "\"");
    return {true, {}};
}

}  // namespace

LetturaTmx leggi_tmx(std::string_view testo, const std::string& cartella)
{
    // The zeroed cells are what leggi_strato's OR builds on.
    Schema schema{};
    std::string obiettivo;
    std::vector<std::string> tralasciati;
    EsitoTmx esito = leggi_mappa(testo, cartella, schema, obiettivo, tralasciati);
    // A failed reading hands back the message alone, never a partial level or list.
    if (!esito.riuscito)
        return {false, std::move(esito.errore), {}, {}, {}};
    return {true, {}, schema, std::move(obiettivo), std::move(tralasciati)};
}

FileLetto leggi_file_tiled(const char* file)
{
    FileLetto letto = leggi_file(file, {MASSIMO_FILE_TILED, true, nullptr});
    // A file cut at the limit becomes an ordinary errno value, which definizione_esterna can pass
    // to strerror. The bytes are dropped so that half a file is not parsed, and an error already
    // set is kept.
    if (letto.errore == 0 && letto.troncato) {
        letto.errore = EFBIG;
        letto.byte.clear();
    }
    return letto;
}
