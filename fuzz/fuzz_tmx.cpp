// Arbitrary bytes as a Tiled map through the TMX reader. Whatever it accepts
// must survive the round trip: written back as TMX and read again, it gives
// the same level. A relative tileset source is looked for in a directory
// that does not exist; an absolute one is only ever read.
#include <cstdint>
#include <string_view>

#include "tmx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    const std::string_view testo(reinterpret_cast<const char*>(dati), quanti);
    const LetturaTmx lettura = leggi_tmx(testo, "/nonexistent-fuzz-tmx");
    if (!lettura.riuscita) {
        if (lettura.errore.empty())
            __builtin_trap();
        return 0;
    }
    const LetturaTmx di_nuovo = leggi_tmx(tmx_del_livello(lettura.schema), "/nonexistent-fuzz-tmx");
    if (!di_nuovo.riuscita || di_nuovo.schema.celle != lettura.schema.celle)
        __builtin_trap();
    return 0;
}
