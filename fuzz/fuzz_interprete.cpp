// Arbitrary lines through the command interpreter, each input on a fresh
// grid in an empty directory so that a finding replays alone, checking that
// the current row stays in range and that "show" prints exactly what printf
// would. The input waits in front of standard input as a paste would, so
// edit takes its row text and the overwrite question its answer from the
// next lines. Lines whose command word is "quit" are passed over, and so is
// an edit with no line after it: both end the process by design.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "comandi.h"
#include "file_livello.h"
#include "ingresso.h"
#include "interprete.h"
#include "schema.h"
#include "testo.h"

namespace {

char cartella[] = "/tmp/fuzz-interprete-XXXXXX";

void svuota()
{
    unlink((std::string(cartella) + "/level.map").c_str());
}

void pulisci()
{
    svuota();
    rmdir(cartella);
}

std::string riga_con_printf(const Schema& schema, int riga)
{
    std::string testo;
    char gruppo[64];
    for (int k = 0; k < COLONNE; ++k) {
        const Tripletta t = intero_in_tripletta(cella(schema, riga, k));
        std::snprintf(gruppo, sizeof gruppo, "%d,%d,%d|", t.a, t.b, t.c);
        testo += gruppo;
    }
    return testo + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // save and load work in a directory of their own; the overwrite question
    // reads end of input, that is no; the messages go nowhere.
    if (mkdtemp(cartella) == nullptr || chdir(cartella) != 0)
        std::abort();
    std::atexit(pulisci);
    const int nulla = open("/dev/null", O_RDWR);
    dup2(nulla, STDIN_FILENO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    static Schema schema;
    schema = Schema{};
    svuota();
    imposta_file_livello(NOME_FILE_LIVELLO);
    int riga_corrente = RIGA_INIZIALE;
    accoda_ingresso(std::string_view(reinterpret_cast<const char*>(dati), quanti));
    std::string linea;
    while (ingresso_in_attesa() && leggi_riga("", linea)) {
        // readline never hands over a NUL: the C string ends there.
        linea.resize(std::min(linea.size(), linea.find('\0')));
        if (linea.empty() || (linea[0] >= '0' && linea[0] <= '9'))
            continue;
        const std::string_view comando = dividi_parole(linea).parola[0];
        if (comando == "quit" || (comando == "edit" && !ingresso_in_attesa()))
            continue;
        riga_corrente = esegui_comando(linea, schema, riga_corrente);
        if (riga_corrente < 0 || riga_corrente >= RIGHE)
            __builtin_trap();
        if (testo_riga(schema, riga_corrente) != riga_con_printf(schema, riga_corrente))
            __builtin_trap();
    }
    return 0;
}
