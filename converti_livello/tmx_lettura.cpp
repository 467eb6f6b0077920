// Reading a Tiled map back into a level: the map's shape, its tilesets by
// name, its four layers by name, in every layer format Tiled writes.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <vector>
#include <zlib.h>
#include <zstd.h>

#include "obiettivo.h"
#include "tmx.h"
#include "tmx_strati.h"

namespace {

// Tiled keeps a tile's flips and rotations in the GID's top four bits.
constexpr std::uint32_t BIT_CAPOVOLTA = 0xF0000000u;

struct Tileset {
    std::uint32_t primo;  // firstgid in this map
    std::string nome;
    std::uint32_t quante;  // tilecount
    bool nostro;           // blocchi or byte: its tiles are values
};

using Gid = std::array<std::uint32_t, CELLE>;

struct Esito {
    bool riuscito;
    std::string errore;
};

Esito fallito(std::string errore)
{
    return {false, std::move(errore)};
}

std::string dove(const char* strato, std::size_t indice)
{
    return std::string("strato ") + strato + ", riga " + std::to_string(indice / COLONNE) + " colonna " +
           std::to_string(indice % COLONNE);
}

bool base64(std::string_view testo, std::vector<unsigned char>& byte)
{
    std::uint32_t accumulo = 0;
    int bit = 0, uguali = 0;
    for (const char c : testo) {
        int valore;
        if (c >= 'A' && c <= 'Z')
            valore = c - 'A';
        else if (c >= 'a' && c <= 'z')
            valore = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            valore = c - '0' + 52;
        else if (c == '+')
            valore = 62;
        else if (c == '/')
            valore = 63;
        else if (c == '=') {
            ++uguali;
            continue;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            return false;
        if (uguali > 0)
            return false;  // data after the padding
        accumulo = (accumulo << 6) | static_cast<std::uint32_t>(valore);
        bit += 6;
        if (bit >= 8) {
            bit -= 8;
            byte.push_back(static_cast<unsigned char>(accumulo >> bit));
        }
    }
    return uguali <= 2;
}

// zlib and gzip through inflate; the output may not pass the layer's size.
bool gonfia(const std::vector<unsigned char>& dentro, std::vector<unsigned char>& fuori, int finestra)
{
    z_stream flusso{};
    if (inflateInit2(&flusso, finestra) != Z_OK)
        return false;
    fuori.assign(CELLE * 4 + 1, 0);
    flusso.next_in = const_cast<unsigned char*>(dentro.data());
    flusso.avail_in = static_cast<uInt>(dentro.size());
    flusso.next_out = fuori.data();
    flusso.avail_out = static_cast<uInt>(fuori.size());
    const int esito = inflate(&flusso, Z_FINISH);
    fuori.resize(fuori.size() - flusso.avail_out);
    inflateEnd(&flusso);
    return esito == Z_STREAM_END;
}

bool numero(std::string_view testo, std::uint32_t& valore)
{
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), valore);
    return errore == std::errc() && fine == testo.data() + testo.size() && !testo.empty();
}

std::string_view senza_spazi(std::string_view testo)
{
    const auto inizio = testo.find_first_not_of(" \t\r\n");
    if (inizio == std::string_view::npos)
        return {};
    return testo.substr(inizio, testo.find_last_not_of(" \t\r\n") - inizio + 1);
}

Esito non_un_numero(const char* strato, std::size_t indice, std::string_view campo)
{
    return fallito(dove(strato, indice) + ": \"" + std::string(campo.substr(0, 20)) + "\" non è un numero di tessera");
}

