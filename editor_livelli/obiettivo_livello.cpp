// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that set, show and remove the objective.
#include "obiettivo_livello.h"

#include "livello/obiettivo.h"
#include "uscita.h"

namespace {

// Shows, replaces and clears the session's objective, an empty string standing for none. Both
// commands go through one setter, and story has its text verified first, so a refused text leaves
// the old one in place.
constexpr std::string_view NESSUNO = "nessun obiettivo\n";

void aggiungi_esadecimale(std::string& uscita, const char* prefisso, unsigned valore, int cifre)
{
    constexpr char ESA[] = "0123456789abcdef";
    uscita += prefisso;
    for (int k = cifre - 1; k >= 0; --k)
        uscita += ESA[(valore >> (4 * k)) & 0xFu];
}

}  // namespace

// An objective may come from a level file made elsewhere, and a control
// character sent to the terminal as is would act there (an escape sequence
// may retitle the window or write the clipboard): each is shown as a
// printable escape instead. The backslash is doubled so that no typed text
// reads like one.
std::string obiettivo_visibile(std::string_view obiettivo)
{
    std::string uscita;
    uscita.reserve(obiettivo.size());
    for (std::size_t i = 0; i < obiettivo.size(); ++i) {
        const auto c = static_cast<unsigned char>(obiettivo[i]);
        const auto dopo = i + 1 < obiettivo.size() ? static_cast<unsigned char>(obiettivo[i + 1]) : 0u;
        if (c == '\\') {
            uscita += "\\\\";
        } else if (c == '\t') {
            uscita += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            aggiungi_esadecimale(uscita, "\\x", c, 2);
        } else if (c == 0xC2 && dopo >= 0x80 && dopo <= 0x9F) {
            // The C1 controls, U+0080 to U+009F: a UTF-8 terminal takes
            // U+009B as the escape sequence's opening too.
            aggiungi_esadecimale(uscita, "\\u", dopo, 4);
            ++i;
        } else {
            uscita += static_cast<char>(c);
        }
    }
    return uscita;
}

void comando_story(Editor& editor, const Argomenti& argomenti)
{
    const std::string_view testo = argomenti.resto;
    if (testo.empty()) {
        const std::string& obiettivo = editor.mappa.obiettivo;
        scrivi_errore(obiettivo.empty() ? std::string(NESSUNO) : obiettivo_visibile(obiettivo) + '\n');
        return;
    }
    const VerificaObiettivo verifica = verifica_obiettivo(testo);
    if (verifica.difetto != DifettoObiettivo::nessuno) {
        scrivi_errore(std::string("obiettivo non accettato: ") + descrivi(verifica.difetto) + "\n");
        return;
    }
    imposta_obiettivo(editor.mappa, testo);
}

void comando_nostory(Editor& editor, const Argomenti&)
{
    if (editor.mappa.obiettivo.empty()) {
        scrivi_errore(NESSUNO);
        return;
    }
    imposta_obiettivo(editor.mappa, {});
}
