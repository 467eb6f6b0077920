// The editor's own texts that several tests expect, spelled out here rather
// than taken from its code, so a changed message shows.
#pragma once

#include <string>

// What the command loop says first, on standard error.
inline const std::string BANNER =
    "Programma editing livelli platform; scrivere 'help' per un elenco dei comandi\n\n";
