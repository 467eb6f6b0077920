// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text through the word splitter and the number and triplet
// readers, each compared with the C library it mirrors: strtok for the
// splitting, strtol clamped to 32 bits for the numbers.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "livello/schema.h"
#include "testo.h"

namespace {

std::int32_t come_atoi_limitato(const char* testo)
{
    const long valore = std::strtol(testo, nullptr, 10);
    if (valore > INT32_MAX)
        return INT32_MAX;
    if (valore < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(valore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    // Command lines and arguments are C strings: they end at the first NUL.
    std::string testo(reinterpret_cast<const char*>(dati), quanti);
    testo.resize(std::strlen(testo.c_str()));

    if (leggi_intero(testo) != come_atoi_limitato(testo.c_str()))
        __builtin_trap();

    std::string copia = testo;
    const Parole parole = dividi_parole(testo);
    char* parola = std::strtok(copia.data(), " ");
    for (int i = 0; i < PAROLE_MASSIME; ++i, parola = std::strtok(nullptr, " ")) {
        if ((parola != nullptr) != (i < parole.quante))
            __builtin_trap();
        if (parola != nullptr && parole.parola[static_cast<std::size_t>(i)] != parola)
            __builtin_trap();
    }

    copia = testo;
    const Valori valori = leggi_valori(testo);
    int quanti_attesi = 0;
    for (char* campo = std::strtok(copia.data(), ","); campo != nullptr && quanti_attesi < 3;
         campo = std::strtok(nullptr, ",")) {
        if (valori.valore[static_cast<std::size_t>(quanti_attesi++)] != come_atoi_limitato(campo))
            __builtin_trap();
    }
    if (valori.quanti != quanti_attesi)
        __builtin_trap();
    const Tripletta t = leggi_tripletta(testo);
    for (int i = quanti_attesi; i < 3; ++i) {
        if ((i == 0 ? t.a : i == 1 ? t.b : t.c) != 0)
            __builtin_trap();
    }
    return 0;
}
