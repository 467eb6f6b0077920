// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a level's text, and as a level file turned into text.
// The first byte chooses: the bytes as a text; as a level file, whose text
// must give its bytes back; or the text of a level built from the bytes
// with one byte of it replaced at a place the input chooses. Whatever the
// reader accepts is a level it writes back as the same grid and objective;
// whatever it refuses names a line of the text; and a text the writer made,
// changed in one byte, is either refused or the writer's own text of what
// was read, but for a blank or a leading 0 the reader lets through.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "livello/obiettivo.h"
#include "livello/testo_livello.h"

namespace {

LetturaTesto controlla_testo(const std::string& testo)
{
    const LetturaTesto letto = leggi_testo_livello(testo);
    if (!letto.riuscita) {
        const auto righe = static_cast<std::size_t>(std::count(testo.begin(), testo.end(), '\n'));
        if (letto.errore.empty() || letto.riga == 0 || letto.riga > righe + 2)
            __builtin_trap();
        return letto;
    }
    if (verifica_obiettivo(letto.obiettivo).difetto != DifettoObiettivo::nessuno)
        __builtin_trap();
    const LetturaTesto di_nuovo = leggi_testo_livello(testo_del_livello(letto.schema, letto.obiettivo));
    if (!di_nuovo.riuscita || di_nuovo.schema.celle != letto.schema.celle || di_nuovo.obiettivo != letto.obiettivo)
        __builtin_trap();
    return letto;
}

// A level file's bytes through its text and back: the same bytes, the grid
// padded with 0 to its 7400.
void controlla_livello(const std::string& byte)
{
    const LivelloDiviso diviso = dividi_livello(byte);
    if (!diviso.sembra_livello)
        return;
    Schema schema{};
    sovrapponi_immagine(schema, std::span(reinterpret_cast<const unsigned char*>(diviso.griglia.data()),
                                          diviso.griglia.size()));
    const LetturaTesto letto = leggi_testo_livello(testo_del_livello(schema, diviso.obiettivo));
    if (!letto.riuscita || byte_del_livello(letto.schema, letto.obiettivo) != byte_del_livello(schema, diviso.obiettivo))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    if (quanti == 0)
        return 0;
    const std::string resto(reinterpret_cast<const char*>(dati) + 1, quanti - 1);
    switch (dati[0] % 3) {
    case 0: controlla_testo(resto); break;
    case 1: controlla_livello(resto); break;
    default: {
        if (resto.size() < 3)
            return 0;
        // Two bytes place the change, one is the new byte, the rest the level.
        const std::string livello = resto.substr(3);  // the split points into it
        const LivelloDiviso diviso = dividi_livello(livello);
        Schema schema{};
        sovrapponi_immagine(schema, std::span(reinterpret_cast<const unsigned char*>(diviso.griglia.data()),
                                              diviso.griglia.size()));
        std::string testo = testo_del_livello(schema, diviso.sembra_livello ? diviso.obiettivo : "");
        const std::size_t dove = (static_cast<std::size_t>(static_cast<unsigned char>(resto[0])) << 8 |
                                  static_cast<unsigned char>(resto[1])) % testo.size();
        testo[dove] = resto[2];
        const LetturaTesto letto = controlla_testo(testo);
        // A text read back is written the same, but for what the reader
        // forgives: blanks, a leading zero, and a last line without its line
        // end (the changed byte was that line end).
        if (letto.riuscita && testo_del_livello(letto.schema, letto.obiettivo) != testo && resto[2] != ' ' &&
            resto[2] != '\t' && resto[2] != '0' && dove + 1 != testo.size())
            __builtin_trap();
        break;
    }
    }
    return 0;
}
