// Editing and display commands. Displays are formatted by hand with
// to_chars: a blok is 1850 numbers, and printf would cost several times more.
#include "comandi.h"

#include <charconv>

#include "testo.h"
#include "uscita.h"

namespace {

constexpr std::string_view MANCA_TRIPLETTA = "bisogna inserire la tripletta!\n";

void aggiungi_numero(std::string& testo, std::int32_t valore)
{
    char cifre[12];
    const auto fine = std::to_chars(cifre, cifre + sizeof cifre, valore).ptr;
    testo.append(cifre, fine);
}

// printf's "%<larghezza>d": right-aligned, never truncated.
void aggiungi_allineato(std::string& testo, std::int32_t valore, std::size_t larghezza)
{
    char cifre[12];
    const auto fine = std::to_chars(cifre, cifre + sizeof cifre, valore).ptr;
    const auto lunghezza = static_cast<std::size_t>(fine - cifre);
    if (lunghezza < larghezza)
        testo.append(larghezza - lunghezza, ' ');
    testo.append(cifre, fine);
}

}  // namespace

void scrivi_tripletta(std::string_view testo, Schema& schema, int riga, int colonna)
{
    cella(schema, riga, colonna) = tripletta_in_intero(leggi_tripletta(testo));
}

void comando_add(Schema& schema, const Argomenti& argomenti)
{
    if (argomenti.tripletta.empty()) {
        scrivi_errore(MANCA_TRIPLETTA);
        return;
    }
    // N is a column here; the row test has already bounded it to 0..36.
    scrivi_tripletta(argomenti.tripletta, schema, argomenti.riga_corrente, argomenti.n);
}

void comando_fill(Schema& schema, const Argomenti& argomenti)
{
    if (argomenti.tripletta.empty()) {
        scrivi_errore(MANCA_TRIPLETTA);
        return;
    }
    const std::int32_t valore = tripletta_in_intero(leggi_tripletta(argomenti.tripletta));
    for (int colonna = 0; colonna < COLONNE; ++colonna)
        cella(schema, argomenti.n, colonna) = valore;
}

std::string testo_riga(const Schema& schema, int riga)
{
    std::string testo;
    testo.reserve(COLONNE * 14 + 1);  // "255,255,65535|" is the widest group
    for (int colonna = 0; colonna < COLONNE; ++colonna) {
        const Tripletta t = intero_in_tripletta(cella(schema, riga, colonna));
        aggiungi_numero(testo, t.a);
        testo += ',';
        aggiungi_numero(testo, t.b);
        testo += ',';
        aggiungi_numero(testo, t.c);
        testo += '|';
    }
    testo += '\n';
    return testo;
}

void comando_show(Schema& schema, const Argomenti& argomenti)
{
    scrivi_errore(testo_riga(schema, argomenti.n));
}

void comando_line(Schema&, const Argomenti&)
{
    // Only the current row moves, and the interpreter does that.
}

std::string testo_blok(const Schema& schema)
{
    std::string testo;
    testo.reserve(154 * (RIGHE + 1) + RIGHE + 2);
    testo += "    ";
    for (int colonna = 0; colonna < COLONNE; ++colonna)
        aggiungi_allineato(testo, colonna, 3);
    testo += '\n';
    for (int riga = 0; riga < RIGHE; ++riga) {
        testo += '\n';
        aggiungi_allineato(testo, riga, 2);
        testo += ": ";
        for (int colonna = 0; colonna < COLONNE; ++colonna)
            aggiungi_allineato(testo, intero_in_tripletta(cella(schema, riga, colonna)).a, 3);
    }
    testo += '\n';
    return testo;
}

void comando_blok(Schema& schema, const Argomenti&)
{
    scrivi_errore(testo_blok(schema));
}
