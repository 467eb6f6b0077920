// SPDX-License-Identifier: GPL-3.0-or-later
// converti_livello: levels through TMX and back byte for byte, with the real
// Tiled re-saving our maps in each of its layer formats, its renderer
// drawing them in the preview's colours, and bad maps refused cleanly.
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <png.h>
#include <pugixml.hpp>
#include <random>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

#include "pixel.h"
#include "processo.h"
#include "livello/schema.h"
#include "schema_testo.h"
#include "testi_prova.h"
#include "livello/sistema.h"
#include "strati_compressi.h"
#include "tmx.h"

#if defined(__SANITIZE_ADDRESS__)
// Runs the built converter as a child process in temporary folders, or calls leggi_tmx in this
// process, and checks the status, the messages and what is left on disk. Sample levels and small
// helpers that patch a map's text feed the cases: a map known to convert is altered in one detail,
// so that a failure points at that detail. The fixture for Tiled sets up its environment first,
// then sends files through Tiled and reads them back. The constant here tells the cases whether
// AddressSanitizer is on, which rules out a limit on address space.
constexpr bool CON_SANITIZER = true;
#elif defined(__has_feature)
// GCC announces AddressSanitizer by a macro, while Clang can be asked through __has_feature; a
// compiler that offers neither counts as building without it.
constexpr bool CON_SANITIZER = __has_feature(address_sanitizer);
#else
constexpr bool CON_SANITIZER = false;
#endif

namespace {

namespace fs = std::filesystem;

// Runs with the temporary folder as the working directory, so the names given are relative and
// come back just so in the converter's messages. Nothing is asserted here: the caller judges the
// status, the output and the errors, since many cases expect a refusal.
Esito converti(const CartellaTemporanea& cartella, const std::string& dentro, const std::string& fuori)
{
    return esegui({{CONVERTI_LIVELLO, dentro, fuori}, "", cartella.percorso(), {}});
}

// Edge values in every byte, then random cells of any 32-bit value.
std::vector<Schema> livelli_di_prova()
{
    std::vector<Schema> livelli;
    Schema limiti{};
    // The values set bits in each of a cell's four bytes, which become four separate layers in a
    // map: 0x01000000 touches the top byte alone, 0xFF00FF00 and 0x00FF00FF alternate ones. A byte
    // sent to the wrong layer or a lost sign therefore shows. The 14 values repeat over the 1850
    // cells, 132 times and two cells more.
    const std::int32_t valori[] = {0, 1, -1, INT_MIN, INT_MAX, 255, 256, 65535, 65536, 0x01000000,
                                   static_cast<std::int32_t>(0xFF00FF00u), 0x00FF00FF, 17, 0x11111111};
    for (std::size_t i = 0; i < CELLE; ++i)
        limiti.celle[i] = valori[i % std::size(valori)];
    livelli.push_back(limiti);
    // The seed is fixed, so each call returns the same levels. Tests rely on it: they write
    // livelli_di_prova()[2] to a file and later compare with a second call's [2]. Index 0 holds
    // the edge values, 1 to 6 the random ones and 7 the empty level; a level added in front would
    // shift them all.
    std::mt19937 caso(12);
    for (int n = 0; n < 6; ++n) {
        Schema schema{};
        for (std::int32_t& c : schema.celle)
            c = static_cast<std::int32_t>(caso());
        livelli.push_back(schema);
    }
    // The empty level: a zero cell is written in a map as GID 0, no tile at all, and not as the
    // tile numbered 0 of a tileset.
    livelli.push_back(Schema{});
    return livelli;
}

// Each sample level goes from .map to .tmx and back, and the last file must equal the first. The
// same three names serve every round, so from the second round on the converter also has to
// replace files that are already there, with the tileset pictures in place since the first.
TEST(Converti, AndataERitornoByteperByte)
{
    CartellaTemporanea cartella;
    for (const Schema& schema : livelli_di_prova()) {
        scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
        ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
        const Esito ritorno = converti(cartella, "l.tmx", "r.map");
        ASSERT_EQ(ritorno.stato, 0) << ritorno.errori;
        EXPECT_EQ(contenuto_file(cartella.file("r.map")), immagine_come_testo(schema));
    }
    EXPECT_TRUE(fs::exists(cartella.file("converti_livello.blocchi.png")));
    EXPECT_TRUE(fs::exists(cartella.file("converti_livello.byte.png")));
    // A short file: the cells it does not reach are empty, as in the editor.
    scrivi_file(cartella.file("corto.map"), std::string("\x05\x06\x07\x08\x09", 5));
    // Five bytes are one whole cell and the first byte of the second. The other three bytes of
    // that cell and the 1848 cells after it come back as zeros, so the file grows to its full
    // size: 5 + 7395 = 7400.
    ASSERT_EQ(converti(cartella, "corto.map", "corto.tmx").stato, 0);
    ASSERT_EQ(converti(cartella, "corto.tmx", "corto2.map").stato, 0);
    EXPECT_EQ(contenuto_file(cartella.file("corto2.map")),
              std::string("\x05\x06\x07\x08\x09", 5) + std::string(7395, '\0'));
}

// The usage text is taken once from --help and then demanded, word for word, after each complaint,
// so the help and the errors cannot drift apart. Changing an option means changing the first line
// checked here and the rows that name it.
TEST(Converti, UsoEDirezioni)
{
    CartellaTemporanea cartella;
    const Esito aiuto = esegui({{CONVERTI_LIVELLO, "--help"}, "", "", {}});
    EXPECT_EQ(aiuto.stato, 0);
    EXPECT_TRUE(aiuto.uscita.starts_with("usage: converti_livello [--tessere CARTELLA] [--rigoroso] IN OUT\n"));
    const std::string uso = aiuto.uscita;
    // What was wrong first, as getopt says it, then the usage.
    const std::pair<std::vector<std::string>, std::string> sbagliati[] = {
        {{"a.map", "b.map"}, "IN.map OUT.tmx, IN.tmx OUT.map, IN.map OUT.txt o IN.txt OUT.map, non 'a.map' 'b.map'"},
        {{"a.tmx", "b.tmx"}, "IN.map OUT.tmx, IN.tmx OUT.map, IN.map OUT.txt o IN.txt OUT.map, non 'a.tmx' 'b.tmx'"},
        {{"a.map", "b.png"}, "IN.map OUT.tmx, IN.tmx OUT.map, IN.map OUT.txt o IN.txt OUT.map, non 'a.map' 'b.png'"},
        {{"a.map"}, "manca OUT"},
        {{}, "mancano IN e OUT"},
        {{"a.map", "b.tmx", "c"}, "un argomento di troppo 'c'"},
        {{"-x", "b.tmx"}, "opzione non riconosciuta '-x'"},
        {{"a.map", "-x"}, "le opzioni vanno prima di IN e OUT: '-x'"},
        {{"--tessere", "t", "a.tmx", "b.map"}, "l'opzione '--tessere' vale solo da un livello a una mappa"},
        {{"--tessere", "", "a.map", "b.tmx"}, "l'opzione '--tessere' richiede una cartella, non un nome vuoto"},
        {{"--tessere"}, "l'opzione '--tessere' richiede un argomento"},
        {{"--tessere", "t", "a.map"}, "manca OUT"},
        {{"--rigoroso", "a.map"}, "manca OUT"},
        {{"--rigoroso", "--rigoroso", "a.map", "b.tmx"}, "l'opzione '--rigoroso' data due volte"},
        {{"--rigoroso", "a.tmx", "b.tmx"}, "IN.map OUT.tmx, IN.tmx OUT.map, IN.map OUT.txt o IN.txt OUT.map, non 'a.tmx' 'b.tmx'"},
        {{"--tessere", "t", "--tessere", "u", "a.map", "b.tmx"}, "l'opzione '--tessere' data due volte"},
        {{"--rigoroso", "--tessere", "t", "a.tmx", "b.map"}, "l'opzione '--tessere' vale solo da un livello a una mappa"},
        {{"--rigoroso", "--help"}, "l'opzione '--help' va data da sola"},
        {{"--version", "a.map", "b.tmx"}, "l'opzione '--version' va data da sola"},
    };
    // Each row is a command line without the program's name and the one complaint it must raise.
    // The comparison is of the whole standard error, so a second complaint, or one in another
    // wording, fails too.
    for (const auto& [parole, sbaglio] : sbagliati) {
        std::vector<std::string> argomenti = parole;
        argomenti.insert(argomenti.begin(), CONVERTI_LIVELLO);
        const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
        EXPECT_EQ(esito.stato, 1) << sbaglio;
        EXPECT_EQ(esito.errori, "converti_livello: " + sbaglio + "\n" + uso);
        EXPECT_EQ(esito.uscita, "");
    }
    // The folder served the whole table, so a count of zero shows that not one of the refused
    // command lines created anything there, not even a tileset picture.
    EXPECT_EQ(cartella.voci(), 0);
    const Esito versione = esegui({{CONVERTI_LIVELLO, "--version"}, "", "", {}});
    EXPECT_EQ(versione.stato, 0);
    EXPECT_EQ(versione.uscita, std::string("converti_livello ") + LIVELLI_VERSIONE + "\n");
    EXPECT_EQ(versione.errori, "");
    // The command line is right here and the input is missing: that is a reading error, told with
    // the system's reason and without the usage text behind it.
    const Esito manca = converti(cartella, "manca.map", "x.tmx");
    EXPECT_EQ(manca.stato, 1);
    EXPECT_EQ(manca.errori, std::string("converti_livello: impossibile leggere manca.map: ") +
                                std::strerror(ENOENT) + "\n");
}

TEST(Converti, UnaScritturaFallitaNonLasciaMezzoFile)
{
    // Under a size limit smaller than the map (SIGXFSZ at its default, as
    // after `ulimit -f`): status 1, the old map as it was, no temporary file.
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("l.map"), immagine_come_testo(livelli_di_prova()[1]));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);  // the tileset pictures are there now
    // A short text takes the place of the old map because it can be told at once from a cut-off
    // new one: a converter that wrote straight into l.tmx would leave the first 16384 bytes of XML
    // here.
    scrivi_file(cartella.file("l.tmx"), "la mappa di prima");
    // The limit must lie below the map's size. Three of the four layers have GIDs from 257 up,
    // three digits and a comma for nearly each cell, so they alone need about 3 x 1850 x 4 = 22200
    // bytes, more than 16384.
    const Esito esito =
        esegui({{CONVERTI_LIVELLO, "l.map", "l.tmx"}, "", cartella.percorso(), con_limite_file(16384)});
    // SIGXFSZ kills a process by default. An exit status of 1 together with the text of EFBIG
    // shows that the converter outlived the signal and got the failure from its write, which is
    // what lets it clean up.
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, std::string("converti_livello: impossibile scrivere l.tmx: ") + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(contenuto_file(cartella.file("l.tmx")), "la mappa di prima");
    EXPECT_EQ(cartella.voci(), 4);  // l.map, l.tmx and the two pictures
}

