// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a level-to-TMX conversion: the least work that writes the same
// TMX text and the same two tileset pictures. It reads the level with one
// read, formats the map straight into one buffer with to_chars, and copies
// the pictures made at build time file to file; no grid, no checks, no
// temporary files. scripts/bench.sh compares its output with the converter's.
// Usage: pavimento_tmx LEVEL.map OUT.tmx PICTURE_FOLDER
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Puts the whole buffer out with one write; a short write counts as a failure like an error does,
// and either ends the program with status 1.
void scrivi_file(const std::string& file, const char* dati, std::size_t quanti)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, dati, quanti) != static_cast<ssize_t>(quanti))
        std::exit(1);
    ::close(fd);
}

// One read takes the whole picture, so it has to fit in the 65536 bytes of the buffer. A missing,
// unreadable or empty source ends the program before the destination is opened.
void copia(const std::string& da, const std::string& a)
{
    static char blocco[1 << 16];
    const int fd = ::open(da.c_str(), O_RDONLY);
    const ssize_t n = fd < 0 ? -1 : ::read(fd, blocco, sizeof blocco);
    if (n <= 0)
        std::exit(1);
    ::close(fd);
    scrivi_file(a, blocco, static_cast<std::size_t>(n));
}

void aggiungi(std::string& testo, const char* pezzo)
{
    testo.append(pezzo, std::strlen(pezzo));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 1;
    // Zeroed first, so a level shorter than 7400 bytes leaves its remaining cells at 0, which come
    // out as empty cells.
    unsigned char livello[7400] = {};
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0 || ::read(fd, livello, sizeof livello) < 0)
        return 1;
    ::close(fd);
    // The folder part of OUT: "x/y.tmx" gives "x", a bare "y.tmx" gives ".". For "/y.tmx" it is
    // empty, and the slash added below still makes a path in the root.
    const std::string cartella = std::string(argv[2]).find('/') == std::string::npos
                                     ? std::string(".")
                                     : std::string(argv[2]).substr(0, std::string(argv[2]).rfind('/'));
    // The pictures go beside OUT because the image elements below name them without a folder.
    for (const char* nome : {"converti_livello.blocchi.png", "converti_livello.byte.png"})
        copia(std::string(argv[3]) + "/" + nome, cartella + "/" + nome);

    std::string testo;
    // Enough to avoid growing the string: 7400 numbers of at most three digits, with their commas
    // and newlines, stay under 30000 bytes, and the tags add little.
    testo.reserve(1 << 16);
    aggiungi(testo, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
                    "renderorder=\"right-down\" width=\"50\" height=\"37\" tilewidth=\"16\" tileheight=\"16\" "
                    "infinite=\"0\" backgroundcolor=\"#181820\" nextlayerid=\"5\" nextobjectid=\"1\">\n"
                    " <tileset firstgid=\"1\" name=\"blocchi\" tilewidth=\"16\" tileheight=\"16\" "
                    "tilecount=\"256\" columns=\"16\">\n"
                    "  <image source=\"converti_livello.blocchi.png\" width=\"256\" height=\"256\"/>\n"
                    " </tileset>\n"
                    " <tileset firstgid=\"257\" name=\"byte\" tilewidth=\"16\" tileheight=\"16\" "
                    "tilecount=\"256\" columns=\"16\">\n"
                    "  <image source=\"converti_livello.byte.png\" width=\"256\" height=\"256\"/>\n"
                    " </tileset>\n");
    const char* nomi[] = {"a", "b", "c_basso", "c_alto"};
    // Each cell is four bytes and each layer takes one of them, so strato is both the layer's
    // place and the byte's offset in the cell.
    for (int strato = 0; strato < 4; ++strato) {
        char numero[16];
        aggiungi(testo, " <layer id=\"");
        testo += static_cast<char>('1' + strato);
        aggiungi(testo, "\" name=\"");
        aggiungi(testo, nomi[strato]);
        aggiungi(testo, strato == 0 ? "\" width=\"50\" height=\"37\">\n  <data encoding=\"csv\">\n"
                                    : "\" width=\"50\" height=\"37\" visible=\"0\">\n  <data encoding=\"csv\">\n");
        // The firstgid of the layer's tileset. Byte 5 becomes 6 in the first layer and 262 in the
        // others; byte 0 is written as 0, no tile, in all four.
        const std::uint32_t primo = strato == 0 ? 1 : 257;
        for (int i = 0; i < 1850; ++i) {
            // Cell 51, second row and second column, has its third byte at 51 * 4 + 2 = 206.
            const std::uint32_t valore = livello[i * 4 + strato];
            const char* fine = std::to_chars(numero, numero + sizeof numero, valore == 0 ? 0 : primo + valore).ptr;
            testo.append(numero, static_cast<std::size_t>(fine - numero));
            // The comma comes before the newline, so each row but the last ends in ",\n".
            if (i < 1849)
                testo += ',';
            if (i % 50 == 49)
                testo += '\n';
        }
        aggiungi(testo, "</data>\n </layer>\n");
    }
    aggiungi(testo, "</map>\n");
    scrivi_file(argv[2], testo.data(), testo.size());
    return 0;
}
