// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's bytes: its header and records written, and read back as far
// as they are whole.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <zlib.h>

#include "livello/giornale.h"
#include "livello/obiettivo.h"
#include "livello/percorso.h"
#include "livello/tratti.h"

namespace {

constexpr unsigned char MARCA = 0xD7;
constexpr std::size_t TESTA_INTESTAZIONE = MAGIA_GIORNALE.size() + 4 + 8 + 4;
constexpr std::size_t TESTA_VOCE = 1 + 1 + 4 + 4;
constexpr std::size_t CODA = 4;  // the crc32
constexpr std::size_t VOCE_MINIMA = TESTA_VOCE + CODA;
// A change of every cell, each its own run: the largest a record can be.
constexpr std::size_t CARICO_MASSIMO = 2 + CELLE * (4 + 4) + OBIETTIVO_MASSIMO;  // a level record at its widest
// In a run's count: its cells all take the one value that follows.
constexpr std::size_t RIPETUTO = 0x8000;

// ---- Writing ----

void metti(std::string& s, std::uint64_t valore, int byte)
{
    for (int i = 0; i < byte; ++i)
        s.push_back(static_cast<char>((valore >> (8 * i)) & 0xff));
}

std::uint32_t crc(const unsigned char* dati, std::size_t quanti)
{
    return static_cast<std::uint32_t>(::crc32(0, dati, static_cast<uInt>(quanti)));
}

void chiudi_con_crc(std::string& s, std::size_t da)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + da;
    metti(s, crc(p, s.size() - da), 4);
}

// Writes VALORE's low BYTE bytes at P, least significant first; past them.
char* scrivi_a(char* p, std::uint64_t valore, int byte)
{
    for (int i = 0; i < byte; ++i)
        *p++ = static_cast<char>((valore >> (8 * i)) & 0xff);
    return p;
}

// A record of CARICO bytes whose payload the caller then writes at the
// pointer returned; `sigilla` adds its check once it is whole.
char* apri_voce(std::string& s, TipoVoce tipo, std::uint32_t numero, std::size_t carico)
{
    s.resize(VOCE_MINIMA + carico);
    char* p = s.data();
    *p++ = static_cast<char>(MARCA);
    *p++ = static_cast<char>(tipo);
    p = scrivi_a(p, numero, 4);
    return scrivi_a(p, carico, 4);
}

void sigilla(std::string& s)
{
    const std::size_t corpo = s.size() - CODA;
    scrivi_a(s.data() + corpo, crc(reinterpret_cast<const unsigned char*>(s.data()), corpo), 4);
}

// ---- Reading ----

// What the level file could hold after its grid, and nothing else.
bool e_obiettivo(std::span<const unsigned char> byte)
{
    const std::string_view testo(reinterpret_cast<const char*>(byte.data()), byte.size());
    return verifica_obiettivo(testo).difetto == DifettoObiettivo::nessuno;
}

std::uint64_t prendi(std::span<const unsigned char> b, std::size_t da, int byte)
{
    std::uint64_t valore = 0;
    for (int i = byte - 1; i >= 0; --i)
        valore = (valore << 8) | b[da + static_cast<std::size_t>(i)];
    return valore;
}

bool crc_giusto(std::span<const unsigned char> b, std::size_t da, std::size_t quanti)
{
    return crc(b.data() + da, quanti) == prendi(b, da + quanti, 4);
}

// Where a payload's runs end when they are runs inside the grid, else 0.
std::size_t fine_delle_celle(std::span<const unsigned char> carico)
{
    if (carico.size() < 2)
        return 0;
    const std::size_t tratti = prendi(carico, 0, 2);
    std::size_t pos = 2;
    for (std::size_t t = 0; t < tratti; ++t) {
        if (carico.size() - pos < 4)
            return 0;
        const std::size_t inizio = prendi(carico, pos, 2), conto = prendi(carico, pos + 2, 2);
        const std::size_t quante = conto & ~RIPETUTO, valori = conto & RIPETUTO ? 1 : quante;
        pos += 4;
        if (quante == 0 || inizio + quante > CELLE || (carico.size() - pos) / 4 < valori)
            return 0;
        pos += 4 * valori;
    }
    return pos;
}

