// SPDX-License-Identifier: GPL-3.0-or-later
// The cell-by-cell merge and the lines that name its conflicts.
#include "unione.h"

namespace {

// The value of one thing of the level (a cell, the objective) after the
// merge; `conflitto` set when the sides changed it apart.
template <typename T>
const T& scegli(const T& base, const T& nostra, const T& loro, Parte parte, bool& conflitto)
{
    // The result is a reference to one of the arguments, so they must outlive its use; unisci
    // copies it at once by assignment.
    conflitto = false;
    // Covers an untouched value, the same change on both sides and a change by ours alone. With
    // base 5, nostra 7, loro 5 the second test holds and 7 is returned.
    if (nostra == loro || loro == base)
        return nostra;
    // Here loro is known to differ from both base and nostra, so if ours is still the base, the
    // change is theirs alone. Past this test all three values differ.
    if (nostra == base)
        return loro;
    conflitto = true;
    return parte == Parte::NOSTRA ? nostra : loro;
}

std::string tripletta(std::int32_t cella)
{
    const Tripletta t = intero_in_tripletta(cella);
    return std::to_string(t.a) + "," + std::to_string(t.b) + "," + std::to_string(t.c);
}

std::string obiettivo_citato(const std::string& obiettivo)
{
    // The quotes keep an objective whose text is nessuno apart from a missing one, which prints
    // the bare word.
    return obiettivo.empty() ? std::string("nessuno") : "\"" + obiettivo + "\"";
}

}  // namespace

Unione unisci(const Versione& base, const Versione& nostra, const Versione& loro, Parte parte)
{
    Unione unione;
    for (std::size_t i = 0; i < CELLE; ++i) {
        bool conflitto = false;
        unione.risultato.schema.celle[i] =
            scegli(base.schema.celle[i], nostra.schema.celle[i], loro.schema.celle[i], parte, conflitto);
        if (conflitto) {
            Conflitto c;
            // Cells are stored row by row, so the quotient by COLONNE is the row and the remainder
            // the column, both counted from 0: index COLONNE is row 1, column 0.
            c.riga = static_cast<int>(i / COLONNE);
            c.colonna = static_cast<int>(i % COLONNE);
            c.base = base.schema.celle[i];
            c.nostra = nostra.schema.celle[i];
            c.loro = loro.schema.celle[i];
            unione.conflitti.push_back(c);
        }
    }
    bool conflitto = false;
    unione.risultato.obiettivo = scegli(base.obiettivo, nostra.obiettivo, loro.obiettivo, parte, conflitto);
    if (conflitto) {
        Conflitto c;
        c.obiettivo = true;
        c.obiettivo_base = base.obiettivo;
        c.obiettivo_nostro = nostra.obiettivo;
        c.obiettivo_loro = loro.obiettivo;
        unione.conflitti.push_back(c);
    }
    return unione;
}

std::string riga_conflitto(const std::string& nome, const Conflitto& c)
{
    // The flag must be tested first: an objective's conflict leaves riga, colonna and the three
    // cell values at 0, which would otherwise print as a conflict in the first cell.
    if (c.obiettivo)
        return "unisci_livello: " + nome + ": conflitto sull'obiettivo: base " + obiettivo_citato(c.obiettivo_base) +
               ", nostro " + obiettivo_citato(c.obiettivo_nostro) + ", loro " + obiettivo_citato(c.obiettivo_loro) +
               "\n";
    return "unisci_livello: " + nome + ": conflitto alla riga " + std::to_string(c.riga) + ", colonna " +
           std::to_string(c.colonna) + ": base " + tripletta(c.base) + ", nostra " + tripletta(c.nostra) + ", loro " +
           tripletta(c.loro) + "\n";
}

std::string riga_conteggio(const std::string& nome, std::size_t quanti, Parte parte, bool deciso)
{
    // quanti counts the objective's conflict along with the cells'. One conflict gives "1
    // conflitto" and "risolto", any other count the plural of both.
    const std::string conteggio = std::to_string(quanti) + (quanti == 1 ? " conflitto" : " conflitti");
    const char* lato = parte == Parte::NOSTRA ? "la nostra parte" : "la loro parte";
    if (deciso)
        return "unisci_livello: " + nome + ": " + conteggio + ", " + (quanti == 1 ? "risolto" : "risolti") +
               " con " + lato + "\n";
    return "unisci_livello: " + nome + ": " + conteggio + ", nel file " + lato + "\n";
}