Esito leggi_dati(const pugi::xml_node& strato, const char* nome, Gid& gid)
{
    const pugi::xml_node dati = strato.child("data");
    if (!dati)
        return fallito(std::string("strato ") + nome + ": manca <data>");
    if (dati.child("chunk"))
        return fallito(std::string("strato ") + nome + ": dati a blocchi di una mappa infinita");
    const std::string codifica = dati.attribute("encoding").value();
    const std::string compressione = dati.attribute("compression").value();
    const std::string prefisso = std::string("strato ") + nome + ": ";
    std::size_t quanti = 0;
    if (codifica.empty()) {
        if (!compressione.empty())
            return fallito(prefisso + "compressione \"" + compressione + "\" senza codifica");
        for (const pugi::xml_node tessera : dati.children("tile")) {
            if (quanti == CELLE)
                return fallito(prefisso + "più di 1850 tessere");
            // Tiled writes an empty cell as <tile/>; a gid it has is read as strictly as a CSV field.
            const pugi::xml_attribute attributo = tessera.attribute("gid");
            const std::string_view campo = senza_spazi(attributo.value());
            if (!attributo)
                gid[quanti] = 0;
            else if (!numero(campo, gid[quanti]))
                return non_un_numero(nome, quanti, campo);
            ++quanti;
        }
    } else if (codifica == "csv") {
        if (!compressione.empty())
            return fallito(prefisso + "compressione \"" + compressione + "\" con la codifica csv");
        std::string_view resto = dati.child_value();
        while (!senza_spazi(resto).empty()) {
            const std::size_t virgola = resto.find(',');
            const std::string_view campo = senza_spazi(resto.substr(0, virgola));
            if (quanti == CELLE)
                return fallito(prefisso + "dati CSV di più di 1850 celle");
            if (!numero(campo, gid[quanti]))
                return non_un_numero(nome, quanti, campo);
            ++quanti;
            resto = virgola == std::string_view::npos ? std::string_view{} : resto.substr(virgola + 1);
        }
    } else if (codifica == "base64") {
        if (!compressione.empty() && compressione != "zlib" && compressione != "gzip" && compressione != "zstd")
            return fallito(prefisso + "compressione sconosciuta \"" + compressione + "\"");
        std::vector<unsigned char> byte, chiari;
        if (!base64(dati.child_value(), byte))
            return fallito(prefisso + "dati base64 non validi");
        if (compressione.empty())
            chiari = std::move(byte);
        else if (compressione == "zlib" || compressione == "gzip") {
            if (!gonfia(byte, chiari, compressione == "zlib" ? MAX_WBITS : 16 + MAX_WBITS))
                return fallito(prefisso + "dati " + compressione + " non validi");
        } else {  // zstd
            chiari.assign(CELLE * 4 + 1, 0);
            const std::size_t n = ZSTD_decompress(chiari.data(), chiari.size(), byte.data(), byte.size());
            if (ZSTD_isError(n))
                return fallito(prefisso + "dati zstd non validi: " + ZSTD_getErrorName(n));
            chiari.resize(n);
        }
        if (chiari.size() != CELLE * 4)
            return fallito(prefisso + std::to_string(chiari.size() / 4) + " celle invece di 1850");
        for (std::size_t i = 0; i < CELLE; ++i)
            gid[i] = chiari[i * 4] | (std::uint32_t{chiari[i * 4 + 1]} << 8) |
                     (std::uint32_t{chiari[i * 4 + 2]} << 16) | (std::uint32_t{chiari[i * 4 + 3]} << 24);
        quanti = CELLE;
    } else {
        return fallito(prefisso + "codifica sconosciuta \"" + codifica + "\"");
    }
    if (quanti != CELLE)
        return fallito(prefisso + std::to_string(quanti) + " celle invece di 1850");
    return {true, {}};
}

// Counted before pugixml builds its tree, which costs some 64 bytes a node
// and 40 an attribute whatever the text's size. A level in XML tiles is
// under 7,500 elements; a designer's own layers, objects and tile
// properties add thousands, not a million. Every element starts with '<'
// (text between tags makes at most one node more each) and every
// attribute has its '='.
constexpr std::size_t MASSIMO_ELEMENTI = std::size_t{1} << 20;
constexpr std::size_t MASSIMO_ATTRIBUTI = std::size_t{1} << 21;

