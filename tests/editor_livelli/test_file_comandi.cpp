// SPDX-License-Identifier: GPL-3.0-or-later
// save and load through the real editor, driven by a script on a pipe in a
// directory of its own; checks the messages, the question on standard output
// and the bytes of level.map.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "byte_vari.h"
#include "messaggi_editor.h"
#include "processo.h"
#include "livello/schema.h"
#include "schema_testo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts the real editor with `script` as its whole standard input and hands back exit status,
// standard output and standard error for the tests to compare. It passes no file name, so load and
// save work on level.map in `cartella`; tests that need a name, another folder or other privileges
// call esegui directly. `nel_figlio` lets a test change the child's own state, such as its umask,
// without touching the test process.
Esito editor(const CartellaTemporanea& cartella, const std::string& script,
             std::function<void()> nel_figlio = {})
{
    return esegui({{EDITOR_LIVELLI}, script, cartella.percorso(), std::move(nel_figlio)});
}

TEST(Salva, CreaIlFileSenzaChiedereConIPermessiDellaMaschera)
{
    // 0 and 002 tell 0666 from a fixed 0644.
    for (const mode_t maschera : {mode_t{0}, mode_t{002}, mode_t{022}, mode_t{077}}) {
        CartellaTemporanea cartella;
        // The number after save becomes the current row, so the next prompt reads input@12. That
        // prompt also shows that save asked nothing: a question would have taken "line" as its
        // answer.
        const Esito esito = editor(cartella, "fill 3 7,0,0\nadd 49 1,2,3\nsave 12\nline\nquit\n",
                                   [maschera] { ::umask(maschera); });
        EXPECT_EQ(esito.stato, 255);
        EXPECT_EQ(esito.uscita.find("vuoi"), std::string::npos);
        EXPECT_NE(esito.uscita.find("input@12> line"), std::string::npos);

        // "add 49" fails the row test and changes nothing.
        EXPECT_EQ(contenuto_file(cartella.file("level.map")), immagine_di_riga(3, 7));
        struct stat info {};
        ASSERT_EQ(::stat(cartella.file("level.map").c_str(), &info), 0);
        // The masks give 0666, 0664, 0644 and 0600 in turn. With 022 alone, a file created with a
        // fixed 0644 would pass too.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~maschera);
    }
}

TEST(Salva, SovrascritturaSecondoLaRisposta)
{
    // The first character alone decides, in either case: "yes" counts as y and "no way" as n. In
    // the last case the empty line brings one reminder, " y" a second because its first character
    // is a blank, and n then ends the question.
    const struct {
        std::string risposta;
        bool sovrascrive;
        int promemoria;  // how many "Please answer y or n:" reminders
    } casi[] = {
        {"y\n", true, 0},
        {"yes\n", true, 0},
        {"Y\n", true, 0},
        {"n\n", false, 0},
        {"N\n", false, 0},
        {"no way\n", false, 0},
        {"maybe\ny\n", true, 1},
        {"\n y\nn\n", false, 2},  // an empty line and a leading blank ask again
    };
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), "vecchio");
        const Esito esito = editor(cartella, "fill 3 7,0,0\nsave\n" + caso.risposta + "show 3\nquit\n");
        SCOPED_TRACE(caso.risposta);
        EXPECT_EQ(esito.stato, 255);
        // The answers are not echoed on standard output, so the question, its reminders and the
        // next prompt must follow one another with nothing between them.
        std::string attesa = DOMANDA_SOVRASCRIVI;
        for (int i = 0; i < caso.promemoria; ++i)
            attesa += "Please answer y or n: ";
        EXPECT_NE(esito.uscita.find("input@3> save\n" + attesa + "input@3>"), std::string::npos)
            << esito.uscita;
        EXPECT_NE(esito.errori.find(GIA_ESISTENTE), std::string::npos);
        const std::string contenuto = contenuto_file(cartella.file("level.map"));
        if (caso.sovrascrive) {
            // 37 rows of 50 cells at 4 bytes each make 7400 bytes.
            EXPECT_EQ(contenuto.size(), 7400u);
            // The lines after the answer still reached readline.
            EXPECT_NE(esito.errori.find(riga_di("7,0,0|")), std::string::npos);
        } else {
            EXPECT_EQ(contenuto, "vecchio");
        }
    }
}

