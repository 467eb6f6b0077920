// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing a Tiled file under the element and attribute guards.
#include "tmx_xml.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Where the text refers to the character NUL (&#0;, &#x00;, ...), or npos.
// XML allows no such reference, but pugixml takes it and ends the value
// there, which would cut an objective short without a word. Comments,
// CDATA sections and processing instructions hold no references: their
// text is skipped.
std::size_t riferimento_nul(std::string_view testo)
{
    constexpr std::pair<std::string_view, std::string_view> LETTERALI[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    std::size_t i = 0;
    while ((i = testo.find_first_of("<&", i)) != std::string_view::npos) {
        const std::string_view resto = testo.substr(i);
        bool saltato = false;
        for (const auto& [apre, chiude] : LETTERALI) {
            if (resto.starts_with(apre)) {
                const std::size_t fine = testo.find(chiude, i + apre.size());
                if (fine == std::string_view::npos)
                    return std::string_view::npos;  // pugixml says what is wrong
                i = fine + chiude.size();
                saltato = true;
                break;
            }
        }
        if (saltato)
            continue;
        std::size_t cifre = resto.starts_with("&#x") ? 3 : resto.starts_with("&#") ? 2 : 0;
        if (cifre > 0) {
            const std::size_t primo = cifre;
            while (cifre < resto.size() && resto[cifre] == '0')
                ++cifre;
            if (cifre > primo && cifre < resto.size() && resto[cifre] == ';')
                return i;
        }
        ++i;
    }
    return std::string_view::npos;
}

}  // namespace

EsitoTmx analizza(std::string_view testo, pugi::xml_document& documento)
{
    if (static_cast<std::size_t>(std::count(testo.begin(), testo.end(), '<')) > MASSIMO_ELEMENTI)
        return fallito("oltre " + std::to_string(MASSIMO_ELEMENTI) + " elementi XML, troppi per un livello");
    if (static_cast<std::size_t>(std::count(testo.begin(), testo.end(), '=')) > MASSIMO_ATTRIBUTI)
        return fallito("oltre " + std::to_string(MASSIMO_ATTRIBUTI) + " attributi XML, troppi per un livello");
    if (const std::size_t nul = riferimento_nul(testo); nul != std::string_view::npos)
        return fallito("XML non valido: un riferimento al carattere NUL, che XML non ammette (byte " +
                       std::to_string(nul) + ")");
    const pugi::xml_parse_result analisi = documento.load_buffer(testo.data(), testo.size());
    if (!analisi)
        return fallito(std::string("XML non valido: ") + analisi.description() + " (byte " +
                       std::to_string(analisi.offset) + ")");
    return {true, {}};
}
