// Reading the command line, without printing or ending anything: main does.
#include "opzioni.h"

#include <string_view>

OpzioniLette leggi_opzioni(int argc, char** argv)
{
    Opzioni opzioni;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argomento = argv[i];
        if (argomento == "-h" || argomento == "--help")
            return {Richiesta::AIUTO, opzioni, {}};
        if (argomento == "--version")
            return {Richiesta::VERSIONE, opzioni, {}};
        if (argomento == "--bmp" && i + 1 < argc)
            opzioni.bmp = argv[++i];
        else if (argomento == "--bmp")
            return {Richiesta::SBAGLIATA, opzioni, "l'opzione '--bmp' richiede un argomento"};
        else if (argomento == "--segui")
            opzioni.segui = true;
        else if (argomento == "--griglia")
            opzioni.griglia = true;
        else if (argomento.starts_with("-"))
            return {Richiesta::SBAGLIATA, opzioni, "opzione non riconosciuta '" + std::string(argomento) + "'"};
        else
            opzioni.file = argv[i];
    }
    if (opzioni.segui && opzioni.bmp != nullptr)
        return {Richiesta::SBAGLIATA, opzioni, "le opzioni '--segui' e '--bmp' non vanno insieme"};
    return {Richiesta::MOSTRA, opzioni, {}};
}