TEST(Salva, FineDellIngressoAllaDomandaValeNo)
{
    // The input ends right at the question, in the middle of a wrong answer, and just after one.
    // An unfinished "maybe" is still a wrong answer and gets its reminder; the end of input alone
    // gets none.
    for (const std::string fine : {"", "maybe", "maybe\n"}) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), "vecchio");
        const Esito esito = editor(cartella, "save\n" + fine);
        EXPECT_EQ(esito.stato, 255);
        const std::string promemoria = fine.empty() ? "" : "Please answer y or n: ";
        // The whole output is compared: after the refused save the prompt comes back once, finds
        // the input at its end and closes the editor with the usual 255.
        EXPECT_EQ(esito.uscita, "input@1> save\n" + DOMANDA_SOVRASCRIVI + promemoria + "input@1> ");
        EXPECT_EQ(contenuto_file(cartella.file("level.map")), "vecchio");
    }
}

TEST(Salva, OgniFallimentoERiferito)
{
    CartellaTemporanea cartella;
    // A directory under the level's name counts as an existing file, so the question comes first
    // and the failure shows only after y.
    fs::create_directory(cartella.file("level.map"));
    Esito esito = editor(cartella, "save\ny\nquit\n");
    // Taking everything from the question's message to the end checks that nothing else is said
    // after the error. Were that message missing, substr would throw and the test would fail
    // there.
    EXPECT_EQ(esito.errori.substr(esito.errori.find(GIA_ESISTENTE)),
              GIA_ESISTENTE + "errore salvataggio: " + std::strerror(EISDIR) + "\n");

    CartellaTemporanea pendente;
    // The link's target lies in a folder that does not exist. The name still counts as taken, so
    // the editor must look at the link itself and ask, then report ENOENT when it tries to write
    // through it.
    fs::create_symlink("non-esiste/level.map", pendente.file("level.map"));
    esito = editor(pendente, "save\ny\nquit\n");
    EXPECT_NE(esito.errori.find(GIA_ESISTENTE + "errore salvataggio: " + std::strerror(ENOENT) + "\n"),
              std::string::npos);

    // Half the image fits under the file-size limit; the rest must not
    // vanish in silence, nor kill the editor (SIGXFSZ keeps its default
    // here, as in a shell after `ulimit -f`), nor leave half a level under
    // the level's name: the file did not exist before the save.
    CartellaTemporanea limitata;
    // The image needs 7400 bytes and the limit is 4096. The show after the failed save proves that
    // the editor is still running and still holds the grid.
    esito = editor(limitata, "fill 0 1,1,1\nsave\nshow 0\nquit\n", con_limite_file(4096));
    EXPECT_EQ(esito.stato, 255);
    EXPECT_NE(esito.errori.find(std::string("errore scrittura file: ") + std::strerror(EFBIG) + "\n" +
                                riga_di("1,1,1|")),
              std::string::npos);
    EXPECT_FALSE(fs::exists(limitata.file("level.map")));
    // No entry at all may remain, which also rules out a temporary file under another name.
    EXPECT_EQ(limitata.voci(), 0);
}

// A grid whose every cell differs, and the script that builds it.
std::string script_vario()
{
    std::string script;
    for (int r = 0; r < 37; ++r) {
        // edit takes the next line of the script as the row's content, so each row costs two
        // lines: the command and its 50 cells.
        script += "edit " + std::to_string(r) + "\n";
        for (int k = 0; k < 50; ++k)
            script += std::to_string(r) + "," + std::to_string(k) + "," + std::to_string(r * 50 + k) + "|";
        script += "\n";
    }
    return script;
}

// Must use the same formula as script_vario, since tests compare the file saved from one with the
// image of the other. Row 2, cell 3 is 2,3,103 in both. The third number runs from 0 to 1849
// without repeating, so a cell out of place shows.
Schema schema_vario()
{
    Schema schema{};
    for (int r = 0; r < 37; ++r)
        for (int k = 0; k < 50; ++k)
            cella(schema, r, k) = tripletta_in_intero({r, k, r * 50 + k});
    return schema;
}

