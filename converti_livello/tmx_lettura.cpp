// Reading a Tiled map back into a level: the map's shape, its tilesets by
// name, its four layers by name, in every layer format Tiled writes.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <vector>
#include <zlib.h>
#include <zstd.h>

#include "tmx.h"
#include "tmx_strati.h"

namespace {

// Tiled keeps a tile's flips and rotations in the GID's top four bits.
constexpr std::uint32_t BIT_CAPOVOLTA = 0xF0000000u;

struct Tileset {
    std::uint32_t primo;  // firstgid in this map
    std::string nome;
    std::uint32_t quante;  // tilecount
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
            gid[quanti++] = tessera.attribute("gid").as_uint();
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
                return fallito(dove(nome, quanti) + ": \"" + std::string(campo.substr(0, 20)) +
                               "\" non è un numero di tessera");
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

// A tileset of the map: embedded, or in the .tsx file its source names.
Esito leggi_tileset(const pugi::xml_node& nodo, const std::string& cartella, Tileset& tileset)
{
    tileset.primo = nodo.attribute("firstgid").as_uint();
    pugi::xml_document esterno;
    pugi::xml_node definizione = nodo;
    if (const char* sorgente = nodo.attribute("source").value(); *sorgente) {
        const std::string file = cartella + "/" + sorgente;
        const pugi::xml_parse_result esito = esterno.load_file(file.c_str());
        if (!esito)
            return fallito("tileset " + std::string(sorgente) + ": " + esito.description());
        definizione = esterno.child("tileset");
        if (!definizione)
            return fallito("tileset " + std::string(sorgente) + ": manca l'elemento <tileset>");
    }
    tileset.nome = definizione.attribute("name").value();
    tileset.quante = definizione.attribute("tilecount").as_uint();
    if (tileset.nome != NOME_BLOCCHI && tileset.nome != NOME_BYTE)
        return fallito("tileset sconosciuto \"" + tileset.nome + "\" (servono blocchi e byte)");
    if (tileset.primo == 0)
        return fallito("tileset " + tileset.nome + " senza firstgid");
    return {true, {}};
}

// The value a GID stands for: its local id in one of our tilesets.
Esito valore_di(std::uint32_t gid, const std::vector<Tileset>& tileset, const char* strato, std::size_t i,
                std::uint32_t& valore)
{
    if (gid & BIT_CAPOVOLTA)
        return fallito(dove(strato, i) + ": tessera capovolta o ruotata");
    if (gid == 0) {
        valore = 0;
        return {true, {}};
    }
    const Tileset* suo = nullptr;
    for (const Tileset& t : tileset)
        if (t.primo <= gid && (suo == nullptr || t.primo > suo->primo))
            suo = &t;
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
// decor or objects must not vanish without a word.
void tralasciati_in(const pugi::xml_node& genitore, std::vector<std::string>& tralasciati)
{
    for (const pugi::xml_node nodo : genitore.children()) {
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
        else if (tipo == "group")
            tralasciati_in(nodo, tralasciati);
    }
}

}  // namespace

LetturaTmx leggi_tmx(std::string_view testo, const std::string& cartella)
{
    LetturaTmx lettura{false, {}, {}, {}};
    pugi::xml_document documento;
    const pugi::xml_parse_result analisi = documento.load_buffer(testo.data(), testo.size());
    if (!analisi) {
        lettura.errore = std::string("XML non valido: ") + analisi.description() + " (byte " +
                         std::to_string(analisi.offset) + ")";
        return lettura;
    }
    const pugi::xml_node mappa = documento.child("map");
    if (!mappa) {
        lettura.errore = "manca l'elemento <map>";
        return lettura;
    }
    if (mappa.attribute("infinite").as_int() != 0) {
        lettura.errore = "<map>: la mappa è infinita, ne serve una finita di 50 x 37";
        return lettura;
    }
    if (std::string_view(mappa.attribute("orientation").value()) != "orthogonal") {
        lettura.errore = "<map>: la mappa non è ortogonale";
        return lettura;
    }
    if (mappa.attribute("width").as_int() != COLONNE || mappa.attribute("height").as_int() != RIGHE) {
        lettura.errore = std::string("<map>: ") + mappa.attribute("width").value() + " x " +
                         mappa.attribute("height").value() + " tessere invece di 50 x 37";
        return lettura;
    }
    std::vector<Tileset> tileset;
    for (const pugi::xml_node nodo : mappa.children("tileset")) {
        Tileset t{};
        if (const Esito esito = leggi_tileset(nodo, cartella, t); !esito.riuscito) {
            lettura.errore = esito.errore;
            return lettura;
        }
        tileset.push_back(t);
    }
    Schema schema{};
    for (const Strato& strato : STRATI) {
        pugi::xml_node trovato;
        for (const pugi::xpath_node candidato : mappa.select_nodes("//layer")) {
            if (std::string_view(candidato.node().attribute("name").value()) != strato.nome)
                continue;
            if (trovato) {
                lettura.errore = std::string("strato \"") + strato.nome + "\" ripetuto";
                return lettura;
            }
            trovato = candidato.node();
        }
        if (!trovato) {
            lettura.errore = std::string("manca lo strato \"") + strato.nome + "\"";
            return lettura;
        }
        Gid gid{};
        if (const Esito esito = leggi_dati(trovato, strato.nome, gid); !esito.riuscito) {
            lettura.errore = esito.errore;
            return lettura;
        }
        for (std::size_t i = 0; i < CELLE; ++i) {
            std::uint32_t valore = 0;
            if (const Esito esito = valore_di(gid[i], tileset, strato.nome, i, valore); !esito.riuscito) {
                lettura.errore = esito.errore;
                return lettura;
            }
            schema.celle[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(schema.celle[i]) |
                                                        (valore << strato.spostamento));
        }
    }
    lettura.riuscita = true;
    lettura.schema = schema;
    tralasciati_in(mappa, lettura.tralasciati);
    return lettura;
}
