// SPDX-License-Identifier: GPL-3.0-or-later
// Whole writes and reads resume after short transfers and EINTR, and report
// a real failure instead of passing it as success.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "byte_vari.h"
#include "operazioni_finte.h"
#include "livello/trasferimento.h"

namespace {

// A descriptor that takes at most 3 bytes a call, is interrupted every
// other call, and fails with ENOSPC once `capienza` bytes are in.
struct DiscoFinto {
    std::string contenuto;
    // Far above the 7400 bytes the tests write, so ENOSPC comes only where a test lowers it.
    std::size_t capienza = 1u << 20;
    int chiamate = 0;
};
DiscoFinto disco;

ssize_t scrittura_finta(int, const void* dati, std::size_t quanti)
{
    // Counted before anything else, so the first call transfers and the second is interrupted,
    // even when the disk is already full.
    if (++disco.chiamate % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    if (disco.contenuto.size() >= disco.capienza) {
        errno = ENOSPC;
        return -1;
    }
    // With a capacity of 4096, 1365 writes of 3 bytes leave room for 1, so the last one is cut to
    // that. The check above keeps the subtraction from wrapping.
    const std::size_t n = std::min({quanti, std::size_t{3}, disco.capienza - disco.contenuto.size()});
    disco.contenuto.append(static_cast<const char*>(dati), n);
    return static_cast<ssize_t>(n);
}

std::string sorgente;
std::size_t letto = 0;
int chiamate_lettura = 0;

ssize_t lettura_finta(int, void* dati, std::size_t quanti)
{
    if (++chiamate_lettura % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    // At the end of the source n is 0, which a read reports as end of file.
    const std::size_t n = std::min({quanti, std::size_t{5}, sorgente.size() - letto});
    std::memcpy(dati, sorgente.data() + letto, n);
    letto += n;
    return static_cast<ssize_t>(n);
}

ssize_t lettura_fallita(int, void*, std::size_t)
{
    // An error other than EINTR, so it has to reach the caller instead of being tried again.
    errno = EISDIR;
    return -1;
}

TEST(ScriviTutto, RiprendeDopoScrittureBreviEInterruzioni)
{
    disco = {};
    const std::string dati = byte_vari(7400);
    const ConOperazioni finte([](OperazioniFile& o) { o.scrivi = scrittura_finta; });
    EXPECT_TRUE(scrivi_tutto(1, dati.data(), dati.size()));
    EXPECT_EQ(disco.contenuto, dati);
}

TEST(ScriviTutto, DiscoPienoARipresaNonPassaPerSuccesso)
{
    disco = {};
    disco.capienza = 4096;
    const std::string dati = byte_vari(7400);
    const ConOperazioni finte([](OperazioniFile& o) { o.scrivi = scrittura_finta; });
    EXPECT_FALSE(scrivi_tutto(1, dati.data(), dati.size()));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(disco.contenuto, dati.substr(0, 4096));
    // Empties the disk and restarts the call count; otherwise the second run would find it full
    // from the start.
    disco = {};
    disco.capienza = 4096;
    EXPECT_EQ(scrivi_quanto_possibile(1, dati.data(), dati.size()), 4096u);
}

TEST(LeggiTutto, LeggeFinoAlLimiteOAllaFine)
{
    // Empty, shorter than one 5-byte read, one byte short of the buffer, exactly full, and longer
    // than the buffer.
    for (std::size_t lunghezza : {0u, 4u, 7399u, 7400u, 9000u}) {
        sorgente = byte_vari(lunghezza);
        letto = 0;
        chiamate_lettura = 0;
        std::string dati(7400, '\0');
        const std::size_t attesi = std::min<std::size_t>(lunghezza, 7400);
        // Lives for one round: its destructor puts the system's operations back before the next.
        const ConOperazioni finte([](OperazioniFile& o) { o.leggi = lettura_finta; });
        EXPECT_EQ(leggi_tutto(0, dati.data(), dati.size()), static_cast<ssize_t>(attesi));
        EXPECT_EQ(dati.substr(0, attesi), sorgente.substr(0, attesi)) << lunghezza;
    }
    char byte;
    const ConOperazioni fallite([](OperazioniFile& o) { o.leggi = lettura_fallita; });
    EXPECT_EQ(leggi_tutto(0, &byte, 1), -1);
    EXPECT_EQ(errno, EISDIR);
}

}  // namespace
