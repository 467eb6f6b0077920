// SPDX-License-Identifier: GPL-3.0-or-later
// Word splitting and number reading shared by the commands and the options.
#include "testo.h"

#include <limits>

namespace {

bool spazio_bianco(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// strtok on a single separator, without touching the text: returns the next
// field from `resto` and moves `resto` past it.
std::string_view prossimo_campo(std::string_view& resto, char separatore)
{
    const auto inizio = resto.find_first_not_of(separatore);
    if (inizio == std::string_view::npos) {
        resto = {};
        return {};
    }
    resto.remove_prefix(inizio);
    const auto fine = resto.find(separatore);
    const std::string_view campo = resto.substr(0, fine);
    resto.remove_prefix(fine == std::string_view::npos ? resto.size() : fine);
    return campo;
}

}  // namespace

std::int32_t leggi_intero(std::string_view testo)
{
    std::size_t i = 0;
    while (i < testo.size() && spazio_bianco(testo[i]))
        ++i;
    bool negativo = false;
    if (i < testo.size() && (testo[i] == '+' || testo[i] == '-'))
        negativo = testo[i++] == '-';

    // Accumulate the magnitude and stop growing once past the range, so any
    // number of digits is safe.
    constexpr std::int64_t limite = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t valore = 0;
    for (; i < testo.size() && testo[i] >= '0' && testo[i] <= '9'; ++i) {
        if (valore <= limite)
            valore = valore * 10 + (testo[i] - '0');
    }
    if (negativo)
        valore = -valore;
    if (valore > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (valore < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(valore);
}

Parole dividi_parole(std::string_view riga)
{
    Parole parole{};
    while (parole.quante < PAROLE_MASSIME) {
        const std::string_view parola = prossimo_campo(riga, ' ');
        if (parola.empty())
            break;
        parole.parola[static_cast<std::size_t>(parole.quante++)] = parola;
    }
    return parole;
}

int leggi_riga(std::string_view parola)
{
    const std::int32_t riga = leggi_intero(parola);
    return !parola.empty() && riga >= 0 && riga < RIGHE ? riga : -1;
}

bool e_commento(std::string_view riga)
{
    const std::size_t primo = riga.find_first_not_of(' ');
    return primo != std::string_view::npos && riga[primo] == '#';
}

Valori leggi_valori(std::string_view testo)
{
    Valori valori{};
    while (valori.quanti < 3) {
        const std::string_view campo = prossimo_campo(testo, ',');
        if (campo.empty())
            break;
        valori.valore[static_cast<std::size_t>(valori.quanti++)] = leggi_intero(campo);
    }
    return valori;
}

Tripletta leggi_tripletta(std::string_view testo)
{
    const Valori v = leggi_valori(testo);  // unread components stay 0
    return Tripletta{v.valore[0], v.valore[1], v.valore[2]};
}
