// SPDX-License-Identifier: GPL-3.0-or-later
// The floors the editor is measured against: the least work its loop and its
// displays need. `pavimento` alone is a bare readline loop; `pavimento show`
// also formats a row of triplets for every line, `pavimento blok` the whole
// table, by hand with to_chars straight into a buffer, each written in one
// write. The values are constants: no grid, no decoding, no interpreter.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

namespace {

// What the benchmark's "fill 3 12,34,5678" leaves in a cell, decoded.
constexpr int A = 12, B = 34, C = 5678;

char* numero(char* p, int valore)
{
    return std::to_chars(p, p + 11, valore).ptr;
}

char* numero(char* p, int valore, std::ptrdiff_t larghezza)
{
    char cifre[11];
    const char* fine = std::to_chars(cifre, cifre + sizeof cifre, valore).ptr;
    for (std::ptrdiff_t spazi = larghezza - (fine - cifre); spazi > 0; --spazi)
        *p++ = ' ';
    for (const char* c = cifre; c != fine;)
        *p++ = *c++;
    return p;
}

void scrivi(const char* testo, const char* fine)
{
    if (::write(STDERR_FILENO, testo, static_cast<std::size_t>(fine - testo)) < 0)
        std::exit(1);
}

void riga()
{
    char testo[701];
    char* p = testo;
    for (int k = 0; k < 50; ++k) {
        p = numero(p, A);
        *p++ = ',';
        p = numero(p, B);
        *p++ = ',';
        p = numero(p, C);
        *p++ = '|';
    }
    *p++ = '\n';
    scrivi(testo, p);
}

void tabella()
{
    char testo[154 * 38 + 39];
    char* p = testo;
    for (int i = 0; i < 4; ++i)
        *p++ = ' ';
    for (int k = 0; k < 50; ++k)
        p = numero(p, k, 3);
    *p++ = '\n';
    for (int r = 0; r < 37; ++r) {
        *p++ = '\n';
        p = numero(p, r, 2);
        *p++ = ':';
        *p++ = ' ';
        for (int k = 0; k < 50; ++k)
            p = numero(p, r == 3 ? A : 0, 3);
    }
    *p++ = '\n';
    scrivi(testo, p);
}

}  // namespace

int main(int argc, char** argv)
{
    void (*mostra)() = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "show") == 0)
        mostra = riga;
    else if (argc > 1 && std::strcmp(argv[1], "blok") == 0)
        mostra = tabella;
    for (;;) {
        char* linea = readline("input@3> ");
        if (linea == nullptr)
            return 0;
        if (linea[0] != '\0') {
            add_history(linea);
            if (mostra != nullptr)
                mostra();
        }
        std::free(linea);
    }
}
