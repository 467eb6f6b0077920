// SPDX-License-Identifier: GPL-3.0-or-later
// A layer's bytes as Tiled writes them under base64: compressed, then
// encoded; the test's own writer, to hold the converter's reader against.
#pragma once

#include <string>

// Standard base64 with its padding, on one line.
std::string base64(const std::string& byte);

// `byte` compressed as `come` says: "" (as they are), "zlib", "gzip", "zstd".
std::string comprimi(const std::string& byte, const std::string& come);
