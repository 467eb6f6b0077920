// Writing a level as TMX, as Tiled 1.8 itself writes a CSV map.
#include <cstdint>

#include "tessere.h"
#include "tmx.h"
#include "tmx_strati.h"

namespace {

// A folder's name as an XML attribute value: any file name may hold & or ".
std::string in_attributo(std::string_view testo)
{
    std::string fuori;
    for (const char c : testo) {
        switch (c) {
        case '&': fuori += "&amp;"; break;
        case '<': fuori += "&lt;"; break;
        case '"': fuori += "&quot;"; break;
        default: fuori += c;
        }
    }
    return fuori;
}

}  // namespace

std::string tmx_del_livello(const Schema& schema, std::string_view tessere)
{
    std::string testo =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"50\" height=\"37\" tilewidth=\"16\" tileheight=\"16\" "
        "infinite=\"0\" nextlayerid=\"5\" nextobjectid=\"1\">\n";
    const std::string cartella = tessere.empty() ? std::string() : in_attributo(tessere) + "/";
    for (const char* nome : {NOME_BLOCCHI, NOME_BYTE}) {
        const std::string primo = std::to_string(primo_gid(nome));
        testo += std::string(" <tileset firstgid=\"") + primo + "\" name=\"" + nome +
                 "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"256\" columns=\"16\">\n"
                 "  <image source=\"" + cartella + file_tessere(nome) + "\" width=\"256\" height=\"256\"/>\n"
                 " </tileset>\n";
    }
    int id = 1;
    for (const Strato& strato : STRATI) {
        // Only the block layer shows at first: the map looks like the preview.
        testo += " <layer id=\"" + std::to_string(id++) + "\" name=\"" + strato.nome +
                 "\" width=\"50\" height=\"37\"" + (strato.spostamento == 0 ? "" : " visible=\"0\"") +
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