TEST(Converti, UnaFifoComeIngressoSoloConUnoScrittore)
{
    // Without a writer: refused as the editor refuses it, not an empty level.
    CartellaTemporanea cartella;
    const Schema schema = livelli_di_prova()[2];
    scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
    // The third letter tells the two names apart, m in f.map and t in f.tmx, and so picks an
    // output of the other kind. Both directions are tried because a level and a map are both given
    // as IN.
    for (const char* nome : {"f.map", "f.tmx"}) {
        ASSERT_EQ(::mkfifo(cartella.file(nome).c_str(), 0666), 0);
        const Esito esito = converti(cartella, nome, nome[2] == 'm' ? "x.tmx" : "x.map");
        // A plain open for reading would wait for a writer without end, and a non-blocking one
        // succeeds and reads end of file at once. A pipe without a writer therefore has to be
        // noticed and named, with the text of ENXIO.
        EXPECT_EQ(esito.stato, 1);
        EXPECT_EQ(esito.errori, std::string("converti_livello: impossibile leggere ") + nome + ": " +
                                    std::strerror(ENXIO) + "\n");
    }
    EXPECT_FALSE(fs::exists(cartella.file("x.tmx")));
    EXPECT_FALSE(fs::exists(cartella.file("x.map")));
    // With one, as from a shell: read to its end. Each writer starts beside
    // its own reader, not behind the conversion before it.
    const Esito andata = esegui({{"/bin/sh", "-c", std::string("cat l.map > f.map & ") + CONVERTI_LIVELLO +
                                                       " f.map x.tmx && { cat l.tmx > f.tmx & " +
                                                       CONVERTI_LIVELLO + " f.tmx x.map; }; wait"},
                                 "", cartella.percorso(), {}});
    EXPECT_EQ(andata.stato, 0) << andata.errori;
    // The contents are the proof that the pipes were read to their end: x.tmx must match the map
    // made earlier from the ordinary file, and x.map the level itself.
    EXPECT_EQ(contenuto_file(cartella.file("x.tmx")), contenuto_file(cartella.file("l.tmx")));
    EXPECT_EQ(contenuto_file(cartella.file("x.map")), immagine_come_testo(schema));
}

TEST(Converti, UnaMappaOltre64MiBNonELetta)
{
    // A sparse file: no disk space, and what is read stops at the cap.
    CartellaTemporanea cartella;
    const std::string grande = cartella.file("grande.tmx");
    scrivi_file(grande, "");
    // One byte past the limit: 64 x 1048576 + 1 = 67108865. Growing an empty file leaves a hole
    // that reads as zeros, so the size is real to the converter although no blocks are used.
    fs::resize_file(grande, (std::uintmax_t{64} << 20) + 1);
    const Esito esito = converti(cartella, "grande.tmx", "x.map");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, std::string("converti_livello: impossibile leggere grande.tmx: ") +
                                std::strerror(EFBIG) + "\n");
    EXPECT_FALSE(fs::exists(cartella.file("x.map")));
}

TEST(Converti, UnaConversioneInterrottaNonLasciaIlTemporaneo)
{
    // strace holds each fsync back three seconds: long enough for Ctrl-C
    // to land while the new map waits beside the old one. The signal waits
    // for the rename, then ends the converter: the new map whole, and no
    // temporary file. Every ending signal does so in the level library's
    // own test; here the converter is seen to leave it as the library does.
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    const int segnale = SIGINT;
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("l.map"), immagine_come_testo(livelli_di_prova()[5]));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);  // the pictures are there now
    // The finished map is kept as the yardstick. The same level gives the same bytes again, so the
    // interrupted run can be compared whole with this one.
    const std::string nuova = contenuto_file(cartella.file("l.tmx"));
    scrivi_file(cartella.file("l.tmx"), "la mappa di prima");
    // The child does nothing but change folder and start strace. If either step fails it leaves
    // through _exit: a normal return would run the rest of the test a second time in the copy, and
    // would remove the temporary folder under the parent.
    const pid_t traccia = ::fork();
    if (traccia == 0) {
        if (::chdir(cartella.percorso().c_str()) == 0)
            ::execl("/usr/bin/strace", "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                    "inject=fsync:delay_enter=3000000", CONVERTI_LIVELLO, "l.map", "l.tmx",
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The converter is strace's child; its temporary file shows when
    // it is there.
    pid_t convertitore = 0;
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Two things must be seen before the signal is sent: the converter's process number, and a
    // fifth entry in the folder beside l.map, l.tmx and the two pictures. With the number alone,
    // the signal could land before there is a temporary file to leave behind.
    while (std::chrono::steady_clock::now() < scadenza && (convertitore == 0 || cartella.voci() < 5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The kernel lists a thread's children here as numbers parted by blanks. The main thread's
        // number equals the process's, hence the same one twice in the path. Until strace has
        // started the converter the list is empty, atoi gives 0 and the loop goes on.
        const std::string figli = contenuto_file("/proc/" + std::to_string(traccia) + "/task/" +
                                             std::to_string(traccia) + "/children");
        convertitore = static_cast<pid_t>(std::atoi(figli.c_str()));
    }
    // This has to be fatal: kill with process number 0 would send the signal to the whole process
    // group, this test program included.
    ASSERT_GT(convertitore, 0) << "the converter did not start under strace";
    EXPECT_EQ(cartella.voci(), 5) << "no temporary file within 30 s";
    ::kill(convertitore, segnale);
    // Two endings are accepted below, death by SIGINT itself or the exit status 128 + 2 = 130, the
    // form in which shells report that signal.
    int stato = 0;
    ::waitpid(traccia, &stato, 0);
    // strace passes on how the converter ended: by the signal.
    EXPECT_TRUE((WIFSIGNALED(stato) && WTERMSIG(stato) == segnale) ||
                (WIFEXITED(stato) && WEXITSTATUS(stato) == 128 + segnale))
        << stato;
    EXPECT_EQ(contenuto_file(cartella.file("l.tmx")), nuova);
    EXPECT_EQ(cartella.voci(), 4);  // l.map, l.tmx and the two pictures
}

TEST(Converti, OutSostituitoTenendoCollegamentoProprietarioEPermessi)
{
    CartellaTemporanea cartella;
    const Schema schema = livelli_di_prova()[3];
    scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
    // OUT a link into the game's data: the game's level is the one renewed,
    // and a private one of another user keeps its owner (as root) and mode.
    fs::create_directories(cartella.file("gioco/livelli"));
    const std::string livello = cartella.file("gioco/livelli/1.map");
    scrivi_file(livello, "vecchio");
    ::chmod(livello.c_str(), 0600);
    // Only root can give the file to another user. Elsewhere the chown is not tried, altrui is
    // false and the owner is left unchecked, while the link, the contents and the mode are checked
    // all the same.
    const bool altrui = ::geteuid() == 0 && ::chown(livello.c_str(), 65534, 65534) == 0;
    fs::create_symlink("gioco/livelli/1.map", cartella.file("uno.map"));
    const Esito esito = converti(cartella, "l.tmx", "uno.map");
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.errori, "");
    // These two checks belong together. A rename onto the name uno.map would put a regular file in
    // the link's place and leave the game's level as it was, so the converter has to follow the
    // link first and replace what it leads to.
    EXPECT_TRUE(fs::is_symlink(cartella.file("uno.map")));
    EXPECT_EQ(contenuto_file(livello), immagine_come_testo(schema));
    struct stat info {};
    ::stat(livello.c_str(), &info);
    // st_mode also carries the kind of file, so it is masked to the permission and special bits. A
    // replacement made with default permissions would typically show as 0644 here and open a
    // private level to others.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    if (altrui) {
        EXPECT_EQ(info.st_uid, 65534u);
    }
}

TEST(Converti, UnNomeLungoQuantoLeciteVaBene)
{
    // 255 bytes, the longest name the directory takes: OUT may have it, and
    // the map of that name converts back.
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("l.map"), immagine_come_testo(livelli_di_prova()[4]));
    // 251 letters and the four of the ending make 255 bytes. A temporary name made by adding
    // something to this one would be too long for the directory and could not be created, so the
    // temporary file's name must not grow with OUT's.
    const std::string fuori = std::string(251, 'n') + ".tmx";
    const Esito esito = converti(cartella, "l.map", fuori);
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    const Esito ritorno = converti(cartella, fuori, "r.map");
    EXPECT_EQ(ritorno.stato, 0) << ritorno.errori;
    EXPECT_EQ(contenuto_file(cartella.file("r.map")), immagine_come_testo(livelli_di_prova()[4]));
    EXPECT_EQ(cartella.voci(), 5);  // l.map, r.map, the map, two pictures: nothing else
}

// A level as a map, for the cases that write a level.
void con_mappa(const CartellaTemporanea& cartella)
{
    // Leaves l.map, l.tmx and the two pictures, and the callers that count entries start from
    // those four. The level is the one at index 2, which callers compare with. A failed assertion
    // ends this helper alone and not the test that called it, so read the first failure reported.
    scrivi_file(cartella.file("l.map"), immagine_come_testo(livelli_di_prova()[2]));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
}

// The reason is the text that strerror gives in this process, so the comparison holds as long as
// the test and the converter run in the same locale.
std::string impossibile_scrivere(const std::string& file, int errore)
{
    return "converti_livello: impossibile scrivere " + file + ": " + std::strerror(errore) + "\n";
}

TEST(Converti, UnOutCheNonEUnFileRegolareResta)
{
    CartellaTemporanea cartella;
    con_mappa(cartella);
    // A FIFO nobody reads: not waited on, not turned into a file. Every kind
    // of file that is not a regular one, behind links or not, is refused
    // the same way in the level library's own test.
    ASSERT_EQ(::mkfifo(cartella.file("tubo.map").c_str(), 0666), 0);
    const Esito esito = converti(cartella, "l.tmx", "tubo.map");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, impossibile_scrivere("tubo.map", ENOTSUP));
    EXPECT_TRUE(fs::is_fifo(cartella.file("tubo.map")));
}

// A map that cannot be written is known before the tileset pictures are:
// the refused conversion leaves the folder as it was.
TEST(Converti, UnaMappaRifiutataNonScriveLeFigure)
{
    // Each row puts an obstacle where OUT should go, through a function that gets its full path,
    // and names the error whose text must be printed. A link counts as what it leads to: the one
    // to a directory gives EISDIR, like the directory itself.
    const struct {
        const char* caso;
        std::function<void(const std::string&)> fai;
        int errore;
    } casi[] = {
        {"a directory", [](const std::string& out) { fs::create_directory(out); }, EISDIR},
        {"a FIFO", [](const std::string& out) { ASSERT_EQ(::mkfifo(out.c_str(), 0666), 0); }, ENOTSUP},
        {"a link to a directory",
         [](const std::string& out) {
             // The directory stands beside the link as m.tmx.d, and the link holds only that file
             // name, which is looked up from the link's own folder.
             fs::create_directory(out + ".d");
             fs::create_symlink(fs::path(out + ".d").filename(), out);
         },
         EISDIR},
    };
    for (const auto& caso : casi) {
        for (const bool rigoroso : {false, true}) {
            SCOPED_TRACE(std::string(caso.caso) + (rigoroso ? ", --rigoroso" : ""));
            CartellaTemporanea cartella;
            scrivi_file(cartella.file("l.map"), immagine_come_testo(livelli_di_prova()[2]));
            caso.fai(cartella.file("m.tmx"));
            // Counted after the obstacle is in place, as the rows add different numbers of
            // entries: with l.map there are two for the directory and the FIFO, and three for the
            // link with its directory.
            const int prima = cartella.voci();
            std::vector<std::string> argomenti{CONVERTI_LIVELLO, "l.map", "m.tmx"};
            // Options are taken only before IN and OUT, so this one goes right behind the
            // program's name. The refusal and its text must be the same with it and without.
            if (rigoroso)
                argomenti.insert(argomenti.begin() + 1, "--rigoroso");
            const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
            EXPECT_EQ(esito.stato, 1);
            EXPECT_EQ(esito.errori, impossibile_scrivere("m.tmx", caso.errore));
            EXPECT_EQ(cartella.voci(), prima);  // no picture, no temporary file
        }
    }
}

