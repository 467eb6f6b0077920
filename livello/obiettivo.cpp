// SPDX-License-Identifier: GPL-3.0-or-later
// The objective after the grid: checking it, and the file's two parts.
#include "livello/obiettivo.h"

namespace {

// The length of the UTF-8 sequence that starts at `i`, 0 when none does:
// no overlong form, no surrogate, nothing past U+10FFFF (RFC 3629).
std::size_t sequenza_utf8(std::string_view testo, std::size_t i)
{
    // Unsigned, because where char is signed a byte from 0x80 on would be negative and pass for
    // ASCII in the test below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(testo[k]); };
    const unsigned char primo = byte(i);
    if (primo < 0x80)
        return 1;
    std::size_t lunghezza;
    unsigned char minimo = 0x80, massimo = 0xBF;  // the second byte's bounds
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and 0x80 to 0xBF only continue a
    // sequence, so these fall through to 0.
    if (primo >= 0xC2 && primo <= 0xDF)
        lunghezza = 2;
    else if (primo >= 0xE0 && primo <= 0xEF) {
        lunghezza = 3;
        // The second byte alone settles the range: E0 80 would be overlong, while ED A0 80 would
        // be U+D800, a surrogate.
        if (primo == 0xE0)
            minimo = 0xA0;
        else if (primo == 0xED)
            massimo = 0x9F;
    } else if (primo >= 0xF0 && primo <= 0xF4) {
        lunghezza = 4;
        if (primo == 0xF0)
            minimo = 0x90;
        else if (primo == 0xF4)
            massimo = 0x8F;
    } else
        return 0;
    // Must come before any look at the following bytes, which a text cut in mid-sequence does not
    // have.
    if (testo.size() - i < lunghezza)
        return 0;
    if (byte(i + 1) < minimo || byte(i + 1) > massimo)
        return 0;
    for (std::size_t k = 2; k < lunghezza; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return lunghezza;
}

}  // namespace

// One pass from the left, so the fault reported is the first, with its offset from the start of
// `testo`. An empty text has none.
VerificaObiettivo verifica_obiettivo(std::string_view testo)
{
    // The limit counts bytes, not characters: an accented letter may use two.
    if (testo.size() > OBIETTIVO_MASSIMO)
        return {DifettoObiettivo::troppo_lungo, OBIETTIVO_MASSIMO};
    for (std::size_t i = 0; i < testo.size();) {
        // NUL and line ends are valid UTF-8, so they are refused here, before sequenza_utf8 would
        // let them by.
        if (testo[i] == '\0')
            return {DifettoObiettivo::nul, i};
        if (testo[i] == '\n' || testo[i] == '\r')
            return {DifettoObiettivo::a_capo, i};
        const std::size_t passo = sequenza_utf8(testo, i);
        if (passo == 0)
            return {DifettoObiettivo::non_utf8, i};
        i += passo;
    }
    return {DifettoObiettivo::nessuno, testo.size()};
}

const char* descrivi(DifettoObiettivo difetto)
{
    switch (difetto) {
    case DifettoObiettivo::nessuno: return "nessun difetto";
    case DifettoObiettivo::troppo_lungo: return "più di 1000 byte";
    case DifettoObiettivo::nul: return "un byte NUL";
    case DifettoObiettivo::a_capo: return "un a capo";
    case DifettoObiettivo::non_utf8: return "testo non UTF-8";
    }
    return "?";
}

// The grid is given in every case. The objective is filled in only when it passes its check, and
// stays empty on any fault.
LivelloDiviso dividi_livello(std::string_view byte, bool altro_dopo)
{
    LivelloDiviso diviso{byte.substr(0, DIMENSIONE_IMMAGINE), {}, true, {DifettoObiettivo::nessuno, 0}};
    if (altro_dopo) {
        diviso.sembra_livello = false;
        diviso.difetto = {DifettoObiettivo::troppo_lungo, DIMENSIONE_FILE_MASSIMA};
        return diviso;
    }
    // A short file still passes for a level; only `intero` tells whether the grid was all there.
    if (byte.size() <= DIMENSIONE_IMMAGINE) {
        diviso.intero = byte.size() == DIMENSIONE_IMMAGINE;
        return diviso;
    }
    VerificaObiettivo verifica = verifica_obiettivo(byte.substr(DIMENSIONE_IMMAGINE));
    // From an offset in the objective to one in the file: with 1850 cells of 4 bytes, a fault at
    // byte 5 is reported at 7405.
    verifica.byte += DIMENSIONE_IMMAGINE;
    if (verifica.difetto != DifettoObiettivo::nessuno) {
        diviso.sembra_livello = false;
        diviso.difetto = verifica;
        return diviso;
    }
    diviso.obiettivo = std::string(byte.substr(DIMENSIONE_IMMAGINE));
    diviso.intero = true;
    return diviso;
}

std::string perche_non_livello(const VerificaObiettivo& difetto)
{
    // Here the size named is the whole file's limit, not the objective's own that descrivi words.
    if (difetto.difetto == DifettoObiettivo::troppo_lungo)
        return "pi\xC3\xB9 di " + std::to_string(DIMENSIONE_FILE_MASSIMA) + " byte";
    return std::string("dopo la griglia ") + descrivi(difetto.difetto) + " al byte " + std::to_string(difetto.byte);
}

// The inverse of dividi_livello: the objective follows the grid with no length or terminator, its
// end being the end of the file.
std::string byte_del_livello(const Schema& schema, std::string_view obiettivo)
{
    const Immagine immagine = immagine_schema(schema);
    std::string byte(reinterpret_cast<const char*>(immagine.data()), immagine.size());
    byte += obiettivo;
    return byte;
}
