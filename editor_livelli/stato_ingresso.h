// What the editor knows of its standard input between two reads.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

struct StatoIngresso {
    // Bytes already taken from descriptor 0 (by readline, in one pasted
    // line) but not yet used; `letto` is how far the editor has got in them.
    std::string in_attesa;
    std::size_t letto = 0;
    bool terminale = false;  // descriptor 0 is a terminal
    bool finita = false;     // the last line read met the end of the input
    bool perduto = false;    // a read failed: the terminal is gone (EIO) or fd 0 is bad
    bool annullata = false;  // the line being read was ended by Ctrl-C: what it holds is dropped
    volatile std::sig_atomic_t interrotto = 0;  // Ctrl-C came, set by its handler
    std::string_view testo_iniziale;            // what the edit prompt offers, for readline's hook
};
