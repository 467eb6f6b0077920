// SPDX-License-Identifier: GPL-3.0-or-later
// Editing and display commands. Displays are formatted by hand with
// to_chars: a blok is 1850 numbers, and printf would cost several times more.
#include "comandi.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "griglia_intera.h"
#include "testo.h"
#include "uscita.h"

namespace {

constexpr std::string_view MANCA_TRIPLETTA = "bisogna inserire la tripletta!\n";
constexpr std::string_view RIGA_NON_CONSENTITA = "riga non consentita!\n";

// The widest texts the displays can make: "255,255,65535|" per cell for a
// row; 154 characters a line and 39 line ends for the table.
constexpr std::size_t MASSIMO_RIGA = COLONNE * 14 + 1;
constexpr std::size_t MASSIMO_BLOK = 154 * (RIGHE + 1) + RIGHE + 2;

// Digits go straight into a buffer sized for the worst case: appending to a
// string piece by piece costs a good deal more than the digits themselves.
char* scrivi_numero(char* p, char* fine, std::int32_t valore)
{
    return std::to_chars(p, fine, valore).ptr;
}

// A decoded cell's a and b are bytes, and a blok is 1850 of them (its column
// and row numbers are small too): their texts, right-aligned in three
// characters, are looked up, not computed.
struct TreCifre {
    char testo[3];      // right-aligned: "  7", " 42", "255"
    char a_sinistra[3]; // left-aligned: "7  ", "42 ", "255"
    int cifre;          // how many of them are digits
};

constexpr std::array<TreCifre, 256> BYTE_IN_CIFRE = [] {
    std::array<TreCifre, 256> tabella{};
    for (int valore = 0; valore < 256; ++valore) {
        TreCifre& voce = tabella[static_cast<std::size_t>(valore)];
        voce.testo[0] = voce.testo[1] = ' ';
        int resto = valore, posto = 2;
        do {
            voce.testo[posto--] = static_cast<char>('0' + resto % 10);
            resto /= 10;
        } while (resto > 0);
        voce.cifre = 2 - posto;
        for (int i = 0; i < 3; ++i)
            voce.a_sinistra[i] = i < voce.cifre ? voce.testo[3 - voce.cifre + i] : ' ';
    }
    return tabella;
}();

// Three bytes always, one fixed-size copy: the blanks after a short number
// are overwritten by what follows it in the row.
char* scrivi_byte(char* p, std::int32_t valore)
{
    const TreCifre& voce = BYTE_IN_CIFRE[static_cast<std::size_t>(valore)];
    std::memcpy(p, voce.a_sinistra, 3);
    return p + voce.cifre;
}

// printf's "%3d" (or "%2d" for values below 100) of a byte.
char* scrivi_byte_allineato(char* p, std::int32_t valore, std::size_t larghezza)
{
    std::memcpy(p, BYTE_IN_CIFRE[static_cast<std::size_t>(valore)].testo + 3 - larghezza, larghezza);
    return p + larghezza;
}

void scrivi_tripletta(std::string_view testo, Schema& schema, int riga, int colonna)
{
    cella(schema, riga, colonna) = tripletta_in_intero(leggi_tripletta(testo));
}

}  // namespace

void comando_add(Editor& editor, const Argomenti& argomenti)
{
    Schema& schema = editor.mappa.schema;
    if (argomenti.terza.empty()) {
        scrivi_errore(MANCA_TRIPLETTA);
        return;
    }
    // N is a column here; the row test has already bounded it to 0..36.
    scrivi_tripletta(argomenti.terza, schema, argomenti.riga_corrente, argomenti.n);
}

void scrivi_gruppi(std::string_view testo, Schema& schema, int riga)
{
    for (int colonna = 0; colonna < COLONNE && !testo.empty(); ++colonna) {
        const std::size_t fine = testo.find('|');
        scrivi_tripletta(testo.substr(0, fine), schema, riga, colonna);
        testo.remove_prefix(fine == std::string_view::npos ? testo.size() : fine + 1);
    }
}

void comando_edit(Editor& editor, const Argomenti& argomenti)
{
    Schema& schema = editor.mappa.schema;
    char prompt[sizeof "edit@36> "] = "edit@";
    char* fine = std::to_chars(prompt + 5, prompt + sizeof prompt, argomenti.n).ptr;
    std::memcpy(fine, "> ", 3);
    // A script gets nothing to edit, so the row is formatted only for a person.
    std::string riga_mostrata;
    if (editor.ingresso.terminale) {
        riga_mostrata = testo_riga(schema, argomenti.n);
        riga_mostrata.pop_back();  // the line end
    }
    std::string testo;
    // At the end of the input nothing is edited; the command loop sees the
    // end and decides what it means.
    if (!leggi_riga(editor.ingresso, prompt, testo, riga_mostrata))
        return;
    // The edited text is not a command: it stays out of the history.
    scrivi_gruppi(testo, schema, argomenti.n);
}

