// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options: conversions, usage and the list of plans.
#pragma once

// What the command line asks of the session.
struct Opzioni {
    const char* file;  // the one word that is not an option, or null; a second one is refused
    bool sovrascrivi;  // --sovrascrivi: save answers its overwrite question yes
    bool recupera;     // --recupera: a crashed session's changes come back unasked
};

// Returns only when the command line holds no option that ends the process;
// otherwise does that option's work and exits with status 255 (--version
// with 0, as every GNU program). Two words that are not options end it
// too, with status 255: the editor holds one level file.
Opzioni leggi_opzioni(int argc, char** argv);