TEST(Converti, UnDispositivoDietroILegamiResta)
{
    // The fault as root meets it: a level name that leads to /dev/null.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes a device and may replace /dev/null";
    CartellaTemporanea cartella;
    con_mappa(cartella);
    // A device of our own first, so that a converter that would replace it
    // never reaches the system's /dev/null.
    ASSERT_EQ(::mknod(cartella.file("nullo").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    // Two links in a row, nullo.map to giro to nullo, so looking one step behind the name is not
    // enough: the kind of file has to be judged at the end of the chain.
    fs::create_symlink("nullo", cartella.file("giro"));
    fs::create_symlink("giro", cartella.file("nullo.map"));
    Esito esito = converti(cartella, "l.tmx", "nullo.map");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, impossibile_scrivere("nullo.map", ENODEV));
    // Fatal on purpose: if our own device has been replaced by a regular file, the case must end
    // here, before the same conversion is pointed at the system's device.
    ASSERT_TRUE(fs::is_character_file(cartella.file("nullo")));
    fs::create_symlink("/dev/null", cartella.file("sistema.map"));
    esito = converti(cartella, "l.tmx", "sistema.map");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, impossibile_scrivere("sistema.map", ENODEV));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(Converti, UnOutDiSolaLetturaNonESostituito)
{
    CartellaTemporanea cartella;
    con_mappa(cartella);
    // The folder is opened to everybody so that the refusal can come only from the file's own
    // mode, 0444. Replacing by rename asks for permission on the folder and not on the file, so
    // without a check of its own the converter would succeed here and swap a read-only level.
    fs::permissions(cartella.percorso(), fs::perms::all);
    scrivi_file(cartella.file("sola.map"), "vecchio");
    fs::permissions(cartella.file("sola.map"), fs::perms(0444));
    // Root passes these permission checks whatever the mode says, so the converter has to run as
    // an ordinary user. The helper returns the start of the command line, and the arguments are
    // added behind it.
    std::vector<std::string> argomenti = senza_privilegi(CONVERTI_LIVELLO);
    argomenti.insert(argomenti.end(), {"l.tmx", "sola.map"});
    const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, impossibile_scrivere("sola.map", EACCES));
    EXPECT_EQ(contenuto_file(cartella.file("sola.map")), "vecchio");
    EXPECT_EQ(cartella.voci(), 5);  // l.map, l.tmx, two pictures, sola.map
}

// Without its header, getfacl prints only the entries and leaves out the file's name, owner and
// group. Two outputs can then be compared as whole texts, before and after a conversion.
std::string acl_di(const std::string& file)
{
    return esegui({{"/usr/bin/getfacl", "--omit-header", file}, "", "", {}}).uscita;
}

TEST(Converti, OutTieneACLEAttributiEstesi)
{
    CartellaTemporanea cartella;
    con_mappa(cartella);
    const std::string file = cartella.file("gruppo.map");
    scrivi_file(file, "vecchio");
    ::chmod(file.c_str(), 0640);
    // A named user may read; the group no more than read (the mask).
    const Esito acl = esegui({{"/usr/bin/setfacl", "-m", "u:nobody:r,g::rw,m::r", file}, "", "", {}});
    if (acl.stato != 0)
        GTEST_SKIP() << "setfacl refused (the acl package in scripts/setup.sh has it): " << acl.errori;
    if (::setxattr(file.c_str(), "user.prova", "valore", 6, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    const std::string prima = acl_di(file);
    // Makes sure that the named user's entry is really there before the conversion. Without it,
    // the comparison of before and after could succeed with nothing to preserve.
    ASSERT_NE(prima.find("user:nobody:r--"), std::string::npos) << prima;
    Esito esito = converti(cartella, "l.tmx", "gruppo.map");
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.errori, "");
    EXPECT_EQ(contenuto_file(file), immagine_come_testo(livelli_di_prova()[2]));
    EXPECT_EQ(acl_di(file), prima);
    char valore[16] = "";
    // getxattr returns the length of the value, 6 for "valore", and adds no terminator. The buffer
    // starts out all zeros, which is what lets the next check read it as a string.
    EXPECT_EQ(::getxattr(file.c_str(), "user.prova", valore, sizeof valore), 6);
    EXPECT_STREQ(valore, "valore");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));  // group r--, as the mask

    // An old file its user may write but not read: its ACL and attributes
    // cannot be read to be kept, and that is said.
    fs::permissions(cartella.percorso(), fs::perms::all);
    scrivi_file(cartella.file("cieco.map"), "vecchio");
    fs::permissions(cartella.file("cieco.map"), fs::perms(0200));
    // As root, the file is first given to the unprivileged user: mode 0200 lets only the owner
    // write, so under any other owner the conversion would be refused instead of carried out with
    // a warning.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(cartella.file("cieco.map").c_str(), 65534, 65534), 0);
    }
    std::vector<std::string> argomenti = senza_privilegi(CONVERTI_LIVELLO);
    argomenti.insert(argomenti.end(), {"l.tmx", "cieco.map"});
    esito = esegui({argomenti, "", cartella.percorso(), {}});
    // The attributes that could not be read are a warning and not a failure: the level is
    // replaced, the status is 0, and the mode, which can be learnt without reading the file, is
    // still kept.
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.errori, std::string("converti_livello: cieco.map: sostituito senza l'ACL e gli attributi "
                                        "estesi del vecchio file: ") +
                                std::strerror(EACCES) + "\n");
    EXPECT_EQ(fs::status(cartella.file("cieco.map")).permissions(), fs::perms(0200));
}

// Tells whether a file was touched even when its bytes are the same: a new file renamed into place
// has another inode, and one rewritten in place has a new modification time.
struct Impronta {
    ino_t inode;
    timespec tempo;
};

// A failed stat is reported but does not end the test; the structure starts as zeros, so a zero
// inode and time come back and the comparisons that follow may fail as well.
Impronta impronta(const std::string& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return {st.st_ino, st.st_mtim};
}

TEST(Converti, LeFigureDelleTessereNonSostituisconoNulla)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("l.map"), immagine_come_testo(livelli_di_prova()[1]));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
    // The bytes painted at build time, the same that are installed for Tiled.
    for (const char* nome : {"converti_livello.blocchi.png", "converti_livello.byte.png"})
        EXPECT_EQ(contenuto_file(cartella.file(nome)), contenuto_file(std::string(TESSERE_COSTRUITE) + "/" + nome)) << nome;

    // Ours already there: left as they are, not even rewritten.
    const timespec passato[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, cartella.file("converti_livello.blocchi.png").c_str(), passato, 0);
    // The file's times were just set to 1000000000 seconds, far in the past. A rewrite would bring
    // the present time, so it shows even when it happens within the same second as the first
    // conversion.
    const Impronta prima = impronta(cartella.file("converti_livello.blocchi.png"));
    ASSERT_EQ(converti(cartella, "l.map", "l2.tmx").stato, 0);
    const Impronta dopo = impronta(cartella.file("converti_livello.blocchi.png"));
    EXPECT_EQ(dopo.inode, prima.inode);
    EXPECT_EQ(dopo.tempo.tv_sec, prima.tempo.tv_sec);

    // A game's own file of that name: nothing at all is written.
    ::unlink(cartella.file("converti_livello.blocchi.png").c_str());
    // Just one of the two pictures is in the way and the other is missing. A converter that
    // checked and wrote them one at a time could create blocchi before meeting the foreign byte,
    // so both have to be looked at before anything is written.
    scrivi_file(cartella.file("converti_livello.byte.png"), "lo sprite del gioco");
    const Esito fermo = converti(cartella, "l.map", "nuovo.tmx");
    EXPECT_EQ(fermo.stato, 1);
    EXPECT_EQ(fermo.errori, "converti_livello: ./converti_livello.byte.png esiste già e non è una figura di "
                            "converti_livello: non lo sostituisco\n");
    EXPECT_EQ(contenuto_file(cartella.file("converti_livello.byte.png")), "lo sprite del gioco");
    EXPECT_FALSE(fs::exists(cartella.file("nuovo.tmx")));
    EXPECT_FALSE(fs::exists(cartella.file("converti_livello.blocchi.png")));
    // A FIFO of that name is not waited on, and not replaced.
    ::unlink(cartella.file("converti_livello.byte.png").c_str());
    ASSERT_EQ(::mkfifo(cartella.file("converti_livello.byte.png").c_str(), 0600), 0);
    const Esito fifo = converti(cartella, "l.map", "nuovo.tmx");
    // Opening a pipe nobody writes to would hang the converter or look like an empty file. It is
    // refused by its kind instead, with ENOTSUP, and has to be a pipe still when the converter has
    // ended.
    EXPECT_EQ(fifo.stato, 1);
    EXPECT_EQ(fifo.errori, std::string("converti_livello: impossibile leggere ./converti_livello.byte.png: ") +
                               std::strerror(ENOTSUP) + "\n");
    EXPECT_TRUE(fs::is_fifo(cartella.file("converti_livello.byte.png")));

    // The earlier version's names belong to the game now: never touched.
    CartellaTemporanea altra;
    scrivi_file(altra.file("l.map"), immagine_come_testo(livelli_di_prova()[2]));
    scrivi_file(altra.file("blocchi.png"), "del gioco");
    scrivi_file(altra.file("byte.png"), "del gioco");
    ASSERT_EQ(converti(altra, "l.map", "l.tmx").stato, 0);
    EXPECT_EQ(contenuto_file(altra.file("blocchi.png")), "del gioco");
    EXPECT_EQ(contenuto_file(altra.file("byte.png")), "del gioco");
    // And a map of that version, naming them, still converts back.
    std::string vecchia = contenuto_file(altra.file("l.tmx"));
    // A map of the older naming is made from a fresh one by changing the two picture names. It
    // converts back because the tilesets are known by their own names, blocchi and byte, and not
    // by the file that holds the picture.
    vecchia = con(con(vecchia, "converti_livello.blocchi.png", "blocchi.png"), "converti_livello.byte.png", "byte.png");
    scrivi_file(altra.file("vecchia.tmx"), vecchia);
    const Esito ritorno = converti(altra, "vecchia.tmx", "r.map");
    EXPECT_EQ(ritorno.stato, 0) << ritorno.errori;
    EXPECT_EQ(contenuto_file(altra.file("r.map")), immagine_come_testo(livelli_di_prova()[2]));
}

TEST(Converti, LeTessereDaUnAltraCartella)
{
    // The map names the pictures where they are, and none is written.
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("l.map"), immagine_come_testo(livelli_di_prova()[1]));
    // The folder's name contains the two characters that cannot stand as they are in a
    // double-quoted XML attribute, & and the quote itself. They must appear in the map as &amp;
    // and &quot;, or the map would not parse on the way back.
    const Esito esito = esegui({{CONVERTI_LIVELLO, "--tessere", "/usr/share/a&\"b", "l.map", "l.tmx"}, "",
                                cartella.percorso(), {}});
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    const std::string tmx = contenuto_file(cartella.file("l.tmx"));
    EXPECT_NE(tmx.find("<image source=\"/usr/share/a&amp;&quot;b/converti_livello.blocchi.png\""), std::string::npos);
    EXPECT_NE(tmx.find("<image source=\"/usr/share/a&amp;&quot;b/converti_livello.byte.png\""), std::string::npos);
    // Only l.map and l.tmx are there. The conversion back, which follows, succeeds all the same,
    // so it does not need the pictures beside the map.
    EXPECT_EQ(cartella.voci(), 2);
    EXPECT_EQ(converti(cartella, "l.tmx", "r.map").stato, 0);
    EXPECT_EQ(contenuto_file(cartella.file("r.map")), immagine_come_testo(livelli_di_prova()[1]));
}