void comando_null(Editor& editor, const Argomenti&)
{
    assegna_schema(editor.mappa.schema, Schema{});
}

void comando_fill(Editor& editor, const Argomenti& argomenti)
{
    Schema& schema = editor.mappa.schema;
    if (argomenti.terza.empty()) {
        scrivi_errore(MANCA_TRIPLETTA);
        return;
    }
    const std::int32_t valore = tripletta_in_intero(leggi_tripletta(argomenti.terza));
    for (int colonna = 0; colonna < COLONNE; ++colonna)
        cella(schema, argomenti.n, colonna) = valore;
}

void comando_copy(Editor& editor, const Argomenti& argomenti)
{
    Schema& schema = editor.mappa.schema;
    const int destinazione = leggi_riga(argomenti.terza);
    if (destinazione < 0) {
        scrivi_errore(RIGA_NON_CONSENTITA);
        return;
    }
    std::copy_n(&cella(schema, argomenti.n, 0), COLONNE, &cella(schema, destinazione, 0));
}

void comando_box(Editor& editor, const Argomenti& argomenti)
{
    Schema& schema = editor.mappa.schema;
    // Words come in order, so a triplet means every number before it is there.
    const std::string_view tripletta = argomenti.oltre[2];
    if (tripletta.empty()) {
        scrivi_errore(MANCA_TRIPLETTA);
        return;
    }
    const int riga2 = leggi_riga(argomenti.oltre[0]);
    if (riga2 < 0) {
        scrivi_errore(RIGA_NON_CONSENTITA);
        return;
    }
    const std::int32_t colonna1 = leggi_intero(argomenti.terza);
    const std::int32_t colonna2 = leggi_intero(argomenti.oltre[1]);
    if (std::min(colonna1, colonna2) < 0 || std::max(colonna1, colonna2) >= COLONNE) {
        scrivi_errore("colonna non consentita!\n");
        return;
    }
    const std::int32_t valore = tripletta_in_intero(leggi_tripletta(tripletta));
    const int sinistra = std::min(colonna1, colonna2);
    const int larghezza = std::max(colonna1, colonna2) - sinistra + 1;
    const int prima = std::min(argomenti.n, riga2);
    // The first row's stretch is filled cell by cell, the others copied from
    // it: a copy moves many cells at a time, a fill of int32s one.
    const std::int32_t* modello = &cella(schema, prima, sinistra);
    std::fill_n(&cella(schema, prima, sinistra), larghezza, valore);
    for (int riga = prima + 1; riga <= std::max(argomenti.n, riga2); ++riga)
        std::copy_n(modello, larghezza, &cella(schema, riga, sinistra));
}

void comando_undo(Editor& editor, const Argomenti&)
{
    if (!annulla(editor.storia, editor.mappa))
        scrivi_errore("niente da annullare\n");
}

void comando_redo(Editor& editor, const Argomenti&)
{
    if (!ripristina(editor.storia, editor.mappa))
        scrivi_errore("niente da ripristinare\n");
}

std::string testo_riga(const Schema& schema, int riga)
{
    char testo[MASSIMO_RIGA];
    char* p = testo;
    for (int colonna = 0; colonna < COLONNE; ++colonna) {
        const Tripletta t = intero_in_tripletta(cella(schema, riga, colonna));
        p = scrivi_byte(p, t.a);
        *p++ = ',';
        p = scrivi_byte(p, t.b);
        *p++ = ',';
        p = scrivi_numero(p, testo + sizeof testo, t.c);
        *p++ = '|';
    }
    *p++ = '\n';
    return std::string(testo, p);
}

void comando_show(Editor& editor, const Argomenti& argomenti)
{
    scrivi_errore(testo_riga(editor.mappa.schema, argomenti.n));
}

void comando_line(Editor&, const Argomenti&)
{
    // Only the current row moves, and the interpreter does that.
}

namespace {

// The table as one text, so it goes out in a single write.
std::string testo_blok(const Schema& schema)
{
    char testo[MASSIMO_BLOK];
    char* p = testo;
    for (int i = 0; i < 4; ++i)
        *p++ = ' ';
    for (int colonna = 0; colonna < COLONNE; ++colonna)
        p = scrivi_byte_allineato(p, colonna, 3);
    *p++ = '\n';
    for (int riga = 0; riga < RIGHE; ++riga) {
        *p++ = '\n';
        p = scrivi_byte_allineato(p, riga, 2);
        *p++ = ':';
        *p++ = ' ';
        for (int colonna = 0; colonna < COLONNE; ++colonna)
            p = scrivi_byte_allineato(p, intero_in_tripletta(cella(schema, riga, colonna)).a, 3);
    }
    *p++ = '\n';
    return std::string(testo, p);
}

}  // namespace

void comando_blok(Editor& editor, const Argomenti&)
{
    scrivi_errore(testo_blok(editor.mappa.schema));
}
