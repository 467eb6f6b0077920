// The session's objective and the commands that set, show and remove it.
#include "obiettivo_livello.h"

#include "griglia_intera.h"
#include "livello/obiettivo.h"
#include "sessione.h"
#include "uscita.h"

namespace {

// Shows, replaces and clears the session's objective, an empty string standing for none. Both
// commands go through one setter, and story has its text verified first, so a refused text leaves
// the old one in place.
constexpr std::string_view NESSUNO = "nessun obiettivo\n";

}  // namespace

const std::string& obiettivo_corrente()
{
    return sessione.obiettivo;
}

void imposta_obiettivo(std::string_view testo)
{
    // Assigning a string may free its old buffer, so a handler reading it midway could meet
    // released memory.
    const Trattenuti t = trattieni_chiusura();
    sessione.obiettivo = testo;
    rilascia(t);
}

bool obiettivo_modificato()
{
    // Compares texts, so returning to the saved one counts as unmodified again.
    return sessione.obiettivo != sessione.obiettivo_su_disco;
}

void comando_story(Schema&, const Argomenti& argomenti)
{
    const std::string_view testo = argomenti.resto;
    // "story" and "story " both arrive empty here; with two blanks, one is left and goes on to the
    // check.
    if (testo.empty()) {
        const std::string& obiettivo = obiettivo_corrente();
        scrivi_errore(obiettivo.empty() ? std::string(NESSUNO) : obiettivo + '\n');
        return;
    }
    const VerificaObiettivo verifica = verifica_obiettivo(testo);
    if (verifica.difetto != DifettoObiettivo::nessuno) {
        scrivi_errore(std::string("obiettivo non accettato: ") + descrivi(verifica.difetto) + "\n");
        return;
    }
    imposta_obiettivo(testo);
}

void comando_nostory(Schema&, const Argomenti&)
{
    if (obiettivo_corrente().empty()) {
        scrivi_errore(NESSUNO);
        return;
    }
    imposta_obiettivo({});
}