// The map with layer a's <data> replaced by this one.
std::string con_dati_a(const std::string& mappa, const std::string& dati)
{
    // Layer a comes first in our maps, so the first data element found is its own. The 7 is the
    // length of the closing tag, which goes away with the old element: the replacement has to
    // bring both its tags.
    const std::size_t inizio = mappa.find("<data");
    const std::size_t fine = mappa.find("</data>", inizio) + 7;
    return mappa.substr(0, inizio) + dati + mappa.substr(fine);
}

TEST(Converti, MappeSbagliateRifiutateSenzaToccareIlLivello)
{
    Schema schema{};
    // The four bytes differ, so each layer has its own number in the first cell: 4 in a, 3 in b, 2
    // in c_basso and 1 in c_alto. The tiles of blocchi start at GID 1, so layer a's CSV begins
    // with 4 + 1 = 5, the field that the rows below replace.
    cella(schema, 0, 0) = 0x01020304;
    const std::string buona = tmx_del_livello(schema);
    const std::string dati_a = "<data encoding=\"csv\">\n";
    // Some numbers of the rows: 2147483653 is 2^31 + 5, GID 5 with TMX's flag for a horizontal
    // flip. 600 falls in the tileset at 257 as its tile 343, past 255. Base64 AAAA is three zero
    // bytes, fewer than the four of one GID, hence 0 cells; taken as zlib or zstd, the same bytes
    // are no valid stream.
    const struct {
        std::string mappa;
        std::string messaggio;
    } casi[] = {
        {con(buona, "width=\"50\" height=\"37\" tilewidth", "width=\"49\" height=\"37\" tilewidth"),
         "<map>: 49 x 37 tessere invece di 50 x 37"},
        {con(buona, "infinite=\"0\"", "infinite=\"1\""), "<map>: la mappa è infinita"},
        {con(buona, "orientation=\"orthogonal\"", "orientation=\"isometric\""), "non è ortogonale"},
        {con(buona, "name=\"b\"", "name=\"bb\""), "manca lo strato \"b\""},
        {con(buona, "name=\"c_alto\"", "name=\"b\""), "strato \"b\" ripetuto"},
        {con(buona, "name=\"byte\"", "name=\"altro\""),
         "strato b, riga 0 colonna 0: tessera del tileset sconosciuto \"altro\""},
        {con(buona, dati_a + "5,", dati_a + "2147483653,"), "strato a, riga 0 colonna 0: tessera capovolta o ruotata"},
        {con(buona, dati_a + "5,0,", dati_a + "5,600,"), "strato a, riga 0 colonna 1: tessera 600 fuori dai valori 0-255"},
        {con(buona, dati_a, "<data encoding=\"base64\" compression=\"lzma\">"),
         "strato a: compressione sconosciuta \"lzma\""},
        {con(buona, dati_a, "<data encoding=\"base32\">"), "strato a: codifica sconosciuta \"base32\""},
        {con(buona, dati_a + "5,", dati_a), "strato a: 1849 celle invece di 1850"},
        {con(buona, dati_a + "5,", dati_a + "5,x,"), "strato a, riga 0 colonna 1: \"x\" non è un numero di tessera"},
        {con_dati_a(buona, "<data encoding=\"base64\">AA*A</data>"), "strato a: dati base64 non validi"},
        {con_dati_a(buona, "<data encoding=\"base64\">AAAA</data>"), "strato a: 0 celle invece di 1850"},
        {con_dati_a(buona, "<data encoding=\"base64\" compression=\"zlib\">AAAA</data>"),
         "strato a: dati zlib non validi"},
        {con_dati_a(buona, "<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"),
         "strato a: dati zstd non validi"},
        {con_dati_a(buona, "<data><chunk x=\"0\" y=\"0\"/></data>"), "strato a: dati a blocchi di una mappa infinita"},
        {buona.substr(0, buona.size() / 2), "XML non valido"},
        {"<mappa/>", "manca l'elemento <map>"},
    };
    CartellaTemporanea cartella;
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.messaggio);
        // Both files are written anew for each row, so a map accepted by mistake in one row cannot
        // spoil OUT for the next.
        scrivi_file(cartella.file("m.tmx"), caso.mappa);
        scrivi_file(cartella.file("out.map"), "vecchio");
        const Esito esito = converti(cartella, "m.tmx", "out.map");
        EXPECT_EQ(esito.stato, 1);
        EXPECT_TRUE(esito.errori.starts_with("converti_livello: m.tmx: ")) << esito.errori;
        // Only a part of the message is looked for, since a parser's complaint may carry further
        // detail. The start, with the program and the file, is checked apart.
        EXPECT_NE(esito.errori.find(caso.messaggio), std::string::npos) << esito.errori;
        EXPECT_EQ(contenuto_file(cartella.file("out.map")), "vecchio");
    }
    EXPECT_EQ(cartella.voci(), 2);  // no temporary file left behind
}

TEST(Converti, DiceCosaLasciaFuori)
{
    Schema schema{};
    cella(schema, 2, 3) = 0x01020304;
    const std::string buona = tmx_del_livello(schema);
    // A hidden tile layer of another name: its data is never looked at.
    const std::string decor = " <layer id=\"9\" name=\"decor\" width=\"50\" height=\"37\" visible=\"0\">\n"
                              "  <data encoding=\"csv\">7</data>\n </layer>\n";
    // Each addition goes in just before the map's end, after our own layers, and the second column
    // is the whole of standard error. The first row adds nothing and so holds that a plain map is
    // converted in silence; the third shows that layers inside a group are found and that a single
    // object is told in the singular.
    const struct {
        std::string aggiunta;  // put in before </map>
        std::string errori;
    } casi[] = {
        {"", ""},
        {decor, "converti_livello: m.tmx: lasciato fuori lo strato \"decor\"\n"},
        {" <objectgroup id=\"6\" name=\"nemici\"><object id=\"1\" x=\"3\" y=\"4\"/>"
         "<object id=\"2\" x=\"5\" y=\"6\"/></objectgroup>\n"
         " <group id=\"7\" name=\"g\"><imagelayer id=\"8\" name=\"cielo\"/>"
         "<objectgroup id=\"10\" name=\"uno\"><object id=\"3\"/></objectgroup></group>\n",
         "converti_livello: m.tmx: lasciato fuori lo strato di oggetti \"nemici\" (2 oggetti)\n"
         "converti_livello: m.tmx: lasciato fuori lo strato d'immagine \"cielo\"\n"
         "converti_livello: m.tmx: lasciato fuori lo strato di oggetti \"uno\" (1 oggetto)\n"},
        // A tileset of another name that no tile of our layers uses.
        {" <tileset firstgid=\"600\" name=\"decori\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" "
         "columns=\"2\"/>\n",
         "converti_livello: m.tmx: lasciato fuori il tileset \"decori\"\n"},
    };
    CartellaTemporanea cartella;
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.errori);
        scrivi_file(cartella.file("m.tmx"), con(buona, "</map>", caso.aggiunta + "</map>"));
        const Esito esito = converti(cartella, "m.tmx", "out.map");
        // What is left out is only reported: the status stays 0 and the level must equal the one
        // made without the additions.
        EXPECT_EQ(esito.stato, 0);
        EXPECT_EQ(esito.errori, caso.errori);
        EXPECT_EQ(contenuto_file(cartella.file("out.map")), immagine_come_testo(schema));
    }
}

TEST(Converti, LeProprietaPersonaliSonoDette)
{
    // Tiled keeps a designer's custom properties in the map; a level has no
    // place for any but the objective.
    Schema schema{};
    cella(schema, 2, 3) = 0x01020304;
    const std::string buona = tmx_del_livello(schema);
    const std::string proprieta = " <properties>\n  <property name=\"autore\" value=\"Ada\"/>\n"
                                  "  <property name=\"difficile\" type=\"bool\" value=\"true\"/>\n </properties>\n";
    // The rows hang a property on one place after another. An empty value is told as well, as for
    // the group's p, while a layer left out whole is named once and its properties are not listed
    // besides.
    const struct {
        const char* caso;
        std::string mappa;
        std::string errori;
    } casi[] = {
        {"of the map", con(buona, " <tileset", proprieta + " <tileset"),
         "lasciato fuori la proprietà \"autore\" della mappa\n"
         "converti_livello: m.tmx: lasciato fuori la proprietà \"difficile\" della mappa\n"},
        {"of a layer", con(buona, "name=\"b\" width=\"50\" height=\"37\" visible=\"0\">\n",
                           "name=\"b\" width=\"50\" height=\"37\" visible=\"0\">\n  <properties><property "
                           "name=\"nota\" value=\"x\"/></properties>\n"),
         "lasciato fuori la proprietà \"nota\" dello strato \"b\"\n"},
        {"of a tile and of a tileset", con(buona, "width=\"256\" height=\"256\"/>\n",
                                           "width=\"256\" height=\"256\"/>\n  <properties><property name=\"t\" "
                                           "value=\"1\"/></properties>\n  <tile id=\"7\"><properties><property "
                                           "name=\"solida\" type=\"bool\" value=\"true\"/></properties></tile>\n"),
         "lasciato fuori la proprietà \"t\" del tileset \"blocchi\"\n"
         "converti_livello: m.tmx: lasciato fuori la proprietà \"solida\" della tessera 7 del tileset \"blocchi\"\n"},
        {"of a group around layer a", con(con(buona, " <layer id=\"1\"", " <group id=\"8\" name=\"g\">\n  <properties>"
                                                                          "<property name=\"p\" value=\"\"/></properties>\n <layer id=\"1\""),
                                          " <layer id=\"2\"", " </group>\n <layer id=\"2\""),
         "lasciato fuori la proprietà \"p\" del gruppo \"g\"\n"},
        // Left out whole, named once.
        {"of a decor layer", con(buona, "</map>", " <layer id=\"9\" name=\"decor\" width=\"50\" height=\"37\">\n"
                                                  "  <properties><property name=\"p\" value=\"1\"/></properties>\n"
                                                  "  <data encoding=\"csv\">7</data>\n </layer>\n</map>"),
         "lasciato fuori lo strato \"decor\"\n"},
        {"of an object", con(buona, "</map>", " <objectgroup id=\"6\" name=\"nemici\"><object id=\"1\"><properties>"
                                              "<property name=\"vita\" type=\"int\" value=\"3\"/></properties></object>"
                                              "</objectgroup>\n</map>"),
         "lasciato fuori lo strato di oggetti \"nemici\" (1 oggetto)\n"},
    };
    CartellaTemporanea cartella;
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        scrivi_file(cartella.file("m.tmx"), caso.mappa);
        const Esito esito = converti(cartella, "m.tmx", "out.map");
        EXPECT_EQ(esito.stato, 0);
        // The start of the first line is added here for all rows. A row that expects two lines
        // therefore spells out the program and the file only for its second.
        EXPECT_EQ(esito.errori, "converti_livello: m.tmx: " + caso.errori);
        EXPECT_EQ(contenuto_file(cartella.file("out.map")), immagine_come_testo(schema));
    }
}

