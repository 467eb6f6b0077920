// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole, as every program reads one: what is read, what is
// refused with which error, and a FIFO read from a writer that comes late,
// writes in pieces or stays silent a while.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "byte_vari.h"
#include "livello/lettura.h"
#include "processo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file of exactly the limit still counts as whole: 7400 bytes of at most 7400 come back with
// troncato false, while 7401 give the first 7400 bytes and troncato true.
TEST(LeggiFile, FinoAllaFineOAlLimite)
{
    const struct {
        std::size_t lunghezza, massimo;
        bool troncato;
    } casi[] = {
        {0, 7400, false}, {5, 7400, false}, {7400, 7400, false}, {7401, 7400, true},
        {200000, 7400, true}, {200000, 1 << 20, false}, {(1 << 16) * 3, 1 << 16, true},
    };
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        const std::string contenuto = byte_vari(caso.lunghezza);
        scrivi_file(cartella.file("f"), contenuto);
        // The options are the byte limit, whether a FIFO is accepted, and the callback that may
        // cancel a wait. A regular file needs neither of the last two.
        const FileLetto letto = leggi_file(cartella.file("f").c_str(), {caso.massimo, false, nullptr});
        SCOPED_TRACE(testing::Message() << caso.lunghezza << " of at most " << caso.massimo);
        EXPECT_EQ(letto.errore, 0);
        EXPECT_TRUE(letto.aperto);
        EXPECT_EQ(letto.troncato, caso.troncato);
        EXPECT_EQ(letto.byte, contenuto.substr(0, caso.massimo));
        // Held once, in the room its size asked for and one block more.
        EXPECT_LE(letto.byte.capacity(), std::min(caso.lunghezza, caso.massimo) + (std::size_t{1} << 16));
    }
}

TEST(LeggiFile, OgniRifiutoHaIlSuoErrore)
{
    CartellaTemporanea cartella;
    fs::create_directory(cartella.file("cartella"));
    ASSERT_EQ(::mkfifo(cartella.file("fifo").c_str(), 0666), 0);
    // Only the folder is refused after it was opened, so aperto is true there and false elsewhere.
    // The rows other than the last accept a FIFO, so their refusal cannot come from that switch.
    const struct {
        std::string nome;
        bool fifo;
        int errore;
        bool aperto;
    } casi[] = {
        {cartella.file("manca"), true, ENOENT, false},
        {cartella.file("cartella"), true, EISDIR, true},
        {"/dev/zero", true, ENODEV, false},  // it would never end
        {"/dev/null", true, ENODEV, false},
        {cartella.file("fifo"), false, ENOTSUP, false},
    };
    for (const auto& caso : casi) {
        // Taken before the call because a plain blocking open of the FIFO would hang here, with no
        // writer to release it.
        const auto inizio = std::chrono::steady_clock::now();
        const FileLetto letto = leggi_file(caso.nome.c_str(), {1 << 20, caso.fifo, nullptr});
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(letto.errore, caso.errore) << std::strerror(letto.errore);
        EXPECT_EQ(letto.aperto, caso.aperto);
        EXPECT_TRUE(letto.byte.empty());
        // Refused at once: no wait for a writer that was not asked for.
        EXPECT_LT(std::chrono::steady_clock::now() - inizio, 500ms);
    }
}

TEST(LeggiFile, UnaFifoSiLeggeDalSuoScrittore)
{
    const std::string tutto = byte_vari(7400);
    // Pieces of 3, 4000 and 3397 bytes, 7400 together: a short read must not be taken for the end
    // of the data.
    const std::vector<std::string> pezzi = {tutto.substr(0, 3), tutto.substr(3, 4000), tutto.substr(4003)};
    // The silent writer pauses longer than ATTESA_SCRITTORE_MS and is still read to the end, so
    // that limit covers the arrival of a writer, not its silence once it is there.
    const struct {
        const char* caso;
        Scrittore scrittore;
        std::string atteso;
    } casi[] = {
        {"writer already waiting, one piece", {0ms, {tutto}, 0ms}, tutto},
        {"writer comes late, in pieces", {300ms, pezzi, 100ms}, tutto},
        {"writer there but silent past the wait", {0ms, pezzi, std::chrono::milliseconds(ATTESA_SCRITTORE_MS + 500)}, tutto},
        {"writer writes more than the limit", {0ms, {tutto, tutto}, 0ms}, tutto},
        {"writer closes at once", {0ms, {}, 0ms}, ""},
    };
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        const std::string fifo = cartella.file("fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
        // Declared after the folder, so it is destroyed before the folder that holds its FIFO.
        const ScrittoreFifo scrittore(fifo, caso.scrittore);
        // The late writer gets no such pause: the reader has to reach the FIFO first and wait
        // about 300 ms for it.
        if (caso.scrittore.prima == 0ms)
            std::this_thread::sleep_for(100ms);  // the writer waits in its open
        const FileLetto letto = leggi_file(fifo.c_str(), {7400, true, nullptr});
        SCOPED_TRACE(caso.caso);
        // A writer that opens and closes without writing gives an empty success, unlike a FIFO no
        // writer ever opens, which ends in ENXIO.
        EXPECT_EQ(letto.errore, 0) << std::strerror(letto.errore);
        EXPECT_EQ(letto.byte, caso.atteso);
    }
}

