// SPDX-License-Identifier: GPL-3.0-or-later
// The layer formats: XML tiles, CSV, and base64 alone or compressed. Each
// is read as strictly as the others: a field that is not a whole number,
// or a count other than 1850, refuses the map.
#include "tmx_dati.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "decodifica.h"

namespace {

// Turns a layer's <data> element into a fixed array of GIDs, or into a refusal whose message names
// the layer. leggi_dati is the way in: it looks the encoding up in CODIFICHE and calls the
// matching reader. The readers share one signature, fill the array from index 0 and report
// progress through quanti. Those that read XML or CSV stop an excess cell before writing it, while
// too few cells are caught by leggi_dati once the reader returns. Text fields pass through
// senza_spazi and then numero, so blanks around a number are accepted and blanks inside it are
// not.
bool numero(std::string_view testo, std::uint32_t& valore)
{
    // from_chars stops at the first character that is no digit, so the end pointer must be checked
    // too: "12x" parses as 12 but leaves "x" and is refused. 4294967296 is refused as out of
    // range.
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), valore);
    return errore == std::errc() && fine == testo.data() + testo.size() && !testo.empty();
}

std::string_view senza_spazi(std::string_view testo)
{
    const auto inizio = testo.find_first_not_of(" \t\r\n");
    if (inizio == std::string_view::npos)
        return {};
    // A character that is not blank exists by now, so the second search cannot fail. For "  12 "
    // the ends are 2 and 3, giving a length of 2.
    return testo.substr(inizio, testo.find_last_not_of(" \t\r\n") - inizio + 1);
}

EsitoTmx non_un_numero(const char* strato, std::size_t indice, std::string_view campo)
{
    return fallito(dove(strato, indice) + ": \"" + std::string(campo.substr(0, 20)) + "\" non è un numero di tessera");
}

// A reader fills `gid` from the front and says in `quanti` how far it got.
using Lettore = EsitoTmx (*)(const pugi::xml_node& dati, std::string_view compressione, const char* nome,
                             GidStrato& gid, std::size_t& quanti);

std::string prefisso(const char* nome)
{
    return std::string("strato ") + nome + ": ";
}

EsitoTmx leggi_tessere(const pugi::xml_node& dati, std::string_view compressione, const char* nome, GidStrato& gid,
                       std::size_t& quanti)
{
    if (!compressione.empty())
        return fallito(prefisso(nome) + "compressione \"" + std::string(compressione) + "\" senza codifica");
    for (const pugi::xml_node tessera : dati.children("tile")) {
        // Tested before the write, because index 1850 is one past the end of gid.
        if (quanti == CELLE)
            return fallito(prefisso(nome) + "più di 1850 tessere");
        // Tiled writes an empty cell as <tile/>; a gid it has is read as strictly as a CSV field.
        const pugi::xml_attribute attributo = tessera.attribute("gid");
        const std::string_view campo = senza_spazi(attributo.value());
        // A missing attribute and an empty one differ: gid="" goes on to numero and is refused.
        if (!attributo)
            gid[quanti] = 0;
        else if (!numero(campo, gid[quanti]))
            return non_un_numero(nome, quanti, campo);
        ++quanti;
    }
    return {true, {}};
}

EsitoTmx leggi_csv(const pugi::xml_node& dati, std::string_view compressione, const char* nome, GidStrato& gid,
                   std::size_t& quanti)
{
    if (!compressione.empty())
        return fallito(prefisso(nome) + "compressione \"" + std::string(compressione) + "\" con la codifica csv");
    std::string_view resto = dati.child_value();
    // Stopping when only blanks remain lets a comma after the last cell pass: "1,2," gives two
    // cells. In "1,,2" the middle field is empty and is refused as cell 1.
    while (!senza_spazi(resto).empty()) {
        const std::size_t virgola = resto.find(',');
        const std::string_view campo = senza_spazi(resto.substr(0, virgola));
        if (quanti == CELLE)
            return fallito(prefisso(nome) + "dati CSV di più di 1850 celle");
        if (!numero(campo, gid[quanti]))
            return non_un_numero(nome, quanti, campo);
        ++quanti;
        resto = virgola == std::string_view::npos ? std::string_view{} : resto.substr(virgola + 1);
    }
    return {true, {}};
}

// Four little-endian bytes a GID, once decoded and decompressed.
EsitoTmx leggi_base64(const pugi::xml_node& dati, std::string_view compressione, const char* nome, GidStrato& gid,
                      std::size_t& quanti)
{
    const Decompressore decomprimi = decompressore(compressione);
    if (decomprimi == nullptr)
        return fallito(prefisso(nome) + "compressione sconosciuta \"" + std::string(compressione) + "\"");
    std::vector<unsigned char> byte, chiari;
    if (!base64(dati.child_value(), byte))
        return fallito(prefisso(nome) + "dati base64 non validi");
    if (const std::string errore = decomprimi(byte, chiari, CELLE * 4); !errore.empty())
        return fallito(prefisso(nome) + errore);
    // 1850 cells of four bytes make 7400. The loop below indexes up to byte 7399, so this must
    // come first.
    if (chiari.size() != CELLE * 4)
        return fallito(prefisso(nome) + std::to_string(chiari.size() / 4) + " celle invece di 1850");
    // Each byte is widened to 32 unsigned bits before its shift, since 0x80 or more moved up by 24
    // would not fit a signed int. Bytes 01 01 00 00 give 1 + 256 = 257.
    for (std::size_t i = 0; i < CELLE; ++i)
        gid[i] = chiari[i * 4] | (std::uint32_t{chiari[i * 4 + 1]} << 8) | (std::uint32_t{chiari[i * 4 + 2]} << 16) |
                 (std::uint32_t{chiari[i * 4 + 3]} << 24);
    quanti = CELLE;
    return {true, {}};
}

struct Codifica {
    std::string_view nome;  // the <data> element's encoding attribute; "" for XML tiles
    Lettore leggi;
};

constexpr Codifica CODIFICHE[] = {
    {"", leggi_tessere},
    {"csv", leggi_csv},
    {"base64", leggi_base64},
};

}  // namespace

// After a refusal gid may already hold the cells read before the fault, so look at riuscito before
// using it.
EsitoTmx leggi_dati(const pugi::xml_node& strato, const char* nome, GidStrato& gid)
{
    const pugi::xml_node dati = strato.child("data");
    if (!dati)
        return fallito(prefisso(nome) + "manca <data>");
    // Checked before a reader is chosen: the readers look only at the text or tiles directly under
    // <data>, and would blame a wrong count instead.
    if (dati.child("chunk"))
        return fallito(prefisso(nome) + "dati a blocchi di una mappa infinita");
    const std::string_view codifica = dati.attribute("encoding").value();
    for (const Codifica& voce : CODIFICHE) {
        if (voce.nome != codifica)
            continue;
        std::size_t quanti = 0;
        if (EsitoTmx esito = voce.leggi(dati, dati.attribute("compression").value(), nome, gid, quanti);
            !esito.riuscito)
            return esito;
        if (quanti != CELLE)
            return fallito(prefisso(nome) + std::to_string(quanti) + " celle invece di 1850");
        return {true, {}};
    }
    return fallito(prefisso(nome) + "codifica sconosciuta \"" + std::string(codifica) + "\"");
}
