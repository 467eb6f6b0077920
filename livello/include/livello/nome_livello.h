// SPDX-License-Identifier: GPL-3.0-or-later
// The level file a program uses when none is named: the game's own name
// for it.
#pragma once

inline constexpr const char* NOME_LIVELLO = "level.map";
