// SPDX-License-Identifier: GPL-3.0-or-later
// The level as text: writing it, and reading it back with every check.
#include "livello/testo_livello.h"

#include <charconv>
#include <cstdint>

#include "livello/obiettivo.h"

namespace {

// Turns a level's grid and optional objective into lines of text, and parses such text back
// strictly. The writer emits a header, an objective line only when there is one, then one numbered
// line per grid row. The reader expects the same order and hands each grid row to leggi_riga,
// which splits it into words and has leggi_cella pack each triple into one 32-bit cell. The
// parsing helpers return a message for a fault and an empty string for success; the reader adds
// the line number and stops at the first fault.
bool blank(char c) { return c == ' ' || c == '\t'; }

// The next word of `riga` from `dove` on, blanks skipped; empty at the end.
std::string_view parola(std::string_view riga, std::size_t& dove)
{
    while (dove < riga.size() && blank(riga[dove]))
        ++dove;
    const std::size_t inizio = dove;
    while (dove < riga.size() && !blank(riga[dove]))
        ++dove;
    // At the end of the line this is an empty view, which is what stops the loop in leggi_riga.
    return riga.substr(inizio, dove - inizio);
}

// A number of decimal digits alone, at most `massimo`; false for anything
// else (no sign, no blank, nothing empty).
bool numero(std::string_view testo, std::uint32_t massimo, std::uint32_t& valore)
{
    // Nine digits cannot overflow 32 bits: 999999999 is below 4294967295. Leading zeros count too,
    // so a ten-digit 0000000001 is refused.
    if (testo.empty() || testo.size() > 9)
        return false;
    const auto esito = std::from_chars(testo.data(), testo.data() + testo.size(), valore);
    // `valore` may already be written when this is false, so callers use it only after a true.
    return esito.ec == std::errc() && esito.ptr == testo.data() + testo.size() && valore <= massimo &&
           testo.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string tra_virgolette(std::string_view testo)
{
    // A cell's word is shown whole unless it is long: the message stays a line.
    std::string citato(1, '"');
    citato.append(testo.substr(0, 40));
    citato.append(testo.size() > 40 ? "...\"" : "\"");
    return citato;
}

// One cell's word as a packed cell; empty on success, else what is wrong.
std::string leggi_cella(std::string_view parola_cella, std::int32_t& cella)
{
    static constexpr const char* NOMI[3] = {"a", "b", "c"};
    static constexpr std::uint32_t MASSIMI[3] = {255, 255, 65535};
    std::uint32_t valori[3] = {};
    std::size_t inizio = 0;
    for (int k = 0; k < 3; ++k) {
        // The first two parts end at a comma, the third at the end of the word. "1,2" fails at k =
        // 1, where no comma is found, and "1,2,3,4" at k = 2, where one is left over.
        const std::size_t virgola = k < 2 ? parola_cella.find(',', inizio) : parola_cella.size();
        if (virgola == std::string_view::npos || (k == 2 && parola_cella.find(',', inizio) != std::string_view::npos))
            return tra_virgolette(parola_cella) + " non è una tripletta a,b,c";
        const std::string_view pezzo = parola_cella.substr(inizio, virgola - inizio);
        // The bound, 16777215, is wider than any part's own limit: 300 for a passes here and is
        // refused below by its value. Digits that fail here are too many or too large to have a
        // usable value, so the message quotes the text itself, cut to 12 characters.
        if (!numero(pezzo, UINT32_MAX >> 8, valori[k])) {
            if (pezzo.empty() || pezzo.find_first_not_of("0123456789") != std::string_view::npos)
                return tra_virgolette(parola_cella) + " non è una tripletta a,b,c";
            return std::string(NOMI[k]) + " " + std::string(pezzo.substr(0, 12)) + " oltre " +
                   std::to_string(MASSIMI[k]);
        }
        if (valori[k] > MASSIMI[k])
            return std::string(NOMI[k]) + " " + std::to_string(valori[k]) + " oltre " + std::to_string(MASSIMI[k]);
        inizio = virgola + 1;
    }
    // Reached only when all three parts are in range, so a refused word leaves the cell as it was.
    // 17,200,4660 gives 17 + 200 * 256 + 4660 * 65536 = 305448977. From c = 32768 up the top bit
    // is set and the cell is negative.
    cella = static_cast<std::int32_t>(valori[0] | (valori[1] << 8) | (valori[2] << 16));
    return {};
}

// Row `attesa`'s line into the grid; empty on success, else what is wrong.
std::string leggi_riga(std::string_view riga, int attesa, Schema& schema)
{
    std::size_t dove = 0;
    const std::string_view numero_riga = parola(riga, dove);
    if (numero_riga.empty())
        return "riga vuota: attesa la riga " + std::to_string(attesa);
    std::uint32_t letto = 0;
    // A lone ":" leaves no digits and fails in numero. Leading zeros are accepted, so "7:" and
    // "07:" both name row 7.
    if (numero_riga.back() != ':' || !numero(numero_riga.substr(0, numero_riga.size() - 1), 999, letto))
        return "attesa la riga " + std::to_string(attesa) + ", che comincia con il suo numero e i due punti";
    if (letto != static_cast<std::uint32_t>(attesa))
        return "attesa la riga " + std::to_string(attesa) + ", trovata la " + std::to_string(letto);
    int colonna = 0;
    for (std::string_view parola_cella = parola(riga, dove); !parola_cella.empty();
         parola_cella = parola(riga, dove), ++colonna) {
        // Tested before the cell is looked up, so a surplus word never indexes past the row's end.
        if (colonna == COLONNE)
            return "la riga " + std::to_string(attesa) + " ha più di " + std::to_string(COLONNE) + " celle";
        const std::string difetto = leggi_cella(parola_cella, cella(schema, attesa, colonna));
        if (!difetto.empty())
            return "colonna " + std::to_string(colonna) + ": " + difetto;
    }
    if (colonna < COLONNE)
        return "la riga " + std::to_string(attesa) + " ha " + std::to_string(colonna) + " celle, ne servono " +
               std::to_string(COLONNE);
    return {};
}

// The objective's line after its prefix; empty on success.
std::string leggi_obiettivo(std::string_view testo, std::string& obiettivo)
{
    if (testo.empty())
        return "obiettivo vuoto: un livello senza obiettivo non ha questa riga";
    const VerificaObiettivo verifica = verifica_obiettivo(testo);
    // The checker's byte counts from the objective's start; the prefix length and 1 make it a
    // position in the line counted from 1. With an 11-byte prefix, byte 0 is reported as 12.
    if (verifica.difetto != DifettoObiettivo::nessuno)
        return std::string("obiettivo non accettato: ") + descrivi(verifica.difetto) +
               (verifica.difetto == DifettoObiettivo::troppo_lungo
                    ? ""
                    : " al byte " + std::to_string(PREFISSO_OBIETTIVO.size() + verifica.byte + 1) + " della riga");
    obiettivo = std::string(testo);
    return {};
}

// Starts from a new result, so rows and objective read before the fault are not handed out with
// it.
LetturaTesto errore(std::size_t riga, std::string messaggio)
{
    LetturaTesto lettura;
    lettura.riga = riga;
    lettura.errore = std::move(messaggio);
    return lettura;
}

}  // namespace

// The objective is written as given: for the text to read back, it must be one that
// leggi_obiettivo accepts.
std::string testo_del_livello(const Schema& schema, std::string_view obiettivo)
{
    // Written into room for the longest rows, then cut to what was written:
    // git asks for this text once for each version it shows.
    constexpr std::size_t RIGA_MASSIMA = 3 + COLONNE * (1 + 3 + 1 + 3 + 1 + 5) + 1;
    std::string testo;
    testo.reserve(INTESTAZIONE_TESTO.size() + PREFISSO_OBIETTIVO.size() + obiettivo.size() + 2 + RIGHE * RIGA_MASSIMA);
    testo += INTESTAZIONE_TESTO;
    testo += '\n';
    if (!obiettivo.empty()) {
        testo += PREFISSO_OBIETTIVO;
        testo += obiettivo;
        testo += '\n';
    }
    std::size_t scritti = testo.size();
    // The pointers below are taken after this resize, since resizing may move the buffer. The room
    // covers the widest row, so the to_chars calls cannot run out and their error codes are not
    // looked at.
    testo.resize(scritti + RIGHE * RIGA_MASSIMA);
    char* dove = testo.data() + scritti;
    char* const fine = testo.data() + testo.size();
    // The row number takes exactly two digits, 7 as "07", which needs RIGHE to be at most 100.
    for (int riga = 0; riga < RIGHE; ++riga) {
        *dove++ = static_cast<char>('0' + riga / 10);
        *dove++ = static_cast<char>('0' + riga % 10);
        *dove++ = ':';
        for (int colonna = 0; colonna < COLONNE; ++colonna) {
            // Unsigned, so that the shifts bring in zeros: a negative cell still gives a c between
            // 32768 and 65535.
            const auto n = static_cast<std::uint32_t>(cella(schema, riga, colonna));
            *dove++ = ' ';
            dove = std::to_chars(dove, fine, n & 0xFFu).ptr;
            *dove++ = ',';
            dove = std::to_chars(dove, fine, (n >> 8) & 0xFFu).ptr;
            *dove++ = ',';
            dove = std::to_chars(dove, fine, n >> 16).ptr;
        }
        *dove++ = '\n';
    }
    scritti = static_cast<std::size_t>(dove - testo.data());
    testo.resize(scritti);
    return testo;
}

LetturaTesto leggi_testo_livello(std::string_view testo)
{
    LetturaTesto lettura;
    std::size_t inizio = 0, numero_riga = 0;
    int attesa = 0;  // the next grid row
    while (inizio < testo.size()) {
        // The last line may lack its newline. When it has one, `inizio` reaches the size and the
        // loop ends without counting an empty line.
        std::size_t fine = testo.find('\n', inizio);
        if (fine == std::string_view::npos)
            fine = testo.size();
        const std::string_view riga = testo.substr(inizio, fine - inizio);
        inizio = fine + 1;
        ++numero_riga;
        if (numero_riga == 1) {
            if (riga != INTESTAZIONE_TESTO)
                return errore(1, "non è un livello in testo: la prima riga non è \"" +
                                     std::string(INTESTAZIONE_TESTO) + "\"");
            continue;
        }
        // Matched without the space first, so that a missing space gets its own message instead of
        // being taken for a bad row.
        if (riga.starts_with("obiettivo:")) {
            if (numero_riga != 2)
                return errore(numero_riga, "l'obiettivo va sulla seconda riga, prima della griglia");
            if (!riga.starts_with(PREFISSO_OBIETTIVO))
                return errore(numero_riga, "dopo \"obiettivo:\" serve uno spazio");
            const std::string difetto = leggi_obiettivo(riga.substr(PREFISSO_OBIETTIVO.size()), lettura.obiettivo);
            if (!difetto.empty())
                return errore(numero_riga, difetto);
            continue;
        }
        // Keeps the row index inside the grid; even a blank line after the last row is refused.
        if (attesa == RIGHE)
            return errore(numero_riga, "dopo la riga " + std::to_string(RIGHE - 1) + " il livello è finito");
        const std::string difetto = leggi_riga(riga, attesa, lettura.schema);
        if (!difetto.empty())
            return errore(numero_riga, difetto);
        ++attesa;
    }
    if (numero_riga == 0)
        return errore(1, "file vuoto: non è un livello in testo");
    if (attesa < RIGHE)
        return errore(numero_riga + 1, "il testo finisce prima della riga " + std::to_string(attesa));
    lettura.riuscita = true;
    return lettura;
}