TEST(Salva, SovrascritturaAccorciaUnFileLungoEMantieneIlFile)
{
    // The old file is shorter than the image, as long, and longer. With 12000 bytes, a save that
    // did not cut the file would leave 4600 old bytes after the level.
    for (const std::size_t vecchia : {std::size_t{100}, std::size_t{7400}, std::size_t{12000}}) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), byte_vari(vecchia, 3));
        fs::create_hard_link(cartella.file("level.map"), cartella.file("gioco.map"));
        fs::permissions(cartella.file("level.map"), fs::perms(0640));
        struct stat prima {};
        ::stat(cartella.file("level.map").c_str(), &prima);
        const Esito esito = editor(cartella, script_vario() + "save\ny\nquit\n");
        SCOPED_TRACE(vecchia);
        EXPECT_EQ(contenuto_file(cartella.file("level.map")), immagine_come_testo(schema_vario()));
        struct stat dopo {};
        ::stat(cartella.file("gioco.map").c_str(), &dopo);
        EXPECT_EQ(dopo.st_ino, prima.st_ino);  // the link into the game's data still holds
        EXPECT_EQ(dopo.st_mode & 0777, 0640u);
    }
}

TEST(Salva, SovrascritturaFallitaLasciaIlVecchioLivello)
{
    // The size limit below the old file's length, and below the image's.
    for (const std::size_t vecchia : {std::size_t{6000}, std::size_t{9000}}) {
        CartellaTemporanea cartella;
        const std::string vecchio = byte_vari(vecchia, 5);
        scrivi_file(cartella.file("level.map"), vecchio);
        // Both old files reach past the 4096 bytes that can be written. A save that emptied the
        // file first could not put the old level back, because the limit would stop that write as
        // well.
        const Esito esito = editor(cartella, "fill 0 1,1,1\nsave\ny\nshow 0\nquit\n", con_limite_file(4096));
        SCOPED_TRACE(vecchia);
        EXPECT_EQ(esito.stato, 255);
        EXPECT_NE(esito.errori.find(std::string("errore scrittura file: ") + std::strerror(EFBIG) +
                                    "\n" + riga_di("1,1,1|")),
                  std::string::npos);
        EXPECT_EQ(contenuto_file(cartella.file("level.map")), vecchio);
    }
}

