// The command-line options: conversions, usage and the list of plans.
#pragma once

// What the command line asks of the session.
struct Opzioni {
    const char* file;  // the first word that is not an option, or null; further words are passed over
    bool sovrascrivi;  // --sovrascrivi: save answers its overwrite question yes
    bool recupera;     // --recupera: a crashed session's changes come back unasked
};

// Returns only when the command line holds no option that ends the process;
// otherwise does that option's work and exits with status 255.
Opzioni leggi_opzioni(int argc, char** argv);
