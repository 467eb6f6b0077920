// The level file's content as this editor last knew it, and a look at it
// that reads it only when its inode, size or times say it may have changed.
#include "file_esterno.h"


#include "file_livello.h"
#include "giornale_editor.h"
#include "livello/lettura.h"
#include "sessione.h"
#include "livello/sistema.h"
#include "storia.h"
#include "su_disco.h"

namespace {

FileVisto& visto = sessione.visto;

bool stesso_stato(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

void ricorda_contenuto(std::string_view nome, std::string_view byte, bool esiste)
{
    visto.nome = nome;
    visto.byte = byte;
    visto.esiste = esiste;
    visto.guardato = operazioni_file().stato_percorso(visto.nome.c_str(), &visto.occhiata) == 0;
    visto.diverso = false;
    visto.avvisato.clear();
}

bool cambiato_sul_disco()
{
    if (visto.nome.empty())
        return false;
    struct stat info {};
    if (operazioni_file().stato_percorso(visto.nome.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (visto.guardato && stesso_stato(info, visto.occhiata))
        return visto.diverso;
    // As load reads it: a change it would not see is none.
    const FileLetto letto = leggi_file(visto.nome.c_str(), {DIMENSIONE_FILE_MASSIMA, false, nullptr});
    if (letto.errore != 0)
        return false;
    visto.occhiata = info;
    visto.guardato = true;
    visto.diverso = !visto.esiste || letto.byte != visto.byte;
    visto.ora = letto.byte;
    return visto.diverso;
}

void segui_il_file(Schema& schema)
{
    visto.seguito = &schema;
}

std::string guarda_il_file()
{
    if (visto.seguito == nullptr || !cambiato_sul_disco())
        return {};
    const std::string nome = visto.nome;
    if (!livello_modificato(*visto.seguito)) {
        const Schema prima = *visto.seguito;
        comando_load(*visto.seguito, {});
        registra_modifica(prima, *visto.seguito);
        annota_comando("load", *visto.seguito);
        return nome + " cambiato sul disco: ricaricato\n";
    }
    if (visto.ora == visto.avvisato)
        return {};
    visto.avvisato = visto.ora;
    return "attenzione: " + nome + " cambiato sul disco\n";
}
