// SPDX-License-Identifier: GPL-3.0-or-later
// Texts built or edited for a test: repeated pieces, one piece replaced.
#pragma once

#include <string>

// `pezzo` written `volte` times over.
std::string ripeti(const std::string& pezzo, int volte);

// `testo` with the first occurrence of `prima` replaced by `dopo`; the
// current test fails when there is none, and `testo` comes back unchanged.
std::string con(std::string testo, const std::string& prima, const std::string& dopo);