TEST(Salva, DiscoPienoLasciaIlVecchioLivello)
{
    // A small filesystem of our own that fills up half-way through the image.
    CartellaTemporanea cartella;
    const std::string punto = cartella.file("piccolo");
    fs::create_directory(punto);
    // With 4 KiB pages, 16k is four pages: the old level of 3000 bytes takes one, while the image
    // of 7400 needs two.
    const std::string comando = "mount -t tmpfs -o size=16k tmpfs " + punto + " 2>/dev/null";
    // The user is tested first, so that mount is not even tried without root. Some containers
    // refuse it to root too, and the test is then skipped instead of failing.
    if (::geteuid() != 0 || std::system(comando.c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string vecchio = byte_vari(3000, 9);
    scrivi_file(punto + "/level.map", vecchio);
    // Fill what is left, so the image finds room only for the old level's pages.
    scrivi_file(punto + "/zavorra", std::string(64 * 1024, 'z'));
    // Row 36 starts at byte 7200, in the image's second page, so the level has cells that are not
    // zero on both sides of the point where space runs out.
    const Esito esito = esegui({{EDITOR_LIVELLI}, "fill 0 2,2,2\nfill 36 3,3,3\nsave\ny\nquit\n", punto, {}});
    // Read before the umount, which discards what a tmpfs holds. The umount in turn has to come
    // before `cartella` goes away, as a mount point cannot be removed while in use.
    const std::string dopo = contenuto_file(punto + "/level.map");
    std::system(("umount " + punto).c_str());
    EXPECT_NE(esito.errori.find(std::string("errore scrittura file: ") + std::strerror(ENOSPC)),
              std::string::npos)
        << esito.errori;
    EXPECT_EQ(dopo, vecchio);
}

TEST(Salva, CartellaSenzaPermessoDiScrittura)
{
    CartellaTemporanea cartella;
    // The folder can be entered and listed but takes no new file. Root would ignore these bits,
    // hence the run without privileges.
    fs::permissions(cartella.percorso(), fs::perms(0555));
    const Esito esito =
        esegui({senza_privilegi(EDITOR_LIVELLI), "save 7\nline\nquit\n", cartella.percorso(), {}});
    EXPECT_EQ(esito.stato, 255);
    // The 9 skips "comandi" and its two newlines, the end of the opening help, so the error must
    // be all that is said afterwards. It speaks of opening, not saving, because no file was there
    // to ask about.
    EXPECT_EQ(esito.errori.substr(esito.errori.find("comandi\n\n") + 9),
              std::string("errore apertura file: ") + std::strerror(EACCES) + "\n");
    // A save that fails still moves to the row it was given.
    EXPECT_NE(esito.uscita.find("input@7> line"), std::string::npos);
    EXPECT_FALSE(fs::exists(cartella.file("level.map")));
}

TEST(Salva, FileDiSolaLetturaPoiSalvataggioRiuscito)
{
    CartellaTemporanea cartella;
    // The folder is open to all, so the refusal below can come only from the file's own 0444.
    fs::permissions(cartella.percorso(), fs::perms(0777));
    scrivi_file(cartella.file("level.map"), "vecchio");
    fs::permissions(cartella.file("level.map"), fs::perms(0444));

    // A terminal instead of a script, because the file's permissions change half-way through the
    // session: each wait for a prompt makes sure that the editor has finished the previous command
    // first.
    Terminale t(senza_privilegi(EDITOR_LIVELLI), cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("fill 2 5,6,7\r");
    ASSERT_TRUE(t.attendi("input@2> "));
    t.digita("save\r");
    ASSERT_TRUE(t.attendi(DOMANDA_SOVRASCRIVI));
    t.digita("y\r");
    ASSERT_TRUE(t.attendi("input@2> "));
    EXPECT_NE(t.errori().find(GIA_ESISTENTE + "errore salvataggio: " + std::strerror(EACCES) + "\n"),
              std::string::npos);
    EXPECT_EQ(contenuto_file(cartella.file("level.map")), "vecchio");

    // Once the cause is gone, the same session saves the grid it kept.
    fs::permissions(cartella.file("level.map"), fs::perms(0666));
    t.digita("save\r");
    ASSERT_TRUE(t.attendi(DOMANDA_SOVRASCRIVI));
    t.digita("y\r");
    ASSERT_TRUE(t.attendi("input@2> "));
    EXPECT_EQ(contenuto_file(cartella.file("level.map")), immagine_di_riga(2, tripletta_in_intero({5, 6, 7})));
    t.digita("quit\r");
    EXPECT_EQ(t.fine(), 255);
}

TEST(Salva, UnaFifoSenzaLettoreNonBloccaIlSalvataggioNeIlCaricamento)
{
    CartellaTemporanea cartella;
    ASSERT_EQ(::mkfifo(cartella.file("level.map").c_str(), 0666), 0);
    const Esito esito = editor(cartella, "load\nsave\ny\nline 4\nquit\n");
    EXPECT_EQ(esito.errori.substr(esito.errori.find("comandi\n\n") + 9),
              std::string("errore apertura file: ") + std::strerror(ENXIO) + "\n" + GIA_ESISTENTE +
                  "errore salvataggio: " + std::strerror(ENXIO) + "\n");
    EXPECT_NE(esito.uscita.find("input@4> quit"), std::string::npos);
}

TEST(Salva, UnIngressoNonBloccanteAspettaLaRisposta)
{
    // The answer arrives after the question: with fd 0 non-blocking, a read
    // in between finds nothing yet, which is not the end of the input.
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), "vecchio");
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    // The writer is a separate process so that it can pause while the editor runs. It leaves
    // through _exit, which skips destructors: otherwise the child's copy of `cartella` could clean
    // up the folder still in use.
    const pid_t scrittore = ::fork();
    if (scrittore == 0) {
        ::close(tubo[0]);
        const auto scrivi = [&](const char* testo) { (void)!::write(tubo[1], testo, std::strlen(testo)); };
        scrivi("fill 3 7,0,0\nsave\n");
        ::usleep(500000);
        scrivi("y\nquit\n");
        ::_exit(0);
    }
    ::close(tubo[1]);
    const int lettura = tubo[0];
    // The empty script is not used: the hook puts the pipe's read end on fd 0 in its place and
    // adds O_NONBLOCK to the flags already set.
    const Esito esito = esegui({{EDITOR_LIVELLI}, "", cartella.percorso(), [lettura] {
                                    ::dup2(lettura, 0);
                                    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
                                }});
    ::close(lettura);
    ::waitpid(scrittore, nullptr, 0);
    // Had the question taken "nothing yet" for the end of input, it would have meant no, and the
    // late y would have turned up at the prompt as a command.
    EXPECT_EQ(esito.uscita.find("input@3> y"), std::string::npos) << esito.uscita;
    EXPECT_EQ(contenuto_file(cartella.file("level.map")).size(), 7400u);
}

TEST(FileDelLivello, IlNomeSullaRigaDiComandoPerSaveELoad)
{
    CartellaTemporanea cartella;
    fs::create_directory(cartella.file("livelli"));
    Esito esito = esegui({{EDITOR_LIVELLI, "livelli/3.map"},
                          "fill 2 1,2,3\nsave\nsave\ny\nquit\n", cartella.percorso(), {}});
    EXPECT_EQ(esito.errori.find("errore"), std::string::npos) << esito.errori;
    // 1,2,3 packs with the first number lowest: 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(contenuto_file(cartella.file("livelli/3.map")), immagine_di_riga(2, 197121));
    EXPECT_FALSE(fs::exists(cartella.file("level.map")));

    // The file is read at start, and load reads it again.
    esito = esegui({{EDITOR_LIVELLI, "livelli/3.map"}, "show 2\nnull\nload\nshow 2\nquit\n",
                    cartella.percorso(), {}});
    // null clears the grid between the two shows, so the second row can only come from load.
    EXPECT_EQ(esito.errori.substr(esito.errori.find("comandi\n\n") + 9),
              riga_di("1,2,3|") + riga_di("1,2,3|"));

    // A name that cannot be opened is a new level at start, then gets the
    // usual messages; options act first.
    esito = esegui({{EDITOR_LIVELLI, "manca/x.map"}, "load\nsave\nquit\n", cartella.percorso(), {}});
    EXPECT_EQ(esito.errori.substr(esito.errori.find("comandi\n\n") + 9),
              NUOVO + "errore apertura file: " +
                  std::strerror(ENOENT) + "\n" + "errore apertura file: " + std::strerror(ENOENT) + "\n");
    // The conversion option prints its number and the editor does not start, so not even the
    // opening help appears on standard error.
    esito = esegui({{EDITOR_LIVELLI, "-t2i", "1,2,3", "x.map"}, "", cartella.percorso(), {}});
    EXPECT_EQ(esito.errori, "197121\n");
    EXPECT_FALSE(fs::exists(cartella.file("x.map")));
}

TEST(FileDelLivello, EditDaUnoScriptENull)
{
    CartellaTemporanea cartella;
    // null 9 clears the grid after the save and moves to row 9; row 36, full until then, must show
    // zeros. The script stops right after "edit 4", which leaves the edit prompt without a line to
    // read.
    Esito esito = editor(cartella, script_vario() + "save\nnull 9\nline\nshow 36\nedit 4\n");
    EXPECT_EQ(contenuto_file(cartella.file("level.map")), immagine_come_testo(schema_vario()));
    EXPECT_NE(esito.uscita.find("input@9> line\n"), std::string::npos);
    EXPECT_NE(esito.errori.find(riga_di("0,0,0|")), std::string::npos);
    // End of input at the edit prompt ends the editor as at the prompt.
    EXPECT_EQ(esito.stato, 255);
    EXPECT_TRUE(esito.uscita.ends_with("edit@4> ")) << esito.uscita;
    // The prompt shows the row, and the edited line reaches the next command.
    esito = editor(cartella, "edit 12\n1,2,3|4,5,6\nshow\nquit\n");
    EXPECT_NE(esito.uscita.find("input@1> edit 12\nedit@12> 1,2,3|4,5,6\ninput@12> show"),
              std::string::npos)
        << esito.uscita;
    // Only two cells were typed, the second without a closing bar; both are taken and the third
    // stays zero.
    EXPECT_NE(esito.errori.find("1,2,3|4,5,6|0,0,0|"), std::string::npos);
}

TEST(Carica, LunghezzeDiverseSostituisconoSoloICelleIniziali)
{
    // Rows 0 and 36 start as 9,9,4000 so that untouched bytes show.
    const std::string prima = "fill 0 9,9,4000\nfill 36 9,9,4000\nload 7\nshow 0\nshow 36\nline\nquit\n";
    // This text is 9 characters long, so substr(9) and substr(18) below drop one and two cells
    // from the start of the row.
    const std::string nove = "9,9,4000|";
    // Bytes replace the grid one by one, even inside a cell. The fifth byte, AA, changes only the
    // first number of cell 1 to 170. With 7399 bytes the last cell keeps the high byte of 4000,
    // 0x0F, above the new 0x01: 0x0F01 is 3841. The byte past 7400 is ignored.
    const struct {
        std::string contenuto;
        std::string riga0, riga36;
    } casi[] = {
        {"", riga_di(nove), riga_di(nove)},
        {std::string("\x01\x02\x03\x00", 4), "1,2,3|" + riga_di(nove).substr(9), riga_di(nove)},
        {std::string("\x01\x02\x03\x00\xAA", 5), "1,2,3|170,9,4000|" + riga_di(nove).substr(18),
         riga_di(nove)},
        {std::string(7399, '\x01'), riga_di("1,1,257|"), riga_di("1,1,257|").substr(0, 49 * 8) + "1,1,3841|\n"},
        {std::string(7400, '\x01'), riga_di("1,1,257|"), riga_di("1,1,257|")},
        {std::string(7401, '\x01'), riga_di("1,1,257|"), riga_di("1,1,257|")},
    };
    for (const auto& caso : casi) {
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), caso.contenuto);
        const Esito esito = editor(cartella, prima);
        SCOPED_TRACE(caso.contenuto.size());
        EXPECT_NE(esito.errori.find(caso.riga0 + caso.riga36), std::string::npos) << esito.errori;
        EXPECT_NE(esito.uscita.find("input@7> show 0"), std::string::npos);
    }
}

