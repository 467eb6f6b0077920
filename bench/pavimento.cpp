// The floors the editor is measured against: the least work its loop and its
// displays need. `pavimento` alone is a bare readline loop; `pavimento show`
// also formats a row of triplets for every line, `pavimento blok` the whole
// table, by hand with to_chars, each written in one write.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <readline/history.h>
#include <readline/readline.h>
#include <string>
#include <unistd.h>

namespace {

// What the benchmark's "fill 3 12,34,5678" leaves in a cell, decoded.
constexpr int A = 12, B = 34, C = 5678;

void aggiungi(std::string& testo, int valore, std::size_t larghezza = 0)
{
    char cifre[12];
    const auto fine = std::to_chars(cifre, cifre + sizeof cifre, valore).ptr;
    const auto lunghezza = static_cast<std::size_t>(fine - cifre);
    if (lunghezza < larghezza)
        testo.append(larghezza - lunghezza, ' ');
    testo.append(cifre, fine);
}

void scrivi(const std::string& testo)
{
    if (::write(STDERR_FILENO, testo.data(), testo.size()) < 0)
        std::exit(1);
}

void riga()
{
    std::string testo;
    testo.reserve(701);
    for (int k = 0; k < 50; ++k) {
        aggiungi(testo, A);
        testo += ',';
        aggiungi(testo, B);
        testo += ',';
        aggiungi(testo, C);
        testo += '|';
    }
    testo += '\n';
    scrivi(testo);
}

void tabella()
{
    std::string testo;
    testo.reserve(154 * 38 + 39);
    testo += "    ";
    for (int k = 0; k < 50; ++k)
        aggiungi(testo, k, 3);
    testo += '\n';
    for (int r = 0; r < 37; ++r) {
        testo += '\n';
        aggiungi(testo, r, 2);
        testo += ": ";
        for (int k = 0; k < 50; ++k)
            aggiungi(testo, r == 3 ? A : 0, 3);
    }
    testo += '\n';
    scrivi(testo);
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