// A map or a .tsx into `documento`, refusing first a text whose tree no
// level needs.
Esito analizza(std::string_view testo, pugi::xml_document& documento)
{
    if (static_cast<std::size_t>(std::count(testo.begin(), testo.end(), '<')) > MASSIMO_ELEMENTI)
        return fallito("oltre " + std::to_string(MASSIMO_ELEMENTI) + " elementi XML, troppi per un livello");
    if (static_cast<std::size_t>(std::count(testo.begin(), testo.end(), '=')) > MASSIMO_ATTRIBUTI)
        return fallito("oltre " + std::to_string(MASSIMO_ATTRIBUTI) + " attributi XML, troppi per un livello");
    const pugi::xml_parse_result analisi = documento.load_buffer(testo.data(), testo.size());
    if (!analisi)
        return fallito(std::string("XML non valido: ") + analisi.description() + " (byte " +
                       std::to_string(analisi.offset) + ")");
    return {true, {}};
}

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
    if (const Esito esito = analizza(letto.byte, esterno); !esito.riuscito)
        return {"tileset " + sorgente + ": " + esito.errore, {}, 0};
    const pugi::xml_node definizione = esterno.child("tileset");
    if (!definizione)
        return {"tileset " + sorgente + ": manca l'elemento <tileset>", {}, 0};
    return {{}, definizione.attribute("name").value(), definizione.attribute("tilecount").as_uint()};
}

// A tileset of the map: embedded, or in the .tsx file its source names,
// relative to the map's folder unless it is an absolute path.
Esito leggi_tileset(const pugi::xml_node& nodo, const std::string& cartella, Sorgenti& sorgenti, Tileset& tileset)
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

// Every tileset of the map, sorted by firstgid for valore_di's search; of
// tilesets sharing a firstgid the first in the map stands.
Esito leggi_i_tileset(const pugi::xml_node& mappa, const std::string& cartella, std::vector<Tileset>& tileset)
{
    Sorgenti sorgenti;
    for (const pugi::xml_node nodo : mappa.children("tileset")) {
        Tileset t{};
        if (const Esito esito = leggi_tileset(nodo, cartella, sorgenti, t); !esito.riuscito)
            return esito;
        tileset.push_back(std::move(t));
    }
    const auto per_primo = [](const Tileset& x, const Tileset& y) { return x.primo < y.primo; };
    std::stable_sort(tileset.begin(), tileset.end(), per_primo);
    tileset.erase(std::unique(tileset.begin(), tileset.end(),
                              [](const Tileset& x, const Tileset& y) { return x.primo == y.primo; }),
                  tileset.end());
    return {true, {}};
}

// The value a GID stands for: its local id in the tileset with the greatest
// firstgid not above it.
Esito valore_di(std::uint32_t gid, const std::vector<Tileset>& tileset, const char* strato, std::size_t i,
                std::uint32_t& valore)
{
    if (gid & BIT_CAPOVOLTA)
        return fallito(dove(strato, i) + ": tessera capovolta o ruotata");
    if (gid == 0) {
        valore = 0;
        return {true, {}};
    }
    const auto dopo = std::upper_bound(tileset.begin(), tileset.end(), gid,
                                       [](std::uint32_t g, const Tileset& t) { return g < t.primo; });
    const Tileset* suo = dopo == tileset.begin() ? nullptr : &*std::prev(dopo);
    if (suo != nullptr && !suo->nostro)
        return fallito(dove(strato, i) + ": tessera del tileset sconosciuto \"" + suo->nome +
                       "\" (servono blocchi e byte)");
    if (suo == nullptr || gid - suo->primo >= std::min<std::uint32_t>(suo->quante, TESSERE))
        return fallito(dove(strato, i) + ": tessera " + std::to_string(gid) + " fuori dai valori 0-255");
    valore = gid - suo->primo;
    return {true, {}};
}

bool nostro_strato(std::string_view nome)
{
    return std::any_of(std::begin(STRATI), std::end(STRATI), [&](const Strato& s) { return nome == s.nome; });
}

