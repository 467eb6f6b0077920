// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the converter's command line.
#include "opzioni.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace {

// Sorts the command line into a Conversione in three stages: the forms that must stand alone, then
// the leading options, then exactly two paths whose extensions choose the direction. The first
// fault found returns at once through the sbagliata lambda, so the order of the tests decides
// which message the user gets. Later stages rely on earlier ones, as the path checks count from
// where the option loop stopped.
std::string estensione(const char* file)
{
    return std::filesystem::path(file).extension().string();
}

}  // namespace

Conversione leggi_conversione(int argc, char** argv)
{
    // A refusal carries null paths, so only its message is of use to the caller.
    const auto sbagliata = [](const OpzioniConversione& opzioni, std::string sbaglio) {
        return Conversione{Direzione::SBAGLIATA, nullptr, nullptr, opzioni, std::move(sbaglio)};
    };
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))
        return {Direzione::AIUTO, nullptr, nullptr, {}};
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return {Direzione::VERSIONE, nullptr, nullptr, {}};
    // git's textconv: the one option of its form, and no other with it.
    if (argc == 3 && std::strcmp(argv[1], "--testo") == 0 && argv[2][0] != '\0')
        return {Direzione::TESTO, argv[2], nullptr, {}};
    OpzioniConversione opzioni;
    int primo = 1;
    // Stops at the first argument without a leading '-', an empty one included. A lone "-" enters
    // the loop and is refused as unknown.
    for (; primo < argc && argv[primo][0] == '-'; ++primo) {
        const std::string opzione = argv[primo];
        if (opzione == "--tessere") {
            // Null doubles as "not given yet", which is how a repeat is noticed.
            if (opzioni.tessere != nullptr)
                return sbagliata(opzioni, "l'opzione '--tessere' data due volte");
            if (primo + 1 >= argc)
                return sbagliata(opzioni, "l'opzione '--tessere' richiede un argomento");
            if (argv[primo + 1][0] == '\0')
                return sbagliata(opzioni, "l'opzione '--tessere' richiede una cartella, non un nome vuoto");
            // Steps onto the folder, and the loop's own increment then steps past it: with
            // "--tessere d IN OUT", primo goes 1, 2, 3. The folder is taken even if it starts with
            // '-'.
            opzioni.tessere = argv[++primo];
        } else if (opzione == "--rigoroso") {
            if (opzioni.rigoroso)
                return sbagliata(opzioni, "l'opzione '--rigoroso' data due volte");
            opzioni.rigoroso = true;
        } else if (opzione == "--testo") {
            // Alone with its level, as git's textconv gives it (above).
            if (primo + 1 >= argc)
                return sbagliata(opzioni, "l'opzione '--testo' richiede un argomento");
            if (argv[primo + 1][0] == '\0')
                return sbagliata(opzioni, "l'opzione '--testo' richiede un livello, non un nome vuoto");
            return sbagliata(opzioni, "l'opzione '--testo' va data da sola con il suo LIVELLO");
        } else if (opzione == "-h" || opzione == "--help" || opzione == "--version") {
            return sbagliata(opzioni, "l'opzione '" + opzione + "' va data da sola");
        } else {
            return sbagliata(opzioni, "opzione non riconosciuta '" + opzione + "'");
        }
    }
    // What remains after the options: 0 means both paths are missing, 1 means only OUT.
    if (argc - primo < 2)
        return sbagliata(opzioni, argc == primo ? "mancano IN e OUT" : "manca OUT");
    if (argc - primo > 2)
        return sbagliata(opzioni, std::string("un argomento di troppo '") + argv[primo + 2] + "'");
    const char* dentro = argv[primo];
    const char* fuori = argv[primo + 1];
    // IN needs no such test, as the loop would have taken it for an option. "IN.map --rigoroso" is
    // caught here, while "IN.map OUT.tmx --rigoroso" already failed above as one argument too
    // many.
    if (fuori[0] == '-')
        return sbagliata(opzioni, std::string("le opzioni vanno prima di IN e OUT: '") + fuori + "'");
    // Only the last dot counts and case matters: "a.b.map" gives ".map", "a.MAP" matches nothing
    // below, and a file named just ".map" has no extension.
    const std::string da = estensione(dentro), a = estensione(fuori);
    if (da == ".map" && a == ".tmx")
        return {Direzione::DA_LIVELLO, dentro, fuori, opzioni};
    // The pictures are a map's: a level has none to take from a folder.
    if (da == ".tmx" && a == ".map") {
        if (opzioni.tessere != nullptr)
            return sbagliata(opzioni, "l'opzione '--tessere' vale solo da un livello a una mappa");
        return {Direzione::DA_TMX, dentro, fuori, opzioni};
    }
    // With --tessere this pair falls through to the test further down, which explains the refusal.
    if (da == ".map" && a == ".txt" && opzioni.tessere == nullptr)
        return {Direzione::A_TESTO, dentro, fuori, opzioni};
    if (da == ".txt" && a == ".map") {
        if (opzioni.tessere != nullptr)
            return sbagliata(opzioni, "l'opzione '--tessere' vale solo da un livello a una mappa");
        return {Direzione::DA_TESTO, dentro, fuori, opzioni};
    }
    if (opzioni.tessere != nullptr && a == ".txt")
        return sbagliata(opzioni, "l'opzione '--tessere' vale solo da un livello a una mappa");
    return sbagliata(opzioni, "IN.map OUT.tmx, IN.tmx OUT.map, IN.map OUT.txt o IN.txt OUT.map, non '" +
                                  std::string(dentro) + "' '" + fuori + "'");
}