TEST(Carica, FileMancanteOCartellaLascianoLoSchema)
{
    CartellaTemporanea cartella;
    const std::string script = "fill 0 1,2,3\nload\nshow 0\nquit\n";
    Esito esito = editor(cartella, script);
    EXPECT_NE(esito.errori.find(std::string("errore apertura file: ") + std::strerror(ENOENT) + "\n" +
                                riga_di("1,2,3|")),
              std::string::npos);

    // A directory can be opened for reading and fails only at the first read, so the message
    // differs from the one for a missing file.
    fs::create_directory(cartella.file("level.map"));
    esito = editor(cartella, script);
    EXPECT_NE(esito.errori.find(std::string("errore lettura file: ") + std::strerror(EISDIR) + "\n" +
                                riga_di("1,2,3|")),
              std::string::npos);
}

TEST(Carica, LivelloSalvatoERicaricatoUgualeCellaPerCella)
{
    CartellaTemporanea cartella;
    const std::string costruzione =
        "fill 0 1,2,3\nfill 36 255,255,65535\nline 5\nadd 0 9,8,7\nadd 36 -1,0,0\nfill 20 300,0,40000\nsave\n";
    Esito esito = editor(cartella, costruzione + "blok\nquit\n");
    // The cut at the first run of four blanks drops the help text, leaving the table to compare
    // across two separate runs of the editor. Whatever the odd values above become in the grid,
    // the file must give back the same.
    const std::string tabella = esito.errori.substr(esito.errori.find("    "));
    const std::string file = contenuto_file(cartella.file("level.map"));
    ASSERT_EQ(file.size(), 7400u);

    esito = editor(cartella, "load\nblok\nquit\n");
    EXPECT_EQ(esito.errori.substr(esito.errori.find("    ")), tabella);
    esito = editor(cartella, "load\nsave\ny\nquit\n");
    // Loading and saving again without a change must reproduce the file byte for byte.
    EXPECT_EQ(contenuto_file(cartella.file("level.map")), file);
}

