// SPDX-License-Identifier: GPL-3.0-or-later
// The command loop: prompt, readline, history, interpreter.
#pragma once

#include "editor.h"

// Runs until "quit" or the end of input; both end the process with status
// 255, at a terminal with unsaved changes only once the person agrees.
// A level file named on the command line is opened first, as open does.
// `editor` must outlive the process's end: the exit handlers read it.
[[noreturn]] void ciclo_comandi(Editor& editor, const char* file);
