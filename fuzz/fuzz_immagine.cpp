// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a level file laid over a grid: exactly the leading
// bytes change, the image reads back the same, and every cell survives
// decoding and encoding.
#include <cstdint>
#include <cstring>

#include "livello/schema.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    Schema schema{};
    for (std::size_t i = 0; i < CELLE; ++i)
        schema.celle[i] = static_cast<std::int32_t>(0x9E3779B9u * static_cast<std::uint32_t>(i + 1));
    const Immagine prima = immagine_schema(schema);

    sovrapponi_immagine(schema, {dati, quanti});
    const Immagine dopo = immagine_schema(schema);
    const std::size_t coperti = quanti < DIMENSIONE_IMMAGINE ? quanti : DIMENSIONE_IMMAGINE;
    if (std::memcmp(dopo.data(), dati, coperti) != 0)
        __builtin_trap();
    if (std::memcmp(dopo.data() + coperti, prima.data() + coperti, DIMENSIONE_IMMAGINE - coperti) != 0)
        __builtin_trap();
    for (std::int32_t c : schema.celle) {
        if (tripletta_in_intero(intero_in_tripletta(c)) != c)
            __builtin_trap();
    }
    return 0;
}