TEST(Converti, RigorosoNonScriveQuelloCheIlLivelloNonTiene)
{
    // Strictly, what the level cannot keep stops the conversion before OUT
    // is touched: no level is written and then taken back.
    Schema schema{};
    cella(schema, 2, 3) = 0x01020304;
    // The third argument gives the map an objective, written as a property of the map. That one a
    // level can hold, so it must not show up among the losses below.
    const std::string buona = tmx_del_livello(schema, "", "la meta");
    const std::string decor = " <layer id=\"9\" name=\"decor\" width=\"50\" height=\"37\">\n"
                              "  <data encoding=\"csv\">7</data>\n </layer>\n";
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("vecchio.map"), "vecchio");
    const struct {
        const char* caso;
        std::string mappa;
        std::string errori;
    } casi[] = {
        {"a decor layer and a property", con(con(buona, "</map>", decor + "</map>"), "value=\"la meta\"/>",
                                             "value=\"la meta\"/>\n  <property name=\"autore\" value=\"Ada\"/>"),
         "converti_livello: m.tmx: il livello non ha posto per lo strato \"decor\"\n"
         "converti_livello: m.tmx: il livello non ha posto per la proprietà \"autore\" della mappa\n"},
        {"an unused tileset", con(buona, " <layer", " <tileset firstgid=\"600\" name=\"decori\" tilecount=\"4\"/>\n <layer"),
         "converti_livello: m.tmx: il livello non ha posto per il tileset \"decori\"\n"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        scrivi_file(cartella.file("m.tmx"), caso.mappa);
        // Each map is tried with an OUT that exists and one that does not: the old level must keep
        // its text and the new name must not appear. The message is the same for both, since it
        // speaks of the map.
        for (const char* fuori : {"vecchio.map", "nuovo.map"}) {
            const Esito esito = esegui({{CONVERTI_LIVELLO, "--rigoroso", "m.tmx", fuori}, "", cartella.percorso(), {}});
            EXPECT_EQ(esito.stato, 1);
            // Each loss is listed, although the first is reason enough to refuse: the map with a
            // decor layer and a property gives two lines, so a designer can mend both in one go.
            EXPECT_EQ(esito.errori, caso.errori);
        }
        EXPECT_EQ(contenuto_file(cartella.file("vecchio.map")), "vecchio");
        EXPECT_FALSE(fs::exists(cartella.file("nuovo.map")));
        EXPECT_EQ(cartella.voci(), 2);
    }
    // What it can keep goes through as without the option, objective and all.
    scrivi_file(cartella.file("m.tmx"), buona);
    // This run comes last because it succeeds and overwrites vecchio.map, whose old text the
    // refused cases needed intact.
    const Esito esito = esegui({{CONVERTI_LIVELLO, "--rigoroso", "m.tmx", "vecchio.map"}, "", cartella.percorso(), {}});
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.errori, "");
    EXPECT_EQ(contenuto_file(cartella.file("vecchio.map")), immagine_come_testo(schema) + "la meta");
}

// The map's property "obiettivo" as pugixml reads it, and whether there is one.
std::pair<bool, std::string> obiettivo_della_mappa(const std::string& tmx)
{
    pugi::xml_document documento;
    EXPECT_TRUE(documento.load_string(tmx.c_str()));
    // A missing element gives an empty pugixml node, and its attribute reads as an empty string.
    // The flag beside the text is what tells a map without the property from one that has it
    // empty.
    const pugi::xml_node proprieta =
        documento.child("map").child("properties").find_child_by_attribute("property", "name", "obiettivo");
    return {bool(proprieta), proprieta.attribute("value").value()};
}

TEST(Converti, LObiettivoDiventaLaProprietaDellaMappaETorna)
{
    CartellaTemporanea cartella;
    const Schema schema = livelli_di_prova()[1];
    // Texts that are easily lost on the way: the characters XML escapes, a tab, which a parser
    // turns into a blank when it stands raw in an attribute, and blanks in a row or at the end.
    // Then come UTF-8 of several lengths, the longest objective allowed, 1000 bytes, a lone blank,
    // and U+007F with U+0080, control characters that XML 1.0 does admit.
    for (const std::string& obiettivo :
         {std::string("Raccogli le tre chiavi"), std::string("a & b < c > d \"e\" 'f'\tg  h "),
          std::string("Arriva all'uscita: è dura \xF0\x9F\x8F\x86 \xE2\x86\x92"), std::string(1000, 'o'),
          std::string(" "), std::string("\x7F\xC2\x80")}) {
        SCOPED_TRACE(obiettivo.substr(0, 30));
        // In a level file the objective is simply the bytes after the grid, with no length and no
        // terminator, so the file is 7400 bytes plus the text.
        const std::string livello = immagine_come_testo(schema) + obiettivo;
        scrivi_file(cartella.file("l.map"), livello);
        const Esito andata = converti(cartella, "l.map", "l.tmx");
        ASSERT_EQ(andata.stato, 0) << andata.errori;
        EXPECT_EQ(andata.errori, "");
        EXPECT_EQ(obiettivo_della_mappa(contenuto_file(cartella.file("l.tmx"))), std::make_pair(true, obiettivo));
        const Esito ritorno = converti(cartella, "l.tmx", "r.map");
        ASSERT_EQ(ritorno.stato, 0) << ritorno.errori;
        EXPECT_EQ(ritorno.errori, "");  // the objective is not left out
        EXPECT_EQ(contenuto_file(cartella.file("r.map")), livello);
    }
    // No objective, no property: the level comes back as its 7400 bytes.
    scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
    // A level without an objective must not gain an empty properties element in its map, and on
    // the way back nothing may be added behind the grid.
    EXPECT_EQ(contenuto_file(cartella.file("l.tmx")).find("<properties>"), std::string::npos);
    ASSERT_EQ(converti(cartella, "l.tmx", "r.map").stato, 0);
    EXPECT_EQ(contenuto_file(cartella.file("r.map")), immagine_come_testo(schema));
    // An empty property, as Tiled leaves one cleared, is no objective.
    scrivi_file(cartella.file("m.tmx"), con(contenuto_file(cartella.file("l.tmx")), " <tileset",
                                            " <properties>\n  <property name=\"obiettivo\" value=\"\"/>\n </properties>\n <tileset"));
    ASSERT_EQ(converti(cartella, "m.tmx", "r.map").stato, 0);
    EXPECT_EQ(contenuto_file(cartella.file("r.map")), immagine_come_testo(schema));
}

TEST(Converti, UnObiettivoSbagliatoNellaMappaERifiutato)
{
    const std::string buona = tmx_del_livello(Schema{});
    const auto con_proprieta = [&](const std::string& proprieta) {
        return con(buona, " <tileset", " <properties>\n  " + proprieta + "\n </properties>\n <tileset");
    };
    // Positions count from 0 in the decoded text: the 1001st x is byte 1000, the line end after
    // "prima" is byte 5, and &#13; after the a is byte 1 however long the reference is. NUL
    // references are refused as invalid XML, while the other control characters get a message
    // about the property itself.
    const struct {
        const char* caso;
        std::string mappa;
        std::string messaggio;
    } casi[] = {
        {"too long", con_proprieta("<property name=\"obiettivo\" value=\"" + std::string(1001, 'x') + "\"/>"),
         "proprietà \"obiettivo\": non è un obiettivo di livello (più di 1000 byte al byte 1000)"},
        {"two lines", con_proprieta("<property name=\"obiettivo\">prima\nseconda</property>"),
         "proprietà \"obiettivo\": non è un obiettivo di livello (un a capo al byte 5)"},
        {"a line end by reference", con_proprieta("<property name=\"obiettivo\" value=\"a&#13;b\"/>"),
         "(un a capo al byte 1)"},
        {"a control character", con_proprieta("<property name=\"obiettivo\" value=\"a&#1;b\"/>"),
         "proprietà \"obiettivo\": un carattere di controllo al byte 1, che una mappa di Tiled non può tenere"},
        {"a NUL by reference", con_proprieta("<property name=\"obiettivo\" value=\"Trova&#0;la porta\"/>"),
         "XML non valido: un riferimento al carattere NUL, che XML non ammette (byte "},
        {"a NUL by reference in the text",
         con_proprieta("<property name=\"obiettivo\">Trova&#x00;la porta</property>"), "carattere NUL"},
        {"a NUL by reference, zeros ahead", con_proprieta("<property name=\"obiettivo\" value=\"&#0000;\"/>"),
         "carattere NUL"},
        {"not UTF-8", con_proprieta("<property name=\"obiettivo\" value=\"caff\xE8\"/>"), "non è un obiettivo"},
        {"another type", con_proprieta("<property name=\"obiettivo\" type=\"int\" value=\"3\"/>"),
         "proprietà \"obiettivo\": di tipo int, non string"},
        {"repeated", con_proprieta("<property name=\"obiettivo\" value=\"a\"/><property name=\"obiettivo\" value=\"b\"/>"),
         "proprietà \"obiettivo\" ripetuta"},
    };
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("out.map"), "vecchio");
    for (const auto& caso : casi) {
        // A bad objective is an error with the option and without it, unlike a layer or a property
        // the level has no room for, which only --rigoroso turns into a refusal.
        for (const bool rigoroso : {false, true}) {
            SCOPED_TRACE(std::string(caso.caso) + (rigoroso ? ", --rigoroso" : ""));
            scrivi_file(cartella.file("m.tmx"), caso.mappa);
            std::vector<std::string> argomenti{CONVERTI_LIVELLO, "m.tmx", "out.map"};
            if (rigoroso)
                argomenti.insert(argomenti.begin() + 1, "--rigoroso");
            const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
            EXPECT_EQ(esito.stato, 1);
            EXPECT_TRUE(esito.errori.starts_with("converti_livello: m.tmx: ")) << esito.errori;
            EXPECT_NE(esito.errori.find(caso.messaggio), std::string::npos) << esito.errori;
            EXPECT_EQ(contenuto_file(cartella.file("out.map")), "vecchio");
        }
    }
    // What only looks like a NUL reference is none: a comment's or a CDATA
    // section's text, a reference to '(' written with a zero ahead.
    const struct {
        const char* caso;
        std::string mappa;
        std::string obiettivo;
    } buoni[] = {
        {"in a comment", con(con_proprieta("<property name=\"obiettivo\" value=\"x\"/>"), "<map ",
                             "<!-- &#0; --><map "), "x"},
        {"in CDATA", con_proprieta("<property name=\"obiettivo\"><![CDATA[a&#0;b]]></property>"), "a&#0;b"},
        {"a zero ahead", con_proprieta("<property name=\"obiettivo\" value=\"&#040;&#x028;\"/>"), "(("},
    };
    for (const auto& caso : buoni) {
        SCOPED_TRACE(caso.caso);
        scrivi_file(cartella.file("m.tmx"), caso.mappa);
        // Run strictly, so that anything dropped on the way would turn into a failure and not into
        // a warning that this case does not look at.
        const Esito esito = esegui({{CONVERTI_LIVELLO, "--rigoroso", "m.tmx", "out.map"}, "", cartella.percorso(), {}});
        EXPECT_EQ(esito.stato, 0) << esito.errori;
        EXPECT_EQ(contenuto_file(cartella.file("out.map")), immagine_come_testo(Schema{}) + caso.obiettivo);
    }
}

