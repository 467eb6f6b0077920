// SPDX-License-Identifier: GPL-3.0-or-later
// The test's own base64 and compressions, through zlib and libzstd.
#include "strati_compressi.h"

#include <cstdint>
#include <zlib.h>
#include <zstd.h>

// Encodes and compresses in memory, each call on its own with no shared state; a caller compresses
// first and encodes the result. Three bytes fill a 24-bit group cut into four six-bit letters: 01
// 02 gives AQI= with one pad.
std::string base64(const std::string& byte)
{
    static const char ALFABETO[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string testo;
    for (std::size_t i = 0; i < byte.size(); i += 3) {
        const auto b = [&](std::size_t k) { return k < byte.size() ? std::uint32_t{static_cast<unsigned char>(byte[k])} : 0u; };
        const std::uint32_t n = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
        testo += ALFABETO[(n >> 18) & 63];
        testo += ALFABETO[(n >> 12) & 63];
        testo += i + 1 < byte.size() ? ALFABETO[(n >> 6) & 63] : '=';
        testo += i + 2 < byte.size() ? ALFABETO[n & 63] : '=';
    }
    return testo;
}

std::string comprimi(const std::string& byte, const std::string& come)
{
    if (come == "zstd") {
        std::string fuori(ZSTD_compressBound(byte.size()), '\0');
        fuori.resize(ZSTD_compress(fuori.data(), fuori.size(), byte.data(), byte.size(), 3));
        return fuori;
    }
    if (come.empty())
        return byte;
    z_stream flusso{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper; without it the stream has the
    // zlib header.
    deflateInit2(&flusso, 6, Z_DEFLATED, come == "gzip" ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound must hold the whole output, since deflate is called just once with Z_FINISH;
    // avail_out then tells how much to cut off.
    std::string fuori(deflateBound(&flusso, byte.size()) + 32, '\0');
    flusso.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(byte.data()));
    flusso.avail_in = static_cast<uInt>(byte.size());
    flusso.next_out = reinterpret_cast<Bytef*>(fuori.data());
    flusso.avail_out = static_cast<uInt>(fuori.size());
    deflate(&flusso, Z_FINISH);
    fuori.resize(fuori.size() - flusso.avail_out);
    deflateEnd(&flusso);
    return fuori;
}
