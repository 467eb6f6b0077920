// Reading the command line, without printing or ending anything: main does.
#include "opzioni.h"

#include <string_view>

OpzioniLette leggi_opzioni(int argc, char** argv)
{
    Opzioni opzioni;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argomento = argv[i];
        if (argomento == "-h" || argomento == "--help")
            return {Richiesta::AIUTO, opzioni};
        // As the last argument, --bmp has no name to take and falls through to the dash test,
        // which rejects it. That test also refuses a file name starting with a dash, unless
        // written like ./-x.
        if (argomento == "--bmp" && i + 1 < argc)
            opzioni.bmp = argv[++i];
        else if (argomento == "--segui")
            opzioni.segui = true;
        else if (argomento == "--griglia")
            opzioni.griglia = true;
        else if (argomento.starts_with("-"))
            return {Richiesta::SBAGLIATA, opzioni};
        else
            opzioni.file = argv[i];
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (opzioni.segui && opzioni.bmp != nullptr)
        return {Richiesta::SBAGLIATA, opzioni};
    return {Richiesta::MOSTRA, opzioni};
}
