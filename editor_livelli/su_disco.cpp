// SPDX-License-Identifier: GPL-3.0-or-later
// The level file's name, the level it holds and its bytes as last seen.
#include "su_disco.h"

#include <cstring>

#include "griglia_intera.h"
#include "livello/lettura.h"
#include "livello/sistema.h"

namespace {

bool stesso_stato(const struct stat& a, const struct stat& b)
{
    // Size and modification time alone would miss a same-length rewrite whose time was set back;
    // the change time and the inode tell it apart.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

void ricorda_su_disco(FileLivello& file, const Schema& schema, std::string_view obiettivo)
{
    assegna_mappa(file.su_disco, schema, obiettivo);
}

bool livello_modificato(const FileLivello& file, const Mappa& mappa)
{
    return !stessa_mappa(mappa.schema, mappa.obiettivo, file.su_disco);
}

void ricorda_contenuto(FileLivello& file, std::string_view byte, bool esiste, const struct stat* scritto)
{
    file.letto = true;
    file.byte = byte;
    file.esiste = esiste;
    if (scritto != nullptr)
        file.occhiata = *scritto;
    // With `scritto` given, the lookup by name is skipped. If the lookup fails, `guardato` stays
    // false and the next look has to read the file.
    file.guardato = scritto != nullptr || operazioni_file().stato_percorso(file.nome.c_str(), &file.occhiata) == 0;
    file.diverso = false;
    file.avvisato.clear();
}

Sguardo sguardo_al_file(FileLivello& file)
{
    if (!file.letto)
        return Sguardo::UGUALE;
    struct stat info {};
    if (operazioni_file().stato_percorso(file.nome.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Sguardo::UGUALE;
    // Nothing moved since the last look, so its verdict stands without a read. A foreign save thus
    // gives IN_MOTO at the look that reads it, and FERMO at the next one if the file stays put.
    if (file.guardato && stesso_stato(info, file.occhiata))
        return file.diverso ? Sguardo::FERMO : Sguardo::UGUALE;
    // As load reads it: a change it would not see is none.
    FileLetto letto = leggi_file(file.nome.c_str(), {DIMENSIONE_FILE_MASSIMA, false, nullptr});
    if (letto.errore != 0)
        return Sguardo::UGUALE;
    // `info` was taken before the read: a write landing in between leaves it out of date, so the
    // next look reads again.
    file.occhiata = info;
    file.guardato = true;
    // A file that was absent counts as changed once it appears, even empty, when its bytes would
    // equal the empty `byte`.
    file.diverso = !file.esiste || letto.byte != file.byte;
    file.ora = std::move(letto.byte);
    return file.diverso ? Sguardo::IN_MOTO : Sguardo::UGUALE;
}

bool cambiato_sul_disco(FileLivello& file)
{
    return sguardo_al_file(file) != Sguardo::UGUALE;
}

bool ancora_uguale(FileLivello& file)
{
    struct stat letto_da {};
    // An unreadable or vanished file gives no value, which never equals `ora`.
    if (contenuto_ora(file.nome, &letto_da) == file.ora) {
        file.occhiata = letto_da;
        file.guardato = true;
        return true;
    }
    file.guardato = false;
    return false;
}

std::optional<std::string> contenuto_ora(const std::string& nome, struct stat* letto_da)
{
    struct stat info {};
    if (operazioni_file().stato_percorso(nome.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // The type is checked again on the file actually read, since the name may have been given to
    // another after the first check.
    FileLetto letto = leggi_file(nome.c_str(), {DIMENSIONE_FILE_MASSIMA, false, nullptr});
    if (letto.errore != 0 || !S_ISREG(letto.stato.st_mode))
        return std::nullopt;
    if (letto_da != nullptr)
        *letto_da = letto.stato;
    return std::move(letto.byte);
}

void conta_come_cambiato(FileLivello& file, std::string_view conosciuto)
{
    ricorda_contenuto(file, conosciuto, true);
    // ricorda_contenuto has just noted the file's present state as seen; left so, the look below
    // would answer UGUALE without comparing its bytes to `conosciuto`.
    file.guardato = false;
    (void)sguardo_al_file(file);
    file.avvisato = file.ora;
}
