// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's watcher thread against SDL's real event queue: a push the
// full queue refused is made again; a hard link, a folder swapped by
// renames and a journal's close are told; once stopped the thread is gone
// and pushes nothing. Each case runs in a process of its own (one watcher a
// process, as in the preview).
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "livello/giornale.h"
#include "osservatore.h"
#include "processo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The process's threads still running: a joined thread may linger in /proc
// for a moment, flagged as exiting (PF_EXITING in its stat's flags).
int fili()
{
    constexpr unsigned long IN_USCITA = 0x4;
    int quanti = 0;
    for (const auto& voce : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::string stato = contenuto_file(voce.path().string() + "/stat");
        const std::size_t dopo_nome = stato.rfind(')');
        char lettera = 0;
        unsigned long segni = 0;
        if (dopo_nome == std::string::npos ||
            std::sscanf(stato.c_str() + dopo_nome + 1, " %c %*d %*d %*d %*d %*d %lu", &lettera, &segni) != 2)
            continue;  // gone while read
        if (!(segni & IN_USCITA))
            ++quanti;
    }
    return quanti;
}

class Osservatore : public testing::Test {
protected:
    CartellaTemporanea temporanea;
    std::string cartella = temporanea.percorso();
    std::string file;

    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(16, 16, 32, 0), nullptr) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    void crea_livello(const std::string& dove)
    {
        file = dove + "/level.map";
        scrivi_file(file, std::string(7400, '\0'));
    }

    // Lets what the last change still stirs come and go, as the main loop
    // reading the file would, so the next event is the next change's.
    static void lascia_calmare()
    {
        std::this_thread::sleep_for(100ms);
        file_in_lettura();
        arriva(EVENTO_FILE, 100ms);
        file_in_lettura();
    }

    // Whether an event of this type comes within the limit; others are dropped.
    static bool arriva(Uint8 tipo, std::chrono::milliseconds limite)
    {
        const auto scadenza = std::chrono::steady_clock::now() + limite;
        do {
            SDL_Event evento;
            while (SDL_PollEvent(&evento))
                if (evento.type == tipo)
                    return true;
            std::this_thread::sleep_for(5ms);
        } while (std::chrono::steady_clock::now() < scadenza);
        return false;
    }
};

TEST_F(Osservatore, UnaSpintaRifiutataSiRiprova)
{
    // A folder of its own in the build tree, not in /tmp: the thread wakes
    // for any entry made in a folder above the file, and a busy /tmp would
    // retry a refused push by chance, hiding a thread that never retries.
    std::string quieta = std::filesystem::current_path() / "osservatore.XXXXXX";
    ASSERT_NE(::mkdtemp(quieta.data()), nullptr);
    crea_livello(quieta);
    ASSERT_TRUE(avvia_osservatore(file.c_str()));
    // The queue filled up, as behind a main loop that is busy.
    SDL_Event riempitivo{};
    riempitivo.type = SDL_USEREVENT + 1;
    int spinti = 0;
    while (spinti < 100000 && SDL_PushEvent(&riempitivo) == 0)
        ++spinti;
    ASSERT_LT(spinti, 100000) << "SDL's queue never filled up";
    scrivi_file(file, std::string(7400, '\1'));
    std::this_thread::sleep_for(300ms);  // the thread meets the full queue
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: the save refused by a full queue was never told";
    // And the next save is told too: nothing was left pending.
    file_in_lettura();
    scrivi_file(file, std::string(7400, '\2'));
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: no event for the save after";
    ferma_osservatore();
    std::filesystem::remove_all(quieta);
}

// A write through a hard link in another folder is the followed file's
// own; once the file is replaced by rename, that link is another file's,
// and its writes are nothing to the preview.
TEST_F(Osservatore, UnLegameFisicoContaFinchEIlFile)
{
    crea_livello(cartella);
    CartellaTemporanea altrove;
    const std::string legame = altrove.file("b.map");
    std::filesystem::create_hard_link(file, legame);
    const auto scrivi_in_posto = [](const std::string& nome, char byte) {
        const int fd = ::open(nome.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0) << nome;
        const std::string livello(7400, byte);
        EXPECT_EQ(::write(fd, livello.data(), livello.size()), 7400);
        ::close(fd);
    };
    ASSERT_TRUE(avvia_osservatore(file.c_str()));
    scrivi_in_posto(legame, '\1');
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: a write through the hard link was not told";

    scrivi_file(cartella + "/nuovo", std::string(7400, '\2'));
    file_in_lettura();
    ASSERT_EQ(std::rename((cartella + "/nuovo").c_str(), file.c_str()), 0);
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: the replacement was not told";
    lascia_calmare();
    scrivi_in_posto(legame, '\3');
    EXPECT_FALSE(arriva(EVENTO_FILE, 300ms)) << "the old file's write was taken for the followed one's";
    // And the new file itself, written in place by its own name.
    file_in_lettura();
    scrivi_in_posto(file, '\4');
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: a write to the new file was not told";
    ferma_osservatore();
}

// A folder on the way swapped for another by two renames, as a script
// that puts a new set of levels in place does: the one renamed in is
// seen, though the first rename left nothing to watch at its name.
TEST_F(Osservatore, UnaCartellaRinominataAlSuoPostoSiVede)
{
    const std::string livelli = cartella + "/livelli";
    fs::create_directory(livelli);
    crea_livello(livelli);
    ASSERT_TRUE(avvia_osservatore(file.c_str()));
    ASSERT_EQ(std::rename(livelli.c_str(), (cartella + "/vecchi").c_str()), 0);
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: the folder moved away was not told";
    lascia_calmare();
    fs::create_directory(cartella + "/nuovi");
    scrivi_file(cartella + "/nuovi/level.map", std::string(7400, '\1'));
    ASSERT_EQ(std::rename((cartella + "/nuovi").c_str(), livelli.c_str()), 0);
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: the folder renamed in its place was not told";
    ferma_osservatore();
}

// A killed editor's journal is told closed a moment before its lock ends,
// and nothing is told when the lock ends: the journal is looked at again,
// unasked, for some seconds after its close.
TEST_F(Osservatore, UnGiornaleChiusoSiRiguardaAncora)
{
    crea_livello(cartella);
    ASSERT_TRUE(avvia_osservatore(file.c_str()));
    const int fd = ::open(nome_giornale(file).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: the journal's making was not told";
    lascia_calmare();
    ::close(fd);
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: the journal's close was not told";
    file_in_lettura();
    EXPECT_TRUE(arriva(EVENTO_FILE, 5s)) << "time-out: the journal was not looked at again after its close";
    ferma_osservatore();
}

TEST_F(Osservatore, FermatoNonCeNeSpingePiu)
{
    crea_livello(cartella);
    const int prima = fili();
    ASSERT_TRUE(avvia_osservatore(file.c_str()));
    EXPECT_EQ(fili(), prima + 1);
    ferma_osservatore();
    EXPECT_EQ(fili(), prima) << "the watcher thread still runs";
    scrivi_file(file, std::string(7400, '\1'));
    std::raise(SIGTERM);
    EXPECT_FALSE(arriva(EVENTO_FILE, 300ms));
    EXPECT_FALSE(arriva(SDL_QUIT, 0ms));
}

}  // namespace
