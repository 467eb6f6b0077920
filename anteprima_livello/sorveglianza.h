// SPDX-License-Identifier: GPL-3.0-or-later
// What to watch so that every save of a followed file is seen: the folder
// of the file, and of each link on the way to it, for that entry's name;
// and every folder above them for the name of the next one down, so a
// folder moved away, removed or made anew is seen too.
#pragma once

#include <string>
#include <vector>

struct Guardia {
    std::string cartella;  // a folder to watch, absolute
    std::string nome;      // the entry in it that matters
    bool foglia;           // the file or a link to it; else a folder on the way
};

// `file` absolute. Looks at the links as they are now (40 at most, as the
// kernel allows); a missing folder still gets the guards of its ancestors,
// so its return is seen. Call it again whenever an entry named here changes.
std::vector<Guardia> da_sorvegliare(const std::string& file);

// `file` made absolute against the working directory, without resolving
// links: a folder replaced under the same name is still the one followed.
std::string percorso_assoluto(const char* file);