// A record's payload as its type wants it: runs inside the grid and nothing
// more, an objective, or runs and then an objective.
bool carico_ben_fatto(TipoVoce tipo, std::span<const unsigned char> carico)
{
    if (tipo == TipoVoce::OBIETTIVO)
        return e_obiettivo(carico);
    const std::size_t celle = fine_delle_celle(carico);
    if (tipo == TipoVoce::LIVELLO)
        return celle != 0 && e_obiettivo(carico.subspan(celle));
    return celle != 0 && celle == carico.size();
}

struct Voce {
    std::size_t lunghezza = 0;  // 0: no whole record here
    TipoVoce tipo{};
    std::uint32_t numero = 0;
    std::span<const unsigned char> carico;
};

Voce voce_a(std::span<const unsigned char> b, std::size_t pos)
{
    if (b.size() - pos < VOCE_MINIMA || b[pos] != MARCA)
        return {};
    const auto tipo = static_cast<TipoVoce>(b[pos + 1]);
    const std::size_t carico = prendi(b, pos + 6, 4);
    if (tipo < TipoVoce::MODIFICA || tipo > TipoVoce::LIVELLO || carico > CARICO_MASSIMO ||
        b.size() - pos - VOCE_MINIMA < carico || !crc_giusto(b, pos, TESTA_VOCE + carico))
        return {};
    Voce v{VOCE_MINIMA + carico, tipo, static_cast<std::uint32_t>(prendi(b, pos + 2, 4)),
           b.subspan(pos + TESTA_VOCE, carico)};
    return carico_ben_fatto(tipo, v.carico) ? v : Voce{};
}

void applica(const Voce& v, Ripresa& r)
{
    if (v.tipo == TipoVoce::OBIETTIVO) {
        r.obiettivo.assign(reinterpret_cast<const char*>(v.carico.data()), v.carico.size());
        return;
    }
    const std::size_t tratti = prendi(v.carico, 0, 2);
    std::size_t pos = 2;
    for (std::size_t t = 0; t < tratti; ++t) {
        const std::size_t inizio = prendi(v.carico, pos, 2), conto = prendi(v.carico, pos + 2, 2);
        const std::size_t quante = conto & ~RIPETUTO;
        pos += 4;
        if (conto & RIPETUTO) {
            const auto valore = static_cast<std::int32_t>(static_cast<std::uint32_t>(prendi(v.carico, pos, 4)));
            std::fill_n(r.schema.celle.begin() + static_cast<std::ptrdiff_t>(inizio), quante, valore);
            pos += 4;
            continue;
        }
        for (std::size_t i = 0; i < quante; ++i, pos += 4)
            r.schema.celle[inizio + i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(prendi(v.carico, pos, 4)));
    }
    if (v.tipo == TipoVoce::LIVELLO)
        r.obiettivo.assign(reinterpret_cast<const char*>(v.carico.data() + pos), v.carico.size() - pos);
}

// The header's length when it is whole, else 0.
std::size_t intestazione_a(std::span<const unsigned char> b, Ripresa& r)
{
    if (b.size() < TESTA_INTESTAZIONE || !inizia_come_giornale(b))
        return 0;
    const std::size_t obiettivo = prendi(b, 20, 4);
    if (obiettivo > OBIETTIVO_MASSIMO)
        return 0;
    const std::size_t lunghezza = TESTA_INTESTAZIONE + DIMENSIONE_IMMAGINE + obiettivo;
    if (b.size() < lunghezza + CODA || !crc_giusto(b, 0, lunghezza) ||
        !e_obiettivo(b.subspan(TESTA_INTESTAZIONE + DIMENSIONE_IMMAGINE, obiettivo)))
        return 0;
    r.pid = static_cast<pid_t>(prendi(b, 8, 4));
    r.inizio = static_cast<std::int64_t>(prendi(b, 12, 8));
    sovrapponi_immagine(r.schema, b.subspan(TESTA_INTESTAZIONE, DIMENSIONE_IMMAGINE));
    r.obiettivo.assign(reinterpret_cast<const char*>(b.data() + TESTA_INTESTAZIONE + DIMENSIONE_IMMAGINE), obiettivo);
    r.partenza = r.schema;
    r.obiettivo_partenza = r.obiettivo;
    return lunghezza + CODA;
}

