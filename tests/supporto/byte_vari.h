// SPDX-License-Identifier: GPL-3.0-or-later
// Test data whose bytes vary, for the tests that move bytes around.
#pragma once

#include <cstddef>
#include <string>

// `quanti` bytes, each unlike its neighbours for hundreds of places, so
// that a chunk written twice, skipped or put in the wrong place shows; a
// different `seme` gives different bytes, so two such files differ.
std::string byte_vari(std::size_t quanti, unsigned seme = 0);