TEST(Carica, UnaFifoSiLeggeDalSuoScrittoreTardivoEAPezzi)
{
    // The reader and its cases are the level library's; here, that load
    // waits for the writer and lays what it read on the grid. Every cell
    // differs, so a piece lost or read twice shows.
    const std::string immagine = immagine_come_testo(schema_vario());
    CartellaTemporanea cartella;
    ASSERT_EQ(::mkfifo(cartella.file("level.map").c_str(), 0666), 0);
    // The pieces hold 3, 3997 and 3400 bytes. The first ends inside a cell, so a load that handled
    // each read as whole cells would go wrong.
    const std::vector<std::string> pezzi = {immagine.substr(0, 3), immagine.substr(3, 3997), immagine.substr(4000)};
    // Set up before the editor starts and kept until the end of the test, since the editor's run
    // blocks this thread until load has had its bytes.
    const ScrittoreFifo scrittore(cartella.file("level.map"), {300ms, pezzi, 200ms});
    const Esito esito = editor(cartella, "load 5\nblok\nquit\n");
    EXPECT_EQ(esito.errori.find("errore"), std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find(blok_atteso(schema_vario())), std::string::npos) << esito.errori;
    EXPECT_NE(esito.uscita.find("input@5> blok"), std::string::npos);
}

}  // namespace
