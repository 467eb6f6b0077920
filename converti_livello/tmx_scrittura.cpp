// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a level as TMX, as Tiled 1.8 itself writes a CSV map.
#include <cstdint>

#include "livello/tavolozza.h"
#include "tessere.h"
#include "tmx.h"
#include "tmx_strati.h"

namespace {

// A folder's name or the objective as an XML attribute value: any file
// name may hold & or ", and a parser turns a bare tab into a blank.
std::string in_attributo(std::string_view testo)
{
    std::string fuori;
    for (const char c : testo) {
        switch (c) {
        case '&': fuori += "&amp;"; break;
        case '<': fuori += "&lt;"; break;
        case '"': fuori += "&quot;"; break;
        case '\t': fuori += "&#9;"; break;
        default: fuori += c;
        }
    }
    return fuori;
}

// The preview's background as Tiled writes a colour, so that Tiled looks
// like the game: "#181820".
std::string colore_di_sfondo()
{
    static constexpr char CIFRE[] = "0123456789abcdef";
    std::string colore = "#";
    for (const int componente : {SFONDO.r, SFONDO.g, SFONDO.b}) {
        colore += CIFRE[(componente >> 4) & 0xF];
        colore += CIFRE[componente & 0xF];
    }
    return colore;
}

// " width=\"W\" height=\"H\"", in tiles for the map and its layers, in pixels
// for a picture.
std::string dimensioni(int larghezza, int altezza)
{
    return " width=\"" + std::to_string(larghezza) + "\" height=\"" + std::to_string(altezza) + "\"";
}

std::string lato_tessere()
{
    return " tilewidth=\"" + std::to_string(LATO_TESSERA) + "\" tileheight=\"" + std::to_string(LATO_TESSERA) + "\"";
}

}  // namespace

std::size_t fuori_da_xml(std::string_view obiettivo)
{
    for (std::size_t i = 0; i < obiettivo.size(); ++i) {
        const auto c = static_cast<unsigned char>(obiettivo[i]);
        if ((c < 0x20 && c != '\t') || obiettivo.substr(i, 3) == "\xEF\xBF\xBE" ||
            obiettivo.substr(i, 3) == "\xEF\xBF\xBF")
            return i;
    }
    return std::string_view::npos;
}

std::string tmx_del_livello(const Schema& schema, std::string_view tessere, std::string_view obiettivo)
{
    std::string testo =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\"" + dimensioni(COLONNE, RIGHE) + lato_tessere() +
        " infinite=\"0\" backgroundcolor=\"" + colore_di_sfondo() + "\" nextlayerid=\"5\" nextobjectid=\"1\">\n";
    if (!obiettivo.empty())
        testo += " <properties>\n  <property name=\"obiettivo\" value=\"" + in_attributo(obiettivo) +
                 "\"/>\n </properties>\n";
    const std::string cartella = tessere.empty() ? std::string() : in_attributo(tessere) + "/";
    for (const char* nome : {NOME_BLOCCHI, NOME_BYTE}) {
        const std::string primo = std::to_string(primo_gid(nome));
        testo += std::string(" <tileset firstgid=\"") + primo + "\" name=\"" + nome + "\"" + lato_tessere() +
                 " tilecount=\"" + std::to_string(TESSERE) + "\" columns=\"" + std::to_string(TESSERE_PER_RIGA) +
                 "\">\n  <image source=\"" + cartella + file_tessere(nome) + "\"" + dimensioni(LATO_FIGURA, LATO_FIGURA) +
                 "/>\n </tileset>\n";
    }
    int id = 1;
    for (const Strato& strato : STRATI) {
        // Only the block layer shows at first: the map looks like the preview.
        testo += " <layer id=\"" + std::to_string(id++) + "\" name=\"" + strato.nome +
                 "\"" + dimensioni(COLONNE, RIGHE) + (strato.spostamento == 0 ? "" : " visible=\"0\"") +
                 ">\n  <data encoding=\"csv\">\n";
        const std::uint32_t primo = primo_gid(strato.tileset);
        for (int riga = 0; riga < RIGHE; ++riga) {
            for (int colonna = 0; colonna < COLONNE; ++colonna) {
                const auto n = static_cast<std::uint32_t>(cella(schema, riga, colonna));
                const std::uint32_t valore = (n >> strato.spostamento) & 0xFF;
                testo += std::to_string(valore == 0 ? 0 : primo + valore);
                if (riga < RIGHE - 1 || colonna < COLONNE - 1)
                    testo += ',';
            }
            testo += '\n';
        }
        testo += "</data>\n </layer>\n";
    }
    testo += "</map>\n";
    return testo;
}