TEST(LeggiFile, UnaFifoSenzaScrittoreNonAspettaPerSempre)
{
    CartellaTemporanea cartella;
    const std::string fifo = cartella.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const auto inizio = std::chrono::steady_clock::now();
    const FileLetto letto = leggi_file(fifo.c_str(), {7400, true, nullptr});
    const auto durata = std::chrono::steady_clock::now() - inizio;
    EXPECT_EQ(letto.errore, ENXIO) << std::strerror(letto.errore);
    EXPECT_FALSE(letto.aperto);
    // The lower bound shows that the whole wait was spent before giving up; the upper one leaves
    // wide room for a slow machine.
    EXPECT_GE(durata, std::chrono::milliseconds(ATTESA_SCRITTORE_MS));
    EXPECT_LT(durata, 30s) << "the wait for a writer did not end";
    // Nothing of the reader is left on the FIFO: a writer now finds none.
    EXPECT_LT(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK), 0);
    // ENXIO is what a non-blocking open for writing gets when no process has the FIFO open for
    // reading. A reader's descriptor left open would let that open succeed.
    EXPECT_EQ(errno, ENXIO);
}

// An interrupted wait for a silent writer ends when the caller says so.
volatile std::sig_atomic_t interrotto = 0;
// Only sets a flag of the type a signal handler may write; the decision to stop is left to
// annullata.
void su_allarme(int)
{
    interrotto = 1;
}
bool annullata()
{
    return interrotto != 0;
}

TEST(LeggiFile, UnSegnaleAnnullaLAttesaSeIlChiamanteLoDice)
{
    CartellaTemporanea cartella;
    const std::string fifo = cartella.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // The same alarm strikes both rounds. Without a callback the wait goes on to its normal end,
    // ENXIO; with annullata it stops with EINTR.
    for (const bool con_scrittore : {false, true}) {
        SCOPED_TRACE(con_scrittore ? "silent writer" : "no writer");
        std::optional<ScrittoreFifo> scrittore;
        if (con_scrittore)
            scrittore.emplace(fifo, Scrittore{0ms, {"tardi"}, 60s});
        // The braces zero sa_flags, so a blocking call returns EINTR instead of being restarted by
        // the kernel.
        struct sigaction azione {};
        azione.sa_handler = su_allarme;  // no SA_RESTART, as the editor's Ctrl-C
        ::sigaction(SIGALRM, &azione, nullptr);
        // Cleared before the alarm is set: a 1 left by the first round would make annullata cancel
        // the second before its own signal.
        interrotto = 0;
        ::alarm(1);
        const auto inizio = std::chrono::steady_clock::now();
        // No writer: an interrupt the caller lets pass does not stop the wait.
        const FileLetto letto = leggi_file(fifo.c_str(), {7400, true, con_scrittore ? annullata : nullptr});
        // Half of the writer's 60 s pause, so a read that sat out the silence would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - inizio, 30s);
        EXPECT_EQ(letto.errore, con_scrittore ? EINTR : ENXIO) << std::strerror(letto.errore);
        EXPECT_TRUE(letto.byte.empty());
        ::signal(SIGALRM, SIG_DFL);
    }
}

TEST(LeggiLivello, UnFileCortoLasciaACapoZeroEUnErroreLasciaLoSchema)
{
    CartellaTemporanea cartella;
    // The length is given because the bytes include a NUL, where a plain C string would end.
    scrivi_file(cartella.file("corto"), std::string("\x01\x02\x03\x00\x05", 5));
    Schema schema{};
    // Filled with 7 so that a zero found later was written by the read, not left from before.
    schema.celle.fill(7);
    EXPECT_EQ(leggi_livello(cartella.file("corto").c_str(), schema), 0);
    // Cells are little-endian 32-bit values: 01 02 03 00 gives 0x030201. The lone 05 is completed
    // with zeros and gives 5.
    EXPECT_EQ(schema.celle[0], 0x030201);
    EXPECT_EQ(schema.celle[1], 5);
    EXPECT_EQ(schema.celle[2], 0);
    schema.celle.fill(7);
    // A folder stands in for the unreadable file; the 7 set just before must survive the failed
    // call.
    EXPECT_EQ(leggi_livello(cartella.percorso().c_str(), schema), EISDIR);
    EXPECT_EQ(schema.celle[0], 7);
}

}  // namespace
