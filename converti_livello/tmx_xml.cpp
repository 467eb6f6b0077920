// Parsing a Tiled file under the element and attribute guards.
#include "tmx_xml.h"

#include <algorithm>
#include <string>

EsitoTmx analizza(std::string_view testo, pugi::xml_document& documento)
{
    // A closing tag has its '<' too, so an element written with one counts twice: the count can
    // exceed the real number of elements, never fall short. Exactly 1048576 still passes.
    if (static_cast<std::size_t>(std::count(testo.begin(), testo.end(), '<')) > MASSIMO_ELEMENTI)
        return fallito("oltre " + std::to_string(MASSIMO_ELEMENTI) + " elementi XML, troppi per un livello");
    if (static_cast<std::size_t>(std::count(testo.begin(), testo.end(), '=')) > MASSIMO_ATTRIBUTI)
        return fallito("oltre " + std::to_string(MASSIMO_ATTRIBUTI) + " attributi XML, troppi per un livello");
    // load_buffer parses a copy, so `testo` need not outlive the call.
    const pugi::xml_parse_result analisi = documento.load_buffer(testo.data(), testo.size());
    if (!analisi)
        return fallito(std::string("XML non valido: ") + analisi.description() + " (byte " +
                       std::to_string(analisi.offset) + ")");
    return {true, {}};
}