TEST(Converti, UnFileCheNonSembraUnLivello)
{
    // Read as its grid, as the editor reads it, and said; strictly, refused
    // before anything is written.
    const std::string griglia = immagine_come_testo(livelli_di_prova()[2]);
    // Positions count from 0 over the whole file and the grid takes the first 7400 bytes: the NUL
    // after "ab" is byte 7402, the line end after "meta" byte 7404 and a bad first byte 7400. With
    // 1000 bytes of objective a level ends at 8400, so 7400 + 1001 is one too many.
    const struct {
        const char* caso;
        std::string file;
        std::string perche;
    } casi[] = {
        {"8401 bytes", griglia + std::string(1001, 'x'), "più di 8400 byte"},
        {"a grid after a grid", griglia + griglia, "più di 8400 byte"},
        {"a NUL", griglia + std::string("ab\0c", 4), "dopo la griglia un byte NUL al byte 7402"},
        {"a line end", griglia + "meta\n", "dopo la griglia un a capo al byte 7404"},
        {"not UTF-8", griglia + "\xFF\xFE", "dopo la griglia testo non UTF-8 al byte 7400"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("l.map"), caso.file);
        // The strict run comes first because it must leave l.map alone in the folder. The tolerant
        // run after it writes the map and the pictures, and the count would no longer tell
        // anything.
        const Esito rigoroso = esegui({{CONVERTI_LIVELLO, "--rigoroso", "l.map", "l.tmx"}, "", cartella.percorso(), {}});
        EXPECT_EQ(rigoroso.stato, 1);
        EXPECT_EQ(rigoroso.errori, "converti_livello: l.map: non sembra un livello: " + caso.perche + "\n");
        EXPECT_EQ(cartella.voci(), 1);  // neither the map nor the pictures
        const Esito esito = converti(cartella, "l.map", "l.tmx");
        EXPECT_EQ(esito.stato, 0);
        EXPECT_EQ(esito.errori, "converti_livello: l.map: non sembra un livello (" + caso.perche +
                                    "): letti solo i primi 7400 byte\n");
        // The doubtful tail is dropped whole and not cut at the first bad byte: even the "ab"
        // before the NUL does not become an objective.
        EXPECT_EQ(obiettivo_della_mappa(contenuto_file(cartella.file("l.tmx"))).first, false);
        ASSERT_EQ(converti(cartella, "l.tmx", "r.map").stato, 0);
        EXPECT_EQ(contenuto_file(cartella.file("r.map")), griglia);
    }
    // An objective with a control character is a level's, but no map holds it.
    CartellaTemporanea cartella;
    // Byte 7401 is the control character after the a. XML 1.0 has no way to write U+0001, not even
    // as a reference, so here the tolerant conversion has to stop too rather than write a map that
    // no parser would take.
    scrivi_file(cartella.file("l.map"), griglia + "a\x01");
    const Esito esito = converti(cartella, "l.map", "l.tmx");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, "converti_livello: l.map: l'obiettivo ha un carattere di controllo al byte 7401, che "
                            "una mappa di Tiled non può tenere\n");
    EXPECT_FALSE(fs::exists(cartella.file("l.tmx")));
}

TEST(Converti, LoSfondoDellaMappaEQuelloDellAnteprima)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("l.map"), immagine_come_testo(Schema{}));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
    pugi::xml_document documento;
    ASSERT_TRUE(documento.load_string(contenuto_file(cartella.file("l.tmx")).c_str()));
    // #181820 is red 24, green 24 and blue 32, the same background on which the comparison with
    // Tiled's render, further down, lays the empty cells.
    EXPECT_STREQ(documento.child("map").attribute("backgroundcolor").value(), "#181820");
}

// Layer a's <data> with these GID texts, in CSV or as XML tiles; an empty
// text is an empty cell, which Tiled writes as 0 or as a <tile/> without gid.
std::string dati_csv(const std::vector<std::string>& gid)
{
    std::string dati = "<data encoding=\"csv\">\n";
    // The comma goes before each number but the first, so no empty field is left at the end to be
    // counted as one more cell.
    for (std::size_t i = 0; i < gid.size(); ++i)
        dati += (i > 0 ? "," : "") + (gid[i].empty() ? "0" : gid[i]);
    return dati + "\n</data>";
}

std::string dati_xml(const std::vector<std::string>& gid)
{
    std::string dati = "<data>\n";
    for (const std::string& g : gid)
        dati += g.empty() ? "   <tile/>\n" : "   <tile gid=\"" + g + "\"/>\n";
    return dati + "  </data>";
}

TEST(Converti, TessereXmlLetteComeIlCsv)
{
    Schema schema{};
    for (std::size_t i = 0; i < CELLE; ++i)
        schema.celle[i] = static_cast<std::int32_t>(i % 256);
    const std::string mappa = tmx_del_livello(schema);
    std::vector<std::string> gid(CELLE);  // our blocchi start at firstgid 1
    // With blocchi at firstgid 1 a value becomes the GID one above it: cell 257 holds value 1 and
    // gets "2". Cells 0, 256, 512 and so on hold 0 and get an empty text, so the empty tile
    // element is tried as well.
    for (std::size_t i = 0; i < CELLE; ++i)
        gid[i] = i % 256 == 0 ? "" : std::to_string(i % 256 + 1);
    // The folder is where tileset files named by the map would be looked for. Here the tilesets
    // are embedded, so one that does not exist must make no difference.
    const LetturaTmx buona = leggi_tmx(con_dati_a(mappa, dati_xml(gid)), "/nonexistent");
    ASSERT_TRUE(buona.riuscita) << buona.errore;
    EXPECT_EQ(buona.schema.celle, schema.celle);

    // Each junk GID and how the message shows it (blanks around a field go).
    for (const auto& [sbagliato, mostrato] :
         std::vector<std::pair<std::string, std::string>>{{"abc", "abc"}, {"-5", "-5"}, {"12junk", "12junk"},
                                                          {"0x10", "0x10"}, {"3.9", "3.9"}, {"+7", "+7"},
                                                          {" ", ""}, {"4294967296", "4294967296"}}) {
        // The junk is of the kind that lenient number parsing lets through: 12junk and 3.9 have a
        // good beginning, +7 a sign, and 4294967296 is 2^32, which cut to 32 bits would be 0 and
        // pass for an empty cell.
        SCOPED_TRACE("gid \"" + sbagliato + "\"");
        std::vector<std::string> con_sbagliato = gid;
        // Cell 57 lies in row 57 / 50 = 1 and column 57 % 50 = 7, both counted from 0, the place
        // that the message must give.
        con_sbagliato[57] = sbagliato;
        const LetturaTmx xml = leggi_tmx(con_dati_a(mappa, dati_xml(con_sbagliato)), "/nonexistent");
        const LetturaTmx csv = leggi_tmx(con_dati_a(mappa, dati_csv(con_sbagliato)), "/nonexistent");
        EXPECT_FALSE(xml.riuscita);
        // The two spellings are held against each other as well as against the expected text, so
        // that neither can be given rules of its own for what counts as a number.
        EXPECT_EQ(xml.errore, csv.errore);
        EXPECT_EQ(xml.errore, "strato a, riga 1 colonna 7: \"" + mostrato + "\" non è un numero di tessera");
    }
}

// One tileset of a made-up map: the first GID it claims, the name by which the converter knows it,
// and the number of tiles it declares.
struct TilesetDiProva {
    int primo;
    const char* nome;
    int quante = 256;
};

// A map with these tilesets, embedded, and layer a holding `gid` from cell 0 on.
std::string con_tileset(const std::vector<TilesetDiProva>& tileset, const std::vector<std::string>& gid)
{
    // Our own definitions fill the stretch from the first tileset to the first layer. They are cut
    // out and the given ones put there in the order listed, unsorted, since the order is part of
    // what is tested.
    std::string mappa = tmx_del_livello(Schema{});
    mappa.erase(mappa.find(" <tileset"), mappa.find(" <layer") - mappa.find(" <tileset"));
    std::string definizioni;
    for (const auto& [primo, nome, quante] : tileset)
        definizioni += " <tileset firstgid=\"" + std::to_string(primo) + "\" name=\"" + nome +
                       "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"" + std::to_string(quante) +
                       "\" columns=\"16\"/>\n";
    mappa.insert(mappa.find(" <layer"), definizioni);
    // The remaining cells are empty. The copy writes into a vector already of full size, so gid
    // must not hold more than 1850 entries.
    std::vector<std::string> tutti(CELLE, "0");
    std::copy(gid.begin(), gid.end(), tutti.begin());
    return con_dati_a(mappa, dati_csv(tutti));
}

TEST(Converti, OgniGidNelTilesetDalFirstgidPiuVicino)
{
    // Listed out of order, one firstgid twice (the first listed stands), a
    // gap of GIDs that no tileset's 256 tiles reach.
    const std::vector<TilesetDiProva> tileset = {
        {1000, "byte"}, {1, "blocchi"}, {300, "byte"}, {300, "blocchi", 16}, {700, "blocchi"}};
    // A GID belongs to the tileset with the nearest firstgid at or below it, and the difference is
    // the value: 555 - 300 = 255, 1255 - 1000 = 255, 310 - 300 = 10 and 955 - 700 = 255. GID 0
    // belongs to none and is the empty cell, while GID 1 is tile 0 and gives the same value.
    const LetturaTmx lettura = leggi_tmx(
        con_tileset(tileset, {"1", "256", "300", "555", "1000", "1255", "5", "310", "700", "0", "955"}), "/nonexistent");
    ASSERT_TRUE(lettura.riuscita) << lettura.errore;
    const std::int32_t attesi[] = {0, 255, 0, 255, 0, 255, 4, 10, 0, 0, 255};
    EXPECT_TRUE(std::equal(std::begin(attesi), std::end(attesi), lettura.schema.celle.begin()));
    // The numbers just outside the ranges: 257 is 1 + 256, 956 is 700 + 256 and 1256 is 1000 +
    // 256, each one past a last tile, while 299 and 999 lie right before the next firstgid. The
    // last one is simply far away.
    for (const char* fuori : {"257", "299", "956", "999", "1256", "4000000"}) {
        const LetturaTmx errata = leggi_tmx(con_tileset(tileset, {"1", fuori}), "/nonexistent");
        EXPECT_EQ(errata.errore, std::string("strato a, riga 0 colonna 1: tessera ") + fuori + " fuori dai valori 0-255");
    }
    // The lowest firstgid is 10 here, so GID 9 comes before every tileset. There is none to
    // subtract from, and the message is the same as for a number past the end.
    const LetturaTmx sotto = leggi_tmx(con_tileset({{10, "blocchi"}, {266, "byte"}}, {"9"}), "/nonexistent");
    EXPECT_EQ(sotto.errore, "strato a, riga 0 colonna 0: tessera 9 fuori dai valori 0-255");
}

