// SPDX-License-Identifier: GPL-3.0-or-later
// disegna_tessere: paints the two tileset pictures at build time, as PNG
// files for the Tiled extension and as a C++ source that gives converti_livello
// the same bytes, so no conversion draws or compresses a picture.
// Usage: disegna_tessere SOURCE.cpp PICTURE_FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pittura_tessere.h"

namespace {

bool scrivi(const std::string& file, const std::string& contenuto)
{
    std::ofstream flusso(file, std::ios::binary | std::ios::trunc);
    flusso << contenuto;
    flusso.close();
    if (!flusso) {
        std::fprintf(stderr, "disegna_tessere: impossibile scrivere %s\n", file.c_str());
        return false;
    }
    return true;
}

std::string come_array(const char* nome, const std::vector<unsigned char>& png)
{
    std::string testo = std::string("constexpr unsigned char ") + nome + "[] = {";
    for (std::size_t i = 0; i < png.size(); ++i)
        testo += (i % 24 == 0 ? "\n    " : "") + std::to_string(png[i]) + ",";
    return testo + "\n};\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: disegna_tessere SOURCE.cpp PICTURE_FOLDER\n", stderr);
        return 1;
    }
    std::string sorgente = "// Made by disegna_tessere at build time: the tileset pictures' PNG bytes.\n"
                           "#include <cstring>\n\n#include \"tessere.h\"\n\nnamespace {\n\n";
    for (const char* nome : {NOME_BLOCCHI, NOME_BYTE}) {
        std::string errore;
        const std::vector<unsigned char> png = dipingi_tessere(nome, errore);
        if (png.empty()) {
            std::fprintf(stderr, "disegna_tessere: %s: %s\n", nome, errore.c_str());
            return 1;
        }
        if (!scrivi(std::string(argv[2]) + "/" + file_tessere(nome), std::string(png.begin(), png.end())))
            return 1;
        sorgente += come_array(nome, png) + "\n";
    }
    sorgente += "}  // namespace\n\n"
                "std::span<const unsigned char> png_tessere(const char* nome)\n{\n"
                "    if (std::strcmp(nome, NOME_BLOCCHI) == 0)\n        return blocchi;\n"
                "    return byte;\n}\n";
    return scrivi(argv[1], sorgente) ? 0 : 1;
}
