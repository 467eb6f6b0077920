// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders of a layer's data: base64, and each compression Tiled puts
// under it, found by its name in one table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Appends the bytes of `testo` to `byte`; blanks and line ends are passed
// over, anything after the padding or outside the alphabet is false.
bool base64(std::string_view testo, std::vector<unsigned char>& byte);

// A compression's decoder: `chiari` gets what `compressi` holds, at most
// `massimo` bytes and one more, so that data too long is seen as such.
// Returns what is wrong ("dati zlib non validi"), empty on success.
using Decompressore = std::string (*)(const std::vector<unsigned char>& compressi, std::vector<unsigned char>& chiari,
                                      std::size_t massimo);

// The decoder of compression `nome` ("" is none, "zlib", "gzip", "zstd");
// nullptr for one Tiled does not write.
Decompressore decompressore(std::string_view nome);
