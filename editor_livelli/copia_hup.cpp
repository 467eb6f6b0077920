// The hang-up copy: a signal handler and the state it reads.
#include "copia_hup.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "file_livello.h"
#include "uscita.h"

namespace {

struct Copia {
    std::string nome_hup = std::string(NOME_FILE_LIVELLO) + ".hup";
    Schema su_disco{};  // what the file holds after the last save or load
    const Schema* schema = nullptr;  // the grid a hang-up saves
};
Copia copia;

// Only async-signal-safe work: open, write, close and the grid's bytes.
void su_chiusura(int segnale)
{
    if (copia.schema != nullptr && schema_modificato(*copia.schema)) {
        const Immagine immagine = immagine_schema(*copia.schema);
        const int fd = ::open(copia.nome_hup.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd >= 0) {
            (void)scrivi_tutto(fd, immagine.data(), immagine.size());
            ::close(fd);
        }
    }
    struct sigaction predefinita{};
    predefinita.sa_handler = SIG_DFL;
    ::sigaction(segnale, &predefinita, nullptr);
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, segnale);
    ::sigprocmask(SIG_UNBLOCK, &insieme, nullptr);
    ::raise(segnale);
    ::_exit(128 + segnale);
}

}  // namespace

void imposta_file_copia(std::string_view nome_file)
{
    copia.nome_hup = std::string(nome_file) + ".hup";
    copia.su_disco = Schema{};
}

void ricorda_su_disco(const Schema& schema)
{
    copia.su_disco = schema;
}

bool schema_modificato(const Schema& schema)
{
    return !std::equal(schema.celle.begin(), schema.celle.end(), copia.su_disco.celle.begin());
}

void proteggi_da_chiusura(const Schema& schema)
{
    copia.schema = &schema;
    struct sigaction azione{};
    azione.sa_handler = su_chiusura;
    sigemptyset(&azione.sa_mask);
    sigaddset(&azione.sa_mask, SIGHUP);
    sigaddset(&azione.sa_mask, SIGTERM);
    ::sigaction(SIGHUP, &azione, nullptr);
    ::sigaction(SIGTERM, &azione, nullptr);
    // Past a file-size limit a write must fail and be reported, not kill the
    // editor with the level unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
}
