// SPDX-License-Identifier: GPL-3.0-or-later
// The left-out report: what a map holds that the level cannot keep, told
// on standard error one line each, before anything is written.
#pragma once

#include <string>
#include <vector>

// "converti_livello: IN: lasciato fuori COSA\n" for each, the conversion
// going on with status 0: the level is whole. Strictly the conversion
// stops (the caller ends it, status 1), and each says "il livello non ha
// posto per COSA".
void riferisci_tralasciati(const char* dentro, const std::vector<std::string>& tralasciati, bool rigoroso);