TEST(Converti, UnaMappaDiSpazzaturaRifiutataPrimaDiLeggerla)
{
    // Many empty elements or attributes outside every layer would make the
    // parsed tree gigabytes; the text itself is within the size cap.
    const std::string buona = tmx_del_livello(livelli_di_prova()[1]);
    const auto prima_della_fine = [&](const std::string& dentro) {
        return con(buona, "</map>", dentro + "</map>");
    };
    std::string elementi, attributi = "<x";
    // The sizes are picked so that only the counts can refuse these maps. 1100000 elements of four
    // bytes make 4.4 MB and 2200000 attributes of five bytes 11 MB, far below 64 MiB, but both
    // exceed their limits of 2^20 = 1048576 and 2^21 = 2097152.
    for (int i = 0; i < 1100000; ++i)
        elementi += "<x/>";
    for (int i = 0; i < 2200000; ++i)
        attributi += " a=\"\"";
    const struct {
        std::string mappa;
        std::string messaggio;
    } casi[] = {
        {prima_della_fine(elementi), "oltre 1048576 elementi XML, troppi per un livello"},
        {prima_della_fine(attributi + "/>"), "oltre 2097152 attributi XML, troppi per un livello"},
    };
    CartellaTemporanea cartella;
    for (const auto& caso : casi) {
        scrivi_file(cartella.file("m.tmx"), caso.mappa);
        const Esito esito = converti(cartella, "m.tmx", "out.map");
        EXPECT_EQ(esito.stato, 1);
        EXPECT_EQ(esito.errori, "converti_livello: m.tmx: " + caso.messaggio + "\n");
    }
    // A designer's own layers and objects left beside ours still convert:
    // 100 more layers in XML tiles and a thousand objects.
    std::string altri;
    // A hundred layers of 1850 tile elements are 185000 elements, and the objects add a thousand:
    // a large map by a designer's measure, yet under a fifth of the limit on elements.
    for (int strato = 0; strato < 100; ++strato) {
        altri += " <layer id=\"" + std::to_string(10 + strato) + "\" name=\"guida" + std::to_string(strato) +
                 "\" width=\"50\" height=\"37\">\n  " + dati_xml(std::vector<std::string>(CELLE, "3")) + "\n </layer>\n";
    }
    altri += " <objectgroup id=\"200\" name=\"oggetti\">\n";
    for (int oggetto = 0; oggetto < 1000; ++oggetto)
        altri += "  <object id=\"" + std::to_string(oggetto + 1) + "\" x=\"16\" y=\"32\" width=\"16\" height=\"16\"/>\n";
    altri += " </objectgroup>\n";
    scrivi_file(cartella.file("m.tmx"), prima_della_fine(altri));
    const Esito esito = converti(cartella, "m.tmx", "out.map");
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(contenuto_file(cartella.file("out.map")), immagine_come_testo(livelli_di_prova()[1]));
    // Groups nested 300,000 deep, within the count: what they hold is named,
    // in the map's order, and the program's stack holds out.
    std::string aperti, chiusi;
    // 300000 groups stay within the limit on elements but not within what a function calling
    // itself once for each level could bear on an ordinary stack. The walk through the groups must
    // therefore not be recursive.
    for (int k = 0; k < 300000; ++k) {
        aperti += "<group>";
        chiusi += "</group>";
    }
    scrivi_file(cartella.file("m.tmx"), prima_della_fine(aperti + "<layer name=\"fondo\"/>" + chiusi +
                                                         "<imagelayer name=\"dopo\"/>"));
    const Esito profondo = converti(cartella, "m.tmx", "out.map");
    EXPECT_EQ(profondo.stato, 0);
    // The layer at the bottom of the groups is named before the one that follows them, so going
    // deep does not change the order. The groups themselves carry no property and are not
    // mentioned.
    EXPECT_EQ(profondo.errori, "converti_livello: m.tmx: lasciato fuori lo strato \"fondo\"\n"
                               "converti_livello: m.tmx: lasciato fuori lo strato d'immagine \"dopo\"\n");
}

// Our map with its two tilesets in .tsx files named by these sources.
std::string con_sorgenti(const std::string& blocchi, const std::string& byte)
{
    // The firstgids stay as in our own maps, 1 and 1 + 256 = 257, so the layers' numbers remain
    // valid and only the place of the definitions changes. The level is the one at index 2, which
    // the callers compare with.
    std::string mappa = tmx_del_livello(livelli_di_prova()[2]);
    const std::size_t inizio = mappa.find(" <tileset"), fine = mappa.find(" <layer");
    return mappa.substr(0, inizio) + " <tileset firstgid=\"1\" source=\"" + blocchi + "\"/>\n" +
           " <tileset firstgid=\"257\" source=\"" + byte + "\"/>\n" + mappa.substr(fine);
}

// The smallest tileset file that serves. The picture it names is not made by the tests that use
// it, so reading a map back must not depend on finding it.
std::string tsx(const char* nome)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"") + nome +
           "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"256\" columns=\"16\">\n <image source=\"" + nome +
           ".png\" width=\"256\" height=\"256\"/>\n</tileset>\n";
}

TEST(Converti, TilesetInFileRelativiOAssoluti)
{
    CartellaTemporanea cartella, altrove;
    fs::create_directory(cartella.file("mappe"));
    fs::create_directory(cartella.file("mappe/tileset"));
    scrivi_file(cartella.file("mappe/tileset/blocchi.tsx"), tsx("blocchi"));
    scrivi_file(altrove.file("byte.tsx"), tsx("byte"));
    scrivi_file(cartella.file("mappe/m.tmx"), con_sorgenti("tileset/blocchi.tsx", altrove.file("byte.tsx")));
    // The converter works one folder above the map, so tileset/blocchi.tsx is found only if the
    // name is taken from the map's own folder. The other tileset is named by its full path, in a
    // folder unrelated to both.
    const Esito esito = converti(cartella, "mappe/m.tmx", "out.map");
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(contenuto_file(cartella.file("out.map")), immagine_come_testo(livelli_di_prova()[2]));
}

// A FIFO's writer that comes late: it waits until a reader has the FIFO
// open (at most 20 s, then gives up) and writes `testo` to it.
std::thread scrittore_tardivo(const std::string& fifo, std::string testo)
{
    // The name and the text are captured by copy because the thread runs on after this function
    // and its parameters are gone. The caller has to join the thread: destroying a std::thread
    // that is still joinable ends the program.
    return std::thread([fifo, testo] {
        // Gives the converter a head start, so that it is likely to meet the pipe while no writer
        // is there yet and must wait for one.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int fd = -1;
        // A non-blocking open for writing fails until somebody has the pipe open for reading, so
        // the loop asks again every 10 ms. A blocking open would never return if the converter
        // failed before reaching the pipe, and the test would hang at its join.
        while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < fine)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        (void)!::write(fd, testo.data(), testo.size());
        ::close(fd);
    });
}

TEST(Converti, TilesetInFileConLeGuardieDellaMappa)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("byte.tsx"), tsx("byte"));
    fs::create_directory(cartella.file("cartella"));
    ASSERT_EQ(::mkfifo(cartella.file("tubo.tsx").c_str(), 0644), 0);
    {
        // Sparse: 6 GiB that take no room.
        const int fd = ::open(cartella.file("enorme.tsx").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // off_t makes the shift a wide one: 6 x 2^30 does not fit in an int.
        ASSERT_EQ(::ftruncate(fd, off_t{6} << 30), 0);
        ::close(fd);
    }
    // Each source would do harm if it were simply opened and read: a directory gives no bytes,
    // /dev/zero never ends, the pipe has no writer, and the last file is larger than the memory
    // allowed below. The error named is the one a map of the same kind would get.
    const struct {
        const char* sorgente;
        int errore;
    } casi[] = {{"cartella", EISDIR}, {"/dev/zero", ENODEV}, {"tubo.tsx", ENXIO}, {"enorme.tsx", EFBIG}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.sorgente);
        scrivi_file(cartella.file("m.tmx"), con_sorgenti(caso.sorgente, "byte.tsx"));
        // A hang is killed at the limit and named; without a sanitizer, a
        // file read whole would run out of address space.
        const Esito esito = esegui({{CONVERTI_LIVELLO, "m.tmx", "out.map"}, "", cartella.percorso(), [] {
                                        // AddressSanitizer reserves an enormous range of addresses
                                        // when a program starts, so under a limit of 1 GiB the
                                        // converter could not even begin. In such a build only the
                                        // time limit guards the case.
                                        if (!CON_SANITIZER) {
                                            const rlimit limite{std::size_t{1} << 30, std::size_t{1} << 30};
                                            ::setrlimit(RLIMIT_AS, &limite);
                                        }
                                    }, {}, std::chrono::seconds(60)});
        EXPECT_EQ(esito.stato, 1);
        EXPECT_EQ(esito.errori, std::string("converti_livello: m.tmx: tileset ") + caso.sorgente + ": " +
                                    std::strerror(caso.errore) + "\n");
    }
    // A FIFO with a writer is read, as a FIFO given as the map is.
    scrivi_file(cartella.file("m.tmx"), con_sorgenti("tubo.tsx", "byte.tsx"));
    std::thread scrittore = scrittore_tardivo(cartella.file("tubo.tsx"), tsx("blocchi"));
    const Esito esito = converti(cartella, "m.tmx", "out.map");
    // Joined before anything is checked, so that the thread has ended however the conversion went.
    // At the worst this waits until the writer gives up.
    scrittore.join();
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(contenuto_file(cartella.file("out.map")), immagine_come_testo(livelli_di_prova()[2]));
}

// How often each file was opened through the level library.
std::map<std::string, int> aperture;

// Counts by the name as it is given and then opens through the system's own operation, so the
// reading under test goes on unchanged. It has no state of its own, which is why the count lives
// outside it.
int apri_contando(const char* nome, int modi, mode_t permessi)
{
    ++aperture[nome];
    return operazioni_di_sistema().apri(nome, modi, permessi);
}

TEST(Converti, OgniFileDiTilesetLettoUnaVolta)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("blocchi.tsx"), tsx("blocchi"));
    scrivi_file(cartella.file("byte.tsx"), tsx("byte"));
    // Our map, then 99 more tilesets that name blocchi.tsx again.
    std::string mappa = con_sorgenti("blocchi.tsx", "byte.tsx");
    std::string altri;
    // The firstgids go from 1000 to 1000 + 256 x 98 = 26088 in steps of 256, so the ranges neither
    // overlap nor reach down to the GIDs that our layers use.
    for (int k = 0; k < 99; ++k)
        altri += " <tileset firstgid=\"" + std::to_string(1000 + 256 * k) + "\" source=\"blocchi.tsx\"/>\n";
    mappa.insert(mappa.find(" <layer"), altri);
    // A copy of the system's operations with only the opening replaced; the others stay the real
    // ones.
    OperazioniFile contate = operazioni_di_sistema();
    contate.apri = apri_contando;
    aperture.clear();
    usa_operazioni(&contate);
    const LetturaTmx lettura = leggi_tmx(mappa, cartella.percorso());
    // Put back before the first assertion can leave the test: contate is a local object, and the
    // library must not go on using it once the test is over.
    usa_operazioni(nullptr);
    ASSERT_TRUE(lettura.riuscita) << lettura.errore;
    EXPECT_EQ(lettura.schema.celle, livelli_di_prova()[2].celle);
    // The whole table is compared, so a third file opened through the library would fail the test
    // just as a second opening of blocchi.tsx would.
    EXPECT_EQ(aperture, (std::map<std::string, int>{{cartella.file("blocchi.tsx"), 1}, {cartella.file("byte.tsx"), 1}}));
}

// ---- With the real Tiled, headless.

class ConTiled : public testing::Test {
protected:
    CartellaTemporanea cartella;
    // Tiled's home and runtime folder, kept apart from cartella so that what Tiled writes for
    // itself does not mix with the maps under test.
    CartellaTemporanea runtime;

