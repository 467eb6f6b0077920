// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on the level's objective, the one line of text that save
// puts after the grid.
#pragma once

#include <string>
#include <string_view>

#include "argomenti.h"
#include "editor.h"

// The objective as story shows it: the same text with no control
// character in it. A backslash is shown as \\, a tab as \t, every other
// byte below 0x20 and 0x7F as \xHH, and the C1 controls U+0080 to U+009F
// as \u0080 to \u009f (hexadecimal digits in lower case).
std::string obiettivo_visibile(std::string_view obiettivo);

// story TEXT sets the objective to the rest of the line as typed, when it
// is one (else it says why, and nothing changes); story alone, or with
// nothing after its blank, prints it.
void comando_story(Editor& editor, const Argomenti& argomenti);
// nostory removes it. A word of its own: no typo of story's loses it.
void comando_nostory(Editor& editor, const Argomenti& argomenti);
