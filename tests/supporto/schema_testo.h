// The grid's texts as the editor shows them, built here the long way so a
// test compares the editor's output against them byte for byte.
#pragma once

#include <string>

// `pezzo` written `volte` times over.
std::string ripeti(const std::string& pezzo, int volte);

// A row as show prints it: `gruppo` (such as "1,2,3|") once for each of
// the 50 columns, then the newline.
std::string riga_di(const std::string& gruppo);