// Every layer the level has no place for, groups entered: a designer's
// decor or objects must not vanish without a word. The walk keeps no stack
// of its own: groups nested as deep as a map's elements go must not
// exhaust the program's.
void tralasciati_in(const pugi::xml_node& mappa, std::vector<std::string>& tralasciati)
{
    for (pugi::xml_node nodo = mappa.first_child(); nodo;) {
        const std::string nome = std::string("\"") + nodo.attribute("name").value() + "\"";
        const std::string_view tipo = nodo.name();
        if (tipo == "layer" && !nostro_strato(nodo.attribute("name").value()))
            tralasciati.push_back("lo strato " + nome);
        else if (tipo == "objectgroup") {
            const auto oggetti = std::distance(nodo.children("object").begin(), nodo.children("object").end());
            tralasciati.push_back("lo strato di oggetti " + nome + " (" + std::to_string(oggetti) +
                                  (oggetti == 1 ? " oggetto)" : " oggetti)"));
        } else if (tipo == "imagelayer")
            tralasciati.push_back("lo strato d'immagine " + nome);
        else if (tipo == "group" && nodo.first_child()) {
            nodo = nodo.first_child();
            continue;
        }
        // On to the next sibling, or to that of the nearest group left.
        while (nodo != mappa && !nodo.next_sibling())
            nodo = nodo.parent();
        nodo = nodo == mappa ? pugi::xml_node() : nodo.next_sibling();
    }
}

// The custom properties a level cannot keep, in the map's order: those of
// the map (but the objective), of our layers, of groups, of our tilesets and
// their tiles. What is left out whole (another layer, an object layer, an
// unknown tileset) takes its properties with it and is named alone. The
// walk keeps no stack, as tralasciati_in.
bool da_saltare(const pugi::xml_node& nodo)
{
    const std::string_view tipo = nodo.name();
    if (tipo == "layer")
        return !nostro_strato(nodo.attribute("name").value());
    if (tipo == "tileset") {
        const std::string_view nome = nodo.attribute("name").value();
        return nome != NOME_BLOCCHI && nome != NOME_BYTE;
    }
    return tipo == "objectgroup" || tipo == "imagelayer" || tipo == "data";
}

std::string di_chi(const pugi::xml_node& padrone, const pugi::xml_node& mappa)
{
    const std::string_view tipo = padrone.name();
    const std::string nome = std::string("\"") + padrone.attribute("name").value() + "\"";
    if (padrone == mappa)
        return "della mappa";
    if (tipo == "layer")
        return "dello strato " + nome;
    if (tipo == "group")
        return "del gruppo " + nome;
    if (tipo == "tileset")
        return "del tileset " + nome;
    const pugi::xml_node tileset = padrone.parent();
    const std::string suo = std::string_view(tileset.name()) == "tileset"
                                ? std::string(" del tileset \"") + tileset.attribute("name").value() + "\""
                                : "";
    if (tipo == "tile")
        return std::string("della tessera ") + padrone.attribute("id").value() + suo;
    return "di <" + std::string(tipo) + ">" + suo;
}

void proprieta_in(const pugi::xml_node& mappa, std::vector<std::string>& tralasciati)
{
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
        if (!proprieta && !da_saltare(nodo) && nodo.first_child()) {
            nodo = nodo.first_child();
            continue;
        }
        while (nodo != mappa && !nodo.next_sibling())
            nodo = nodo.parent();
        nodo = nodo == mappa ? pugi::xml_node() : nodo.next_sibling();
    }
}