// The records lost from `pos` on, where the one numbered `numero` should
// have been whole: it, and every intact one found after it (their numbers
// say how many lay between), and what follows the last one found.
std::size_t perdute_da(std::span<const unsigned char> b, std::size_t pos, std::uint32_t numero)
{
    std::uint64_t ultimo = numero;
    std::size_t fine = pos;  // the end of the last intact record found
    bool trovate = false;
    for (std::size_t q = pos + 1; q < b.size();) {
        const Voce v = voce_a(b, q);
        // A number that could not fit in the bytes left is no record of ours.
        if (v.lunghezza == 0 || v.numero < numero || v.numero - numero > (b.size() - pos) / VOCE_MINIMA) {
            ++q;
            continue;
        }
        ultimo = std::max<std::uint64_t>(ultimo, v.numero);
        trovate = true;
        q += v.lunghezza;
        fine = q;
    }
    if (!trovate)
        return 1;
    return static_cast<std::size_t>(ultimo - numero + 1) + (fine < b.size() ? 1 : 0);
}

constexpr std::string_view SUFFISSO = ".giornale";

}  // namespace

std::string nome_giornale(std::string_view file_livello, int numero)
{
    const auto [cartella, nome] = dividi_percorso(file_livello);
    std::string risultato(cartella);
    risultato += '.';
    risultato += nome;
    risultato += SUFFISSO;
    if (numero > 1) {
        risultato += '.';
        risultato += std::to_string(numero);
    }
    return risultato;
}

std::string nome_giornale_vecchio(std::string_view file_livello)
{
    const auto [cartella, nome] = dividi_percorso(file_livello);
    std::string risultato(cartella);
    risultato += '.';
    risultato += nome;
    risultato += ".swp";
    return risultato;
}

int numero_giornale(std::string_view file_livello, std::string_view voce)
{
    const std::string_view nome = dividi_percorso(file_livello).nome;
    // ".NAME.giornale", then nothing or a dot and a number of the range.
    if (voce.size() < 1 + nome.size() + SUFFISSO.size() || voce[0] != '.' || voce.substr(1, nome.size()) != nome ||
        voce.substr(1 + nome.size(), SUFFISSO.size()) != SUFFISSO)
        return 0;
    const std::string_view resto = voce.substr(1 + nome.size() + SUFFISSO.size());
    if (resto.empty())
        return 1;
    if (resto.size() < 2 || resto.size() > 3 || resto[0] != '.' || resto[1] == '0')
        return 0;
    int numero = 0;
    for (const char c : resto.substr(1)) {
        if (c < '0' || c > '9')
            return 0;
        numero = numero * 10 + (c - '0');
    }
    return numero >= 2 && numero <= NOMI_GIORNALE ? numero : 0;
}

bool inizia_come_giornale(std::span<const unsigned char> byte)
{
    return byte.size() >= MAGIA_GIORNALE.size() &&
           std::memcmp(byte.data(), MAGIA_GIORNALE.data(), MAGIA_GIORNALE.size()) == 0;
}

std::string intestazione_giornale(pid_t pid, std::int64_t inizio, const Schema& schema,
                                  std::string_view obiettivo)
{
    std::string s(MAGIA_GIORNALE);
    s.reserve(TESTA_INTESTAZIONE + DIMENSIONE_IMMAGINE + obiettivo.size() + CODA);
    metti(s, static_cast<std::uint32_t>(pid), 4);
    metti(s, static_cast<std::uint64_t>(inizio), 8);
    metti(s, obiettivo.size(), 4);
    const Immagine immagine = immagine_schema(schema);
    s.append(reinterpret_cast<const char*>(immagine.data()), immagine.size());
    s.append(obiettivo);
    chiudi_con_crc(s, 0);
    return s;
}

