// Reading the converter's command line.
#include "opzioni.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string estensione(const char* file)
{
    return std::filesystem::path(file).extension().string();
}

}  // namespace

Conversione leggi_conversione(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))
        return {Direzione::AIUTO, nullptr, nullptr, {}};
    OpzioniConversione opzioni;
    int primo = 1;
    for (; primo < argc; ++primo) {
        if (std::strcmp(argv[primo], "--tessere") == 0 && primo + 1 < argc && argv[primo + 1][0] != '\0' &&
            opzioni.tessere == nullptr)
            opzioni.tessere = argv[++primo];
        else if (std::strcmp(argv[primo], "--rigoroso") == 0 && !opzioni.rigoroso)
            opzioni.rigoroso = true;
        else
            break;  // IN, or an option again or unknown, which IN cannot be
    }
    if (argc - primo != 2 || argv[primo][0] == '-' || argv[primo + 1][0] == '-')
        return {Direzione::SBAGLIATA, nullptr, nullptr, opzioni};
    const char* dentro = argv[primo];
    const char* fuori = argv[primo + 1];
    const std::string da = estensione(dentro), a = estensione(fuori);
    if (da == ".map" && a == ".tmx")
        return {Direzione::DA_LIVELLO, dentro, fuori, opzioni};
    // The pictures are a map's: a level has none to take from a folder.
    if (da == ".tmx" && a == ".map" && opzioni.tessere == nullptr)
        return {Direzione::DA_TMX, dentro, fuori, opzioni};
    return {Direzione::SBAGLIATA, nullptr, nullptr, opzioni};
}
