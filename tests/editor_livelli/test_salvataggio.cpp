// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's save, which is said done only once on the disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "file_livello.h"
#include "operazioni_finte.h"
#include "processo.h"

namespace {

int fallisce_con_eio(int)
{
    errno = EIO;
    return -1;
}

// Standard error while `fai` runs; standard output (the question) dropped.
std::string errori_di(const std::function<void()>& fai)
{
    CartellaTemporanea cartella;
    std::fflush(stdout);
    const int copie[] = {::dup(STDOUT_FILENO), ::dup(STDERR_FILENO)};
    const int nulla = ::open("/dev/null", O_WRONLY);
    const int file = ::open(cartella.file("errori").c_str(), O_WRONLY | O_CREAT, 0600);
    ::dup2(nulla, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(nulla);
    ::close(file);
    fai();
    ::dup2(copie[0], STDOUT_FILENO);
    ::dup2(copie[1], STDERR_FILENO);
    ::close(copie[0]);
    ::close(copie[1]);
    return contenuto_file(cartella.file("errori"));
}

TEST(SalvaSulDisco, UnFsyncFallitoEUnaScritturaFallita)
{
    // Both a new file and an old one overwritten in place.
    for (const bool esiste : {false, true}) {
        CartellaTemporanea cartella;
        if (esiste)
            scrivi_file(cartella.file("level.map"), "vecchio");
        Editor e{};
        imposta_file_livello(e, cartella.file("level.map"));
        const std::string errori = errori_di([&] {
            const ConOperazioni finte([](OperazioniFile& o) { o.sincronizza = fallisce_con_eio; });
            // The overwrite question reads its answer from standard input.
            accoda_ingresso(e.ingresso, "y\n");
            comando_save(e, Argomenti{});
        });
        SCOPED_TRACE(esiste ? "overwrite" : "new file");
        EXPECT_TRUE(errori.ends_with("errore scrittura file: Input/output error\n")) << errori;
    }
}

}  // namespace