    void SetUp() override
    {
        // Both programs are needed. A skip raised in SetUp also keeps the test's body from
        // running, so the cases need no check of their own.
        if (!fs::exists("/usr/bin/tiled") || !fs::exists("/usr/bin/tmxrasterizer"))
            GTEST_SKIP() << "Tiled is not installed (scripts/setup.sh installs it)";
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt expects the runtime folder to be open to its owner alone and complains otherwise. The
        // variables are set in this process and reach Tiled through the environment that its
        // children inherit.
        fs::permissions(runtime.percorso(), fs::perms(0700));
        ::setenv("XDG_RUNTIME_DIR", runtime.percorso().c_str(), 1);
        ::setenv("HOME", runtime.percorso().c_str(), 1);  // Tiled's own settings stay out
    }

    // The arguments come by value because the program's name is put in front of them. A failed
    // assertion ends only this helper: the case goes on, and its later failures are consequences
    // of the first.
    void tiled(std::vector<std::string> argomenti)
    {
        argomenti.insert(argomenti.begin(), "/usr/bin/tiled");
        const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
        ASSERT_EQ(esito.stato, 0) << esito.errori;
    }

    // The same output name serves every call. If a conversion fails, the text returned may be that
    // of an earlier one, so the failure reported here is the one to trust and not the comparison
    // after it.
    std::string letto(const std::string& tmx)
    {
        const Esito esito = converti(cartella, tmx, "letto.map");
        EXPECT_EQ(esito.stato, 0) << tmx << ": " << esito.errori;
        return contenuto_file(cartella.file("letto.map"));
    }
};

TEST_F(ConTiled, RisalvataDaTiledInTmxEJson)
{
    for (const Schema& schema : livelli_di_prova()) {
        scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
        ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
        tiled({"--export-map", "l.tmx", "tiled.tmx"});
        EXPECT_EQ(letto("tiled.tmx"), immagine_come_testo(schema));
        // The converter does not read JSON, so Tiled itself has to bring the map back to TMX. The
        // level thus passes through Tiled's JSON writer and reader before it is compared.
        tiled({"--export-map", "json", "l.tmx", "tiled.json"});
        tiled({"--export-map", "tiled.json", "da_json.tmx"});
        EXPECT_EQ(letto("da_json.tmx"), immagine_come_testo(schema));
    }
}

// A JSON map as a designer's Tiled might hold it: the tilesets in the other
// order (so every GID differs from ours), embedded or as .tsx files, and
// the layers in the given base64 compression.
std::string mappa_json(const Schema& schema, const std::string& compressione, bool esterni)
{
    // With esterni the map only points at a .tsx file beside it, which the caller must have
    // written. Otherwise the definition is embedded and names the picture that the converter puts
    // next to its own maps.
    const auto tileset = [&](int primo, const char* nome) {
        if (esterni)
            return "{\"firstgid\":" + std::to_string(primo) + ",\"source\":\"" + nome + ".tsx\"}";
        return "{\"firstgid\":" + std::to_string(primo) + ",\"name\":\"" + nome +
               "\",\"tilewidth\":16,\"tileheight\":16,\"tilecount\":256,\"columns\":16,\"image\":\"converti_livello." + nome +
               ".png\",\"imagewidth\":256,\"imageheight\":256,\"margin\":0,\"spacing\":0}";
    };
    std::string json = "{\"type\":\"map\",\"version\":\"1.8\",\"tiledversion\":\"1.8.2\",\"orientation\":"
                       "\"orthogonal\",\"renderorder\":\"right-down\",\"width\":50,\"height\":37,"
                       "\"tilewidth\":16,\"tileheight\":16,\"infinite\":false,\"nextlayerid\":5,"
                       "\"nextobjectid\":1,\"compressionlevel\":-1,\"tilesets\":[" +
                       tileset(1, "byte") + "," + tileset(257, "blocchi") + "],\"layers\":[";
    // The shift picks the layer's byte out of a cell. Since byte starts at 1 and blocchi at 257,
    // value 4 in layer a becomes GID 261, where our own maps write 5: a reader that took firstgid
    // for granted would fail.
    const struct {
        const char* nome;
        int spostamento;
        std::uint32_t primo;
    } strati[] = {{"a", 0, 257}, {"b", 8, 1}, {"c_basso", 16, 1}, {"c_alto", 24, 1}};
    int id = 1;
    for (const auto& strato : strati) {
        std::string gid;
        for (const std::int32_t c : schema.celle) {
            const std::uint32_t v = (static_cast<std::uint32_t>(c) >> strato.spostamento) & 0xFF;
            // Zero stands for no tile and keeps GID 0; adding the firstgid would turn the empty
            // cell into the tileset's first tile.
            const std::uint32_t g = v == 0 ? 0 : strato.primo + v;
            // TMX wants each GID as four bytes, the lowest first. 261 is 0x0105 and gives 05 01 00
            // 00, and the whole layer 7400 bytes before compression.
            for (int k = 0; k < 4; ++k)
                gid += static_cast<char>(g >> (8 * k));
        }
        json += std::string(id > 1 ? "," : "") + "{\"id\":" + std::to_string(id) + ",\"name\":\"" +
                strato.nome + "\",\"type\":\"tilelayer\",\"width\":50,\"height\":37,\"x\":0,\"y\":0,"
                "\"opacity\":1,\"visible\":true,\"encoding\":\"base64\"," +
                (compressione.empty() ? "" : "\"compression\":\"" + compressione + "\",") + "\"data\":\"" +
                base64(comprimi(gid, compressione)) + "\"}";
        ++id;
    }
    return json + "]}";
}

TEST_F(ConTiled, OgniFormatoDegliStratiCheTiledScrive)
{
    const Schema schema = livelli_di_prova()[1];
    // Our own map gives the tileset pictures and, for the .tsx case, their definitions.
    scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
    for (const char* nome : {"blocchi", "byte"}) {
        scrivi_file(cartella.file(std::string(nome) + ".tsx"),
                    std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" "
                                "tiledversion=\"1.8.2\" name=\"") + nome +
                        "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"256\" columns=\"16\">\n <image "
                        "source=\"converti_livello." + nome + ".png\" width=\"256\" height=\"256\"/>\n</tileset>\n");
    }
    for (const std::string compressione : {"", "zlib", "gzip", "zstd"}) {
        for (const bool esterni : {false, true}) {
            SCOPED_TRACE("base64 " + compressione + (esterni ? ", .tsx tilesets" : ""));
            scrivi_file(cartella.file("m.json"), mappa_json(schema, compressione, esterni));
            tiled({"--export-map", "m.json", "m.tmx"});
            const std::string tmx = contenuto_file(cartella.file("m.tmx"));
            const std::string formato = "<data encoding=\"base64\"" +
                                        (compressione.empty() ? "" : " compression=\"" + compressione + "\"") + ">";
            // Confirms that Tiled really wrote the layers in the format asked for. If it fell back
            // to another one, the reading below would still succeed and the case would test
            // nothing new.
            EXPECT_NE(tmx.find(formato), std::string::npos) << tmx.substr(0, 600);
            // The same precaution for the tilesets: the map must name the .tsx file exactly when
            // the JSON did.
            EXPECT_EQ(tmx.find("source=\"blocchi.tsx\"") != std::string::npos, esterni);
            EXPECT_EQ(letto("m.tmx"), immagine_come_testo(schema));
        }
    }
}

// Pixels of four bytes each, row after row. The sizes stay 0 unless the picture was read to its
// end, so a caller that checks them also learns of a failure.
struct Figura {
    std::vector<unsigned char> rgba;
    int larghezza = 0, altezza = 0;
};

Figura leggi_png(const std::string& file)
{
    png_image immagine{};
    immagine.version = PNG_IMAGE_VERSION;
    Figura figura;
    if (!png_image_begin_read_from_file(&immagine, file.c_str()))
        return figura;
    // libpng has read only the header so far. The format must be set before the size is asked for,
    // because the size depends on it, and the pixels are then converted to it as they are read.
    immagine.format = PNG_FORMAT_RGBA;
    figura.rgba.resize(PNG_IMAGE_SIZE(immagine));
    if (!png_image_finish_read(&immagine, nullptr, figura.rgba.data(), 0, nullptr))
        return figura;
    figura.larghezza = static_cast<int>(immagine.width);
    figura.altezza = static_cast<int>(immagine.height);
    return figura;
}

TEST_F(ConTiled, IlRenderDiTiledHaIColoriDellAnteprima)
{
    Schema schema{};
    // 7 and 256 have no common factor, so the first 256 cells already run through all the values
    // of layer a. The upper half fills c_basso with 0x34 and c_alto with 0x12, which must not
    // affect the colours compared.
    for (std::size_t i = 0; i < CELLE; ++i)
        schema.celle[i] = static_cast<std::int32_t>((i * 7) % 256) | 0x12340000;  // every block value
    scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
    ASSERT_EQ(converti(cartella, "l.map", "l.tmx").stato, 0);
    const Esito render = esegui({{"/usr/bin/tmxrasterizer", "--show-layer", "a", "l.tmx", "tiled.png"}, "",
                                 cartella.percorso(), {}});
    ASSERT_EQ(render.stato, 0) << render.errori;
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "l.map", "--bmp", "anteprima.bmp"}, "", cartella.percorso(), {}}).stato, 0);

    const Figura tiled = leggi_png(cartella.file("tiled.png"));
    // 50 columns of 16 pixels are 800 and 37 rows are 592. The checks are fatal because the loop
    // below reckons with these sizes, and a smaller picture would be read past its end.
    ASSERT_EQ(tiled.larghezza, 800);
    ASSERT_EQ(tiled.altezza, 592);
    SDL_Surface* anteprima = SDL_LoadBMP(cartella.file("anteprima.bmp").c_str());
    ASSERT_NE(anteprima, nullptr);
    int sbagliati = 0;
    for (int riga = 0; riga < RIGHE; ++riga) {
        for (int colonna = 0; colonna < COLONNE; ++colonna) {
            // The four corners of each tile suffice to notice a picture shifted by a pixel or a
            // tile drawn from the neighbouring place in the tileset.
            for (const auto& [dx, dy] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
                const int x = colonna * 16 + dx, y = riga * 16 + dy;
                const unsigned char* t = &tiled.rgba[static_cast<std::size_t>((y * 800 + x) * 4)];
                // Empty cells are transparent: on the preview's background.
                const int alfa = t[3];
                // Lays Tiled's pixel over the background in whole numbers: alpha 0 leaves the
                // background, 24 x 255 / 255 = 24, and alpha 255 the colour itself. The three
                // backgrounds below are red 24, green 24 and blue 32.
                const auto su_sfondo = [&](int c, int fondo) { return (c * alfa + fondo * (255 - alfa)) / 255; };
                const SDL_Color a = pixel(anteprima, x, y);
                if (su_sfondo(t[0], 24) != a.r || su_sfondo(t[1], 24) != a.g || su_sfondo(t[2], 32) != a.b) {
                    // Only the first four wrong corners are reported one by one, while the count
                    // goes on: a wrong palette would otherwise fill the log with thousands of
                    // lines.
                    if (++sbagliati < 5)
                        ADD_FAILURE() << "tile " << riga << "," << colonna << " corner " << dx << "," << dy;
                }
            }
        }
    }
    SDL_FreeSurface(anteprima);
    EXPECT_EQ(sbagliati, 0);
}

}  // namespace
