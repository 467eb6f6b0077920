// The command-line options: conversions, usage and the list of plans.
#pragma once

// Returns only when the command line holds no option that ends the process;
// otherwise does that option's work and exits with status 255. The result is
// the first word that is not an option, the level file, or null when there
// is none; further words are passed over.
const char* leggi_opzioni(int argc, char** argv);
