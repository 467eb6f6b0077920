// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a Tiled map through the TMX reader. Whatever it accepts
// must survive the round trip: written back as TMX and read again, it gives
// the same level and the same objective, which is one a level file keeps
// (its file splits back into the same grid and objective). Every file a tileset names is missing (the level
// library's open fails), so no input reaches the file system, absolute
// sources included.
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "livello/obiettivo.h"
#include "livello/sistema.h"
#include "tmx.h"

namespace {

int nessun_file(const char*, int, mode_t)
{
    errno = ENOENT;
    return -1;
}

const OperazioniFile* senza_file()
{
    static OperazioniFile operazioni = [] {
        OperazioniFile o = operazioni_di_sistema();
        o.apri = nessun_file;
        return o;
    }();
    return &operazioni;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    usa_operazioni(senza_file());
    const std::string_view testo(reinterpret_cast<const char*>(dati), quanti);
    const LetturaTmx lettura = leggi_tmx(testo, "/nonexistent-fuzz-tmx");
    if (!lettura.riuscita) {
        if (lettura.errore.empty())
            __builtin_trap();
        return 0;
    }
    if (verifica_obiettivo(lettura.obiettivo).difetto != DifettoObiettivo::nessuno ||
        fuori_da_xml(lettura.obiettivo) != std::string_view::npos)
        __builtin_trap();
    const LetturaTmx di_nuovo = leggi_tmx(tmx_del_livello(lettura.schema, {}, lettura.obiettivo), "/nonexistent-fuzz-tmx");
    if (!di_nuovo.riuscita || di_nuovo.schema.celle != lettura.schema.celle || di_nuovo.obiettivo != lettura.obiettivo)
        __builtin_trap();
    const std::string file = byte_del_livello(lettura.schema, lettura.obiettivo);
    const LivelloDiviso diviso = dividi_livello(file);
    if (!diviso.sembra_livello || diviso.obiettivo != lettura.obiettivo ||
        diviso.griglia != std::string_view(file).substr(0, DIMENSIONE_IMMAGINE))
        __builtin_trap();
    return 0;
}