// The objective, from the map's string property "obiettivo": Tiled writes
// one line as the value attribute, more lines as the element's text.
Esito leggi_obiettivo(const pugi::xml_node& mappa, std::string& obiettivo)
{
    bool trovato = false;
    for (const pugi::xml_node proprieta : mappa.child("properties").children("property")) {
        if (std::string_view(proprieta.attribute("name").value()) != "obiettivo")
            continue;
        if (trovato)
            return fallito("proprietà \"obiettivo\" ripetuta");
        trovato = true;
        const std::string tipo = proprieta.attribute("type").as_string("string");
        if (tipo != "string")
            return fallito("proprietà \"obiettivo\": di tipo " + tipo + ", non string");
        const pugi::xml_attribute valore = proprieta.attribute("value");
        const std::string testo = valore ? valore.value() : proprieta.child_value();
        const VerificaObiettivo verifica = verifica_obiettivo(testo);
        if (verifica.difetto != DifettoObiettivo::nessuno)
            return fallito(std::string("proprietà \"obiettivo\": non è un obiettivo di livello (") +
                           descrivi(verifica.difetto) + " al byte " + std::to_string(verifica.byte) + ")");
        if (const std::size_t dove = fuori_da_xml(testo); dove != std::string::npos)
            return fallito("proprietà \"obiettivo\": un carattere di controllo al byte " + std::to_string(dove) +
                           ", che una mappa di Tiled non può tenere");
        obiettivo = testo;
    }
    return {true, {}};
}

// The map's shape: ours is finite, orthogonal, 50 x 37 tiles.
Esito controlla_forma(const pugi::xml_node& mappa)
{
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
Esito leggi_strato(const pugi::xml_node& mappa, const Strato& strato, const std::vector<Tileset>& tileset,
                   Schema& schema)
{
    pugi::xml_node trovato;
    for (const pugi::xpath_node candidato : mappa.select_nodes("//layer")) {
        if (std::string_view(candidato.node().attribute("name").value()) != strato.nome)
            continue;
        if (trovato)
            return fallito(std::string("strato \"") + strato.nome + "\" ripetuto");
        trovato = candidato.node();
    }
    if (!trovato)
        return fallito(std::string("manca lo strato \"") + strato.nome + "\"");
    Gid gid{};
    if (const Esito esito = leggi_dati(trovato, strato.nome, gid); !esito.riuscito)
        return esito;
    for (std::size_t i = 0; i < CELLE; ++i) {
        std::uint32_t valore = 0;
        if (const Esito esito = valore_di(gid[i], tileset, strato.nome, i, valore); !esito.riuscito)
            return esito;
        schema.celle[i] =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(schema.celle[i]) | (valore << strato.spostamento));
    }
    return {true, {}};
}

Esito leggi_mappa(std::string_view testo, const std::string& cartella, Schema& schema, std::string& obiettivo,
                  std::vector<std::string>& tralasciati)
{
    pugi::xml_document documento;
    if (const Esito esito = analizza(testo, documento); !esito.riuscito)
        return esito;
    const pugi::xml_node mappa = documento.child("map");
    if (!mappa)
        return fallito("manca l'elemento <map>");
    if (const Esito esito = controlla_forma(mappa); !esito.riuscito)
        return esito;
    std::vector<Tileset> tileset;
    if (const Esito esito = leggi_i_tileset(mappa, cartella, tileset); !esito.riuscito)
        return esito;
    for (const Strato& strato : STRATI)
        if (const Esito esito = leggi_strato(mappa, strato, tileset, schema); !esito.riuscito)
            return esito;
    if (const Esito esito = leggi_obiettivo(mappa, obiettivo); !esito.riuscito)
        return esito;
    tralasciati_in(mappa, tralasciati);
    proprieta_in(mappa, tralasciati);
    for (const Tileset& t : tileset)
        if (!t.nostro)
            tralasciati.push_back("il tileset \"" + t.nome + "\"");
    return {true, {}};
}

}  // namespace

LetturaTmx leggi_tmx(std::string_view testo, const std::string& cartella)
{
    Schema schema{};
    std::string obiettivo;
    std::vector<std::string> tralasciati;
    Esito esito = leggi_mappa(testo, cartella, schema, obiettivo, tralasciati);
    if (!esito.riuscito)
        return {false, std::move(esito.errore), {}, {}, {}};
    return {true, {}, schema, std::move(obiettivo), std::move(tralasciati)};
}

FileLetto leggi_file_tiled(const char* file)
{
    FileLetto letto = leggi_file(file, {MASSIMO_FILE_TILED, true, nullptr});
    if (letto.errore == 0 && letto.troncato) {
        letto.errore = EFBIG;
        letto.byte.clear();
    }
    return letto;
}