// Written in place into one buffer sized once: a record goes out with
// every change, and a byte at a time through a growing string would cost
// more than the change itself.
namespace {

// The runs `dopo` differs from `prima` in, then `coda`: a change's
// payload, or a level's with its objective.
std::string voce_con_celle(TipoVoce tipo, std::uint32_t numero, const Schema& prima, const Schema& dopo,
                           std::string_view coda)
{
    const std::vector<Tratto> tratti = tratti_cambiati(prima, dopo);
    // A run of one value (a fill, a box, a null) is that value once: a
    // whole grid set to one block is then a few bytes to write and check.
    std::vector<char> ripetuti(tratti.size());
    std::size_t valori = 0;
    for (std::size_t k = 0; k < tratti.size(); ++k) {
        // Every cell equal to the next: the run against itself one cell on.
        const std::int32_t* v = dopo.celle.data() + tratti[k].inizio;
        ripetuti[k] = std::memcmp(v, v + 1, sizeof *v * (tratti[k].quante - std::size_t{1})) == 0;
        valori += ripetuti[k] ? 1 : std::size_t{tratti[k].quante};
    }
    std::string s;
    char* p = apri_voce(s, tipo, numero, 2 + 4 * tratti.size() + 4 * valori + coda.size());
    p = scrivi_a(p, tratti.size(), 2);
    for (std::size_t k = 0; k < tratti.size(); ++k) {
        const Tratto& t = tratti[k];
        p = scrivi_a(p, t.inizio, 2);
        if (ripetuti[k]) {
            p = scrivi_a(p, t.quante | RIPETUTO, 2);
            p = scrivi_a(p, static_cast<std::uint32_t>(dopo.celle[t.inizio]), 4);
            continue;
        }
        p = scrivi_a(p, t.quante, 2);
        // A whole grid is a run of 1850 cells: on a little-endian host the
        // values are already the bytes the file wants.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, dopo.celle.data() + t.inizio, 4 * std::size_t{t.quante});
            p += 4 * std::size_t{t.quante};
        } else {
            for (std::size_t i = t.inizio; i < std::size_t{t.inizio} + t.quante; ++i)
                p = scrivi_a(p, static_cast<std::uint32_t>(dopo.celle[i]), 4);
        }
    }
    if (!coda.empty())
        std::memcpy(p, coda.data(), coda.size());
    sigilla(s);
    return s;
}

}  // namespace

std::string voce_celle(TipoVoce tipo, std::uint32_t numero, const Schema& prima, const Schema& dopo)
{
    return voce_con_celle(tipo, numero, prima, dopo, {});
}

std::string voce_livello(std::uint32_t numero, const Schema& prima, const Schema& dopo, std::string_view obiettivo)
{
    return voce_con_celle(TipoVoce::LIVELLO, numero, prima, dopo, obiettivo);
}

std::string voce_obiettivo(std::uint32_t numero, std::string_view obiettivo)
{
    std::string s;
    char* p = apri_voce(s, TipoVoce::OBIETTIVO, numero, obiettivo.size());
    if (!obiettivo.empty())
        std::memcpy(p, obiettivo.data(), obiettivo.size());
    sigilla(s);
    return s;
}

Ripresa leggi_giornale(std::span<const unsigned char> byte)
{
    Ripresa r;
    std::size_t pos = intestazione_a(byte, r);
    if (pos == 0)
        return Ripresa{};
    r.valido = true;
    for (std::uint32_t numero = 0; pos < byte.size(); ++numero) {
        const Voce v = voce_a(byte, pos);
        if (v.lunghezza == 0 || v.numero != numero) {
            r.perdute = perdute_da(byte, pos, numero);
            break;
        }
        applica(v, r);
        pos += v.lunghezza;
        ++r.voci;
    }
    return r;
}
