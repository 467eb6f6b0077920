// The level file as the preview reads it: 37 rows x 50 cells of 4
// little-endian bytes, row-major. The block value is a cell's lowest byte.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int RIGHE = 37;
inline constexpr int COLONNE = 50;
inline constexpr std::size_t DIMENSIONE = RIGHE * COLONNE * 4;

struct Livello {
    unsigned char byte[DIMENSIONE];  // a shorter file leaves the rest 0
};

// What one cell packs: a in bits 0-7, b in 8-15, c in 16-31.
struct Contenuto {
    int a, b, c;
};

inline std::uint32_t valore_cella(const Livello& livello, int riga, int colonna)
{
    const unsigned char* p = livello.byte + (riga * COLONNE + colonna) * 4;
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline int blocco(const Livello& livello, int riga, int colonna)
{
    return livello.byte[(riga * COLONNE + colonna) * 4];
}

inline Contenuto contenuto(const Livello& livello, int riga, int colonna)
{
    const std::uint32_t n = valore_cella(livello, riga, colonna);
    return {static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>(n >> 16)};
}

// Reads the file into `livello`; 0, or the errno of what failed, with
// `livello` then unchanged.
int leggi_livello(const char* file, Livello& livello);
