// SPDX-License-Identifier: GPL-3.0-or-later
// base64 by hand, zlib and gzip through inflate, zstd through libzstd: each
// compression a row of one table.
#include "decodifica.h"

#include <cstdint>
#include <zlib.h>
#include <zstd.h>

// Turns a layer's encoded text into plain bytes in two independent stages: base64 gathers six bits
// a character, then a decoder picked by name undoes the compression. The decoders share one
// signature, so the table can hold them as plain function pointers, and they keep no state between
// calls. The three that decompress get room for one byte past the limit; the caller has to compare
// the resulting length itself.
bool base64(std::string_view testo, std::vector<unsigned char>& byte)
{
    std::uint32_t accumulo = 0;
    int bit = 0, uguali = 0;
    for (const char c : testo) {
        int valore;
        if (c >= 'A' && c <= 'Z')
            valore = c - 'A';
        else if (c >= 'a' && c <= 'z')
            valore = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            valore = c - '0' + 52;
        else if (c == '+')
            valore = 62;
        else if (c == '/')
            valore = 63;
        else if (c == '=') {
            ++uguali;
            continue;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            return false;
        if (uguali > 0)
            return false;  // data after the padding
        // Bits already emitted stay above the pending ones and shift out of the unsigned value
        // harmlessly. "TWFu" is 19, 22, 5, 46: the second character yields byte 77 and leaves 4
        // bits, the next two yield 97 and 110.
        accumulo = (accumulo << 6) | static_cast<std::uint32_t>(valore);
        bit += 6;
        if (bit >= 8) {
            bit -= 8;
            byte.push_back(static_cast<unsigned char>(accumulo >> bit));
        }
    }
    // Padding may be absent, and an empty text succeeds with nothing appended.
    return uguali <= 2;
}

namespace {

// Ignores the limit: the copy is as long as the input, whatever that is.
std::string nessuna(const std::vector<unsigned char>& compressi, std::vector<unsigned char>& chiari, std::size_t)
{
    chiari = compressi;
    return {};
}

// zlib and gzip through inflate, told apart by the window bits.
bool gonfia(const std::vector<unsigned char>& dentro, std::vector<unsigned char>& fuori, std::size_t massimo,
            int finestra)
{
    // Zeroed fields make zlib use its own allocators.
    z_stream flusso{};
    if (inflateInit2(&flusso, finestra) != Z_OK)
        return false;
    fuori.assign(massimo + 1, 0);
    flusso.next_in = const_cast<unsigned char*>(dentro.data());
    flusso.avail_in = static_cast<uInt>(dentro.size());
    flusso.next_out = fuori.data();
    flusso.avail_out = static_cast<uInt>(fuori.size());
    // One call must finish the stream. Input cut short, or output beyond the buffer, gives
    // something other than Z_STREAM_END and so counts as invalid.
    const int esito = inflate(&flusso, Z_FINISH);
    // avail_out is the space left unused, so this keeps just the bytes written.
    fuori.resize(fuori.size() - flusso.avail_out);
    inflateEnd(&flusso);
    return esito == Z_STREAM_END;
}

std::string zlib(const std::vector<unsigned char>& compressi, std::vector<unsigned char>& chiari, std::size_t massimo)
{
    return gonfia(compressi, chiari, massimo, MAX_WBITS) ? std::string() : "dati zlib non validi";
}

std::string gzip(const std::vector<unsigned char>& compressi, std::vector<unsigned char>& chiari, std::size_t massimo)
{
    // Adding 16 makes inflate expect a gzip header instead of a zlib one.
    return gonfia(compressi, chiari, massimo, 16 + MAX_WBITS) ? std::string() : "dati gzip non validi";
}

std::string zstd(const std::vector<unsigned char>& compressi, std::vector<unsigned char>& chiari, std::size_t massimo)
{
    chiari.assign(massimo + 1, 0);
    const std::size_t n = ZSTD_decompress(chiari.data(), chiari.size(), compressi.data(), compressi.size());
    // Size and error code share one return value, so test it before using it as a length.
    if (ZSTD_isError(n))
        return std::string("dati zstd non validi: ") + ZSTD_getErrorName(n);
    chiari.resize(n);
    return {};
}

struct Compressione {
    std::string_view nome;  // the <data> element's compression attribute
    Decompressore decomprimi;
};

constexpr Compressione COMPRESSIONI[] = {
    {"", nessuna},
    {"zlib", zlib},
    {"gzip", gzip},
    {"zstd", zstd},
};

}  // namespace

Decompressore decompressore(std::string_view nome)
{
    for (const Compressione& voce : COMPRESSIONI)
        if (voce.nome == nome)
            return voce.decomprimi;
    return nullptr;
}
