// SPDX-License-Identifier: GPL-3.0-or-later
// The level's objective at the real editor: story sets, shows and removes
// it through a pipe, undo takes it back, save writes it after the grid,
// load, open and the FILE at start read it back, a file that does not look
// like a level is said so, and the questions and the hang-up copy count an
// objective not saved.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

#include "messaggi_editor.h"
#include "processo.h"
#include "livello/schema.h"
#include "schema_testo.h"

namespace {

namespace fs = std::filesystem;

// The expected messages carry their line end, so a test joins them with + in the order the editor
// prints them and compares the whole text at once.
const std::string NESSUNO = "nessun obiettivo\n";
const std::string TROPPO_LUNGO = "obiettivo non accettato: pi\xC3\xB9 di 1000 byte\n";
const std::string NON_UTF8 = "obiettivo non accettato: testo non UTF-8\n";
const std::string A_CAPO = "obiettivo non accettato: un a capo\n";
const std::string NIENTE_DA_ANNULLARE = "niente da annullare\n";
const std::string NIENTE_DA_RIPRISTINARE = "niente da ripristinare\n";
// No line end here: the editor waits for the answer on the same line, so the terminal test waits
// for exactly this text.
const std::string DOMANDA_USCITA = "modifiche non salvate: uscire lo stesso? ";

// Spelled as bytes because the limit on an objective counts bytes, not characters: this letter
// takes two, the euro sign below takes three.
const std::string A_GRAVE = "\xC3\xA0";  // à
const std::string EURO = "\xE2\x82\xAC";  // €

// The image of a grid whose rows hold one triplet each, in every cell.
std::string righe(const std::vector<std::pair<int, Tripletta>>& piene)
{
    // The braces zero the whole grid, so a row that is not listed reads as 0,0,0 in every cell. A
    // row listed twice keeps the later triplet.
    Schema schema{};
    for (const auto& [riga, t] : piene)
        for (int k = 0; k < COLONNE; ++k)
            cella(schema, riga, k) = tripletta_in_intero(t);
    return immagine_come_testo(schema);
}

// One row that is not zero lets a test tell a grid that was read from an empty one: show 5 prints
// RIGA_5 after a good read and VUOTA otherwise.
const std::string GRIGLIA = righe({{5, {9, 9, 9}}});
const std::string RIGA_5 = riga_di("9,9,9|");
const std::string VUOTA = riga_di("0,0,0|");

// The longest objectives: 1000 bytes of one-byte and of two-byte characters.
const std::string MILLE = ripeti("a", 1000);
// 500 times two bytes is 1000 bytes, the limit itself. Strings at this scope are initialised in
// the order they are declared, so A_GRAVE has to stay above this line.
const std::string MILLE_A_GRAVE = ripeti(A_GRAVE, 500);

// Standard error after the banner.
std::string messaggi(const Esito& esito)
{
    // EXPECT and not ASSERT, because a fatal assertion can only return from a function without a
    // value. The comparison in the caller then goes on with what is left.
    EXPECT_TRUE(esito.errori.starts_with(BANNER)) << esito.errori;
    // substr throws when it starts past the end. With the smaller of the two sizes, output shorter
    // than the banner gives an empty string and a plain failed comparison.
    return esito.errori.substr(std::min(esito.errori.size(), BANNER.size()));
}

// The row comes last and has a default, so a case that stays on row 1 lists only its name, script
// and messages.
struct Sessione {
    const char* nome;
    std::string script;
    std::string messaggi;  // standard error after the banner
    int riga = 1;          // the current row at the end
};

// Runs one script in a new empty directory, so no case sees files from another. The checks are not
// fatal, and a session that goes wrong reports every difference at once.
void verifica(const Sessione& s)
{
    SCOPED_TRACE(s.nome);
    CartellaTemporanea cartella;
    const Esito esito = esegui({{EDITOR_LIVELLI}, s.script, cartella.percorso(), {}});
    // The scripts end without quit: the editor meets the end of its input and leaves with 255, the
    // same status that quit gives in the terminal tests.
    EXPECT_EQ(esito.stato, 255);
    EXPECT_EQ(messaggi(esito), s.messaggi);
    // Since the input ends at a prompt, the last thing on standard output is that prompt, and the
    // number in it is the row the commands left current.
    EXPECT_TRUE(esito.uscita.ends_with("input@" + std::to_string(s.riga) + "> ")) << esito.uscita;
    EXPECT_EQ(cartella.voci(), 0);  // nothing is written unasked
}

TEST(Story, ImpostaMostraETogliePerUnTubo)
{
    // A story that is set prints nothing, so the messages come from showing, refusing or finding
    // none. The two cases of 1001 bytes differ: the first adds one byte to 1000, the second puts
    // one before 500 two-byte letters, where a cut at byte 1000 would split the last letter. Both
    // must be refused whole, not shortened. Literals such as "\xFE" "b" are split because a hex
    // escape takes every hex digit that follows, and b is one.
    const Sessione sessioni[] = {
        {"none yet", "story\n", NESSUNO},
        {"set, then shown", "line 7\nstory Raccogli 10 monete\nstory\n", "Raccogli 10 monete\n", 7},
        {"the rest of the line as typed", "story   tre blank, " + A_GRAVE + " e " + EURO + "  \nstory\n",
         "  tre blank, " + A_GRAVE + " e " + EURO + "  \n"},
        // No row test, and the row stays, as for open's file name.
        {"a number first is text", "line 4\nstory 99 monete\nstory 40\nstory\n", "40\n", 4},
        {"a hash is text", "story # non un commento\nstory\n", "# non un commento\n"},
        {"a blank alone after the word shows it", "story x\nstory \nstory\n", "x\nx\n"},
        {"replaced", "story primo\nstory secondo\nstory\n", "secondo\n"},
        {"removed", "line 9\nstory x\nnostory\nstory\n", NESSUNO, 9},
        {"removed when there is none", "nostory\nnostory 40\n", NESSUNO + NESSUNO},
        // Like story and open, nostory takes no row: a number is passed over.
        {"a number after it is no row", "line 6\nstory x\nnostory 40\nstory\n", NESSUNO, 6},
        {"the words around it are no command", "Story x\nstories x\nnostory\n",
         NON_RICONOSCIUTO + NON_RICONOSCIUTO + NESSUNO, 0},
        {"null keeps it", "story x\nfill 3 1\nnull\nstory\n", "x\n", 3},
        // The limit, in bytes.
        {"1000 bytes", "story " + MILLE + "\nstory\n", MILLE + "\n"},
        {"1000 bytes of two-byte characters", "story " + MILLE_A_GRAVE + "\nstory\n", MILLE_A_GRAVE + "\n"},
        {"1001 bytes refused", "story x\nstory " + MILLE + "b\nstory\n", TROPPO_LUNGO + "x\n"},
        {"1001 bytes, a character across the limit", "story x\nstory a" + MILLE_A_GRAVE + "\nstory\n",
         TROPPO_LUNGO + "x\n"},
        // What is not UTF-8, each refused with the objective unchanged. (A
    // character cut short never gets here in a UTF-8 locale: readline
    // drops it from the line.)
        {"a byte no character starts with", "story x\nstory a\xFF\xFE" "b\nstory\n", NON_UTF8 + "x\n"},
        {"an overlong slash", "story x\nstory a\xC0\xAF" "b\nstory\n", NON_UTF8 + "x\n"},
        {"a surrogate", "story x\nstory a\xED\xA0\x80" "b\nstory\n", NON_UTF8 + "x\n"},
        {"past U+10FFFF", "story x\nstory a\xF4\x90\x80\x80" "b\nstory\n", NON_UTF8 + "x\n"},
        {"a lone continuation byte", "story x\nstory a\x80" "b\nstory\n", NON_UTF8 + "x\n"},
        {"refused when there was none", "story a\xFF" "b\nstory\n", NON_UTF8 + NESSUNO},
    };
    for (const Sessione& s : sessioni)
        verifica(s);
}

TEST(Story, UnPassoPerUndoERedo)
{
    // The objective and the grid share one history. In the first case two stories make two steps:
    // undo leaves a, undo leaves none, and a third undo finds nothing. Redo then gives a, then b,
    // and a third redo finds nothing. A command that changes nothing adds no step: in the refusal
    // case only "story a" and the first nostory count, so the third undo has nothing left.
    const Sessione sessioni[] = {
        {"set, undone, redone",
         "story a\nstory b\nundo\nstory\nundo\nstory\nundo\nredo\nstory\nredo\nstory\nredo\n",
         "a\n" + NESSUNO + NIENTE_DA_ANNULLARE + "a\nb\n" + NIENTE_DA_RIPRISTINARE},
        {"removal undone, redone", "story a\nnostory\nundo\nstory\nredo\nstory\n", "a\n" + NESSUNO},
        {"the same text twice is one step", "story a\nstory a\nundo\nundo\nstory\n",
         NIENTE_DA_ANNULLARE + NESSUNO},
        {"a refusal is no step", "story a\nstory " + MILLE + "b\nnostory\nnostory\nundo\nundo\nundo\nstory\n",
         TROPPO_LUNGO + NESSUNO + NIENTE_DA_ANNULLARE + NESSUNO},
        {"showing is no step", "story a\nstory\nundo\nundo\n", "a\n" + NIENTE_DA_ANNULLARE},
        {"between the grid's changes", "fill 3 1\nstory a\nfill 4 2\nundo\nstory\nundo\nstory\nshow 3\nshow 4\n",
         "a\n" + NESSUNO + riga_di("1,0,0|") + VUOTA, 4},
        {"a story forgets what redo could put back", "fill 3 1\nundo\nstory a\nredo\nundo\nstory\nshow 3\n",
         NIENTE_DA_RIPRISTINARE + NESSUNO + VUOTA, 3},
        // undo and redo move the row as ever; story keeps it.
        {"undo N after a story", "line 2\nstory a\nundo 20\nstory\n", NESSUNO, 20},
    };
    for (const Sessione& s : sessioni)
        verifica(s);
}

// A level file's bytes: the grid's image, then the objective's.
std::string livello(const std::string& griglia, const std::string& obiettivo)
{
    // Nothing separates the two parts, neither a length nor a terminator: the objective is
    // whatever follows byte 7399, up to the end of the file. An empty objective therefore gives
    // the same bytes as none at all.
    return griglia + obiettivo;
}

struct SuFile {
    const char* nome;
    std::optional<std::string> prima;  // level.map before the session; none: no file
    std::string script;
    std::string messaggi;
    std::optional<std::string> dopo;   // level.map afterwards; none: as before
};

void verifica(const SuFile& caso)
{
    SCOPED_TRACE(caso.nome);
    CartellaTemporanea cartella;
    if (caso.prima)
        scrivi_file(cartella.file("level.map"), *caso.prima);
    // Zeroed because stat fails when the case has no file before the session. The inode is
    // compared only when there was one.
    struct stat prima {};
    ::stat(cartella.file("level.map").c_str(), &prima);
    const Esito esito = esegui({{EDITOR_LIVELLI}, caso.script, cartella.percorso(), {}});
    EXPECT_EQ(esito.stato, 255);
    EXPECT_EQ(messaggi(esito), caso.messaggi);
    // Both branches are optionals of the same const type, so this binds to the one in the case
    // without a copy. An expected file missing from both means that the session must not create
    // one.
    const std::optional<std::string>& atteso = caso.dopo ? caso.dopo : caso.prima;
    if (!atteso) {
        EXPECT_EQ(cartella.voci(), 0);
        return;
    }
    // Compared inside EXPECT_TRUE so that a failure prints two sizes instead of thousands of
    // binary bytes.
    EXPECT_TRUE(contenuto_file(cartella.file("level.map")) == *atteso)
        << contenuto_file(cartella.file("level.map")).size() << " bytes, not " << atteso->size();
    struct stat dopo {};
    ::stat(cartella.file("level.map").c_str(), &dopo);
    // A save that wrote a new file and renamed it over the old one would show another inode here.
    if (caso.prima) {
        EXPECT_EQ(dopo.st_ino, prima.st_ino);  // written in place
    }
    // The level must be the only entry left: a journal or a temporary file still there after the
    // session would raise the count.
    EXPECT_EQ(cartella.voci(), 1);
}

TEST(Story, SalvaELeggeDopoLaGriglia)
{
    // The first level is 7411 bytes, 7400 of grid plus 9 for "Raccogli " and 2 for the letter. The
    // second is 8400, the longest that is still read as a level.
    const std::string con_obiettivo = livello(GRIGLIA, "Raccogli " + A_GRAVE);
    const std::string pieno = livello(GRIGLIA, MILLE_A_GRAVE);
    // Saving over an existing file asks first, so those scripts follow save with y or n; a new
    // file needs no answer. When the new level is shorter, as from 8400 or 9000 bytes down to
    // 7400, the old tail must go, or the next load would take it for an objective. A load is one
    // step of the history and covers the objective too: after "story x" and load, undo brings x
    // back and redo returns to the one from the file.
    const SuFile casi[] = {
        {"a new level: the grid, then the objective", std::nullopt,
         "fill 5 9,9,9\nstory Raccogli " + A_GRAVE + "\nsave\n", "", con_obiettivo},
        {"a new level without one: exactly the 7400 bytes", std::nullopt, "fill 5 9,9,9\nsave\n", "", GRIGLIA},
        {"set then removed: the 7400 bytes", std::nullopt, "fill 5 9,9,9\nstory x\nnostory\nsave\n", "", GRIGLIA},
        {"the longest level", std::nullopt, "fill 5 9,9,9\nstory " + MILLE_A_GRAVE + "\nsave\n", "", pieno},
        {"load takes the objective", con_obiettivo, "load\nstory\nshow 5\n",
         "Raccogli " + A_GRAVE + "\n" + RIGA_5, std::nullopt},
        {"load of the longest level", pieno, "load\nstory\n", MILLE_A_GRAVE + "\n", std::nullopt},
        {"load of a level without one has none", GRIGLIA, "story x\nload\nstory\nundo\nstory\n",
         NESSUNO + "x\n", std::nullopt},
        {"load of a short file has none", std::string(100, '\x01'), "story x\nload\nstory\n", NESSUNO,
         std::nullopt},
        {"a failed load keeps it", std::nullopt, "story x\nload\nstory\n",
         std::string("errore apertura file: ") + std::strerror(ENOENT) + "\nx\n", std::nullopt},
        {"load undone gives back the objective before", con_obiettivo, "story x\nload\nundo\nstory\nredo\nstory\n",
         "x\nRaccogli " + A_GRAVE + "\n", std::nullopt},
        // Loaded, then saved unchanged: the same file, byte for byte.
        {"round trip", con_obiettivo, "load\nsave\ny\n", GIA_ESISTENTE, con_obiettivo},
        {"round trip of the longest", pieno, "load\nsave\ny\n", GIA_ESISTENTE, pieno},
        {"round trip without one", GRIGLIA, "load\nsave\ny\n", GIA_ESISTENTE, GRIGLIA},
        // In place over a longer old file, cut to the new length.
        {"the objective removed", pieno, "load\nnostory\nsave\ny\n", GIA_ESISTENTE, GRIGLIA},
        {"a shorter objective", pieno, "load\nstory ab\nsave\ny\n", GIA_ESISTENTE, livello(GRIGLIA, "ab")},
        {"over a long file that is no level", std::string(9000, 'z'), "fill 5 9,9,9\nsave\ny\n", GIA_ESISTENTE,
         GRIGLIA},
        {"a longer objective", con_obiettivo, "load\nstory " + MILLE + "\nsave\ny\n", GIA_ESISTENTE,
         livello(GRIGLIA, MILLE)},
        {"no at the question keeps the old file", con_obiettivo, "load\nnostory\nsave\nn\n", GIA_ESISTENTE,
         std::nullopt},
    };
    for (const SuFile& caso : casi)
        verifica(caso);
}

TEST(Story, UnSalvataggioFallitoLasciaIlVecchioLivelloIntero)
{
    // A limit between the old level's length and the new one's: the write
    // stops past 8192 bytes, and the old level comes back, to its length.
    CartellaTemporanea cartella;
    // The sizes sit on both sides of the limit: 7400 + 700 = 8100 bytes fit under 8192, while the
    // new level, 7400 + 1000 = 8400, does not. The old level can thus be put back under the same
    // limit.
    const std::string vecchio = livello(GRIGLIA, ripeti("v", 700));
    scrivi_file(cartella.file("level.map"), vecchio);
    // The last story in the script shows that a failed save leaves the objective in memory, ready
    // for another try.
    const Esito esito =
        esegui({{EDITOR_LIVELLI}, "story " + MILLE + "\nsave\ny\nstory\n", cartella.percorso(), con_limite_file(8192)});
    // The change journal meets the limit first, and says so once.
    EXPECT_EQ(messaggi(esito), "giornale delle modifiche non tenuto: .level.map.giornale: " + std::string(std::strerror(EFBIG)) +
                                   "\n" + GIA_ESISTENTE + "errore scrittura file: " + std::strerror(EFBIG) + "\n" +
                                   MILLE + "\n");
    // Comparing the whole content also checks the length, so a leftover of the longer write would
    // fail here.
    EXPECT_EQ(contenuto_file(cartella.file("level.map")), vecchio);
}

TEST(Story, OpenEIlFileAllAvvio)
{
    // One directory serves every case of this test, so a case must leave the two levels below as
    // it found them.
    CartellaTemporanea cartella;
    const std::string altro = livello(GRIGLIA, "altro obiettivo");
    scrivi_file(cartella.file("altro.map"), altro);
    scrivi_file(cartella.file("vuoto.map"), immagine_come_testo(Schema{}));
    // Opening a file starts a new history, so undo right after it finds nothing, unlike after
    // load. Whether open asks depends on the state and not on the number of commands: "story x"
    // followed by undo is back at the file's own objective and asks nothing, while a removal alone
    // is enough to be asked.
    const struct {
        const char* nome;
        std::vector<std::string> argomenti;
        std::string script;
        std::string messaggi;
        bool chiede;  // open asks first
    } casi[] = {
        {"FILE at start", {EDITOR_LIVELLI, "altro.map"}, "story\nshow 5\nundo\n",
         "altro obiettivo\n" + RIGA_5 + NIENTE_DA_ANNULLARE, false},
        {"FILE at start without one", {EDITOR_LIVELLI, "vuoto.map"}, "story\n", NESSUNO, false},
        {"open, nothing unsaved", {EDITOR_LIVELLI}, "open altro.map\nstory\nundo\n",
         "altro obiettivo\n" + NIENTE_DA_ANNULLARE, false},
        // An objective not saved is unsaved work: open asks.
        {"open after a story, yes", {EDITOR_LIVELLI}, "story x\nopen altro.map\ny\nstory\n", "altro obiettivo\n",
         true},
        {"open after a story, no", {EDITOR_LIVELLI}, "story x\nopen altro.map\nn\nstory\n", "x\n", true},
        {"open after a removal, no", {EDITOR_LIVELLI, "altro.map"}, "nostory\nopen vuoto.map\nn\nstory\n", NESSUNO,
         true},
        {"open after a story undone asks nothing", {EDITOR_LIVELLI, "altro.map"},
         "story x\nundo\nopen vuoto.map\nstory\n", NESSUNO, false},
        {"open of a level without one", {EDITOR_LIVELLI, "altro.map"}, "open vuoto.map\nstory\n", NESSUNO, false},
        {"open of a new level", {EDITOR_LIVELLI, "altro.map"}, "open nuovo.map\nstory\n",
         NUOVO + NESSUNO, false},
        // Saved, the objective is no longer unsaved.
        {"open after a save asks nothing", {EDITOR_LIVELLI, "nuovo.map"},
         "story x\nsave\nopen altro.map\nstory\n",
         NUOVO + "altro obiettivo\n", false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const Esito esito = esegui({caso.argomenti, caso.script, cartella.percorso(), {}});
        EXPECT_EQ(messaggi(esito), caso.messaggi);
        // Checked both ways: the question must appear when it is expected and must be absent when
        // it is not. It goes to standard output, so it is not part of the messages compared above.
        EXPECT_EQ(esito.uscita.find(DOMANDA_APRI) != std::string::npos, caso.chiede) << esito.uscita;
        // One case saves nuovo.map, and others expect it to be a new level. Removing a file that
        // is not there is no error, so this runs after every case.
        fs::remove(cartella.file("nuovo.map"));
    }
    EXPECT_EQ(contenuto_file(cartella.file("altro.map")), altro);
}

// What the editor says of a file that does not look like a level.
std::string non_livello(const std::string& file, const std::string& perche)
{
    // The grid is kept even when the rest is refused, which is why the message names the 7400
    // bytes that were read.
    return file + " non sembra un livello (" + perche + "): letti solo i primi 7400 byte\n";
}

TEST(NonUnLivello, DettoUnaVoltaELettiSoloIPrimi7400Byte)
{
    // Positions count from 0 at the start of the file, so the grid fills bytes 0 to 7399 and the
    // first byte after it is 7400. In "ab\ncd" the line end is thus at 7402, and after the six
    // bytes of "</map>" it is at 7406. A character cut short is reported where it begins. The text
    // with a NUL needs its length, 5, since a string built from a plain literal would stop at the
    // NUL.
    const struct {
        const char* nome;
        std::string contenuto;
        std::string perche;  // empty: a level, nothing said
        std::string obiettivo;
    } casi[] = {
        {"longer than any level", livello(GRIGLIA, MILLE + "b"), "pi\xC3\xB9 di 8400 byte", ""},
        {"much longer", livello(GRIGLIA, ripeti("<map>", 4000)), "pi\xC3\xB9 di 8400 byte", ""},
        {"a NUL after the grid", livello(GRIGLIA, std::string("ab\0cd", 5)),
         "dopo la griglia un byte NUL al byte 7402", ""},
        {"a line end after the grid", livello(GRIGLIA, "ab\ncd"), "dopo la griglia un a capo al byte 7402", ""},
        {"a carriage return after the grid", livello(GRIGLIA, "\r"), "dopo la griglia un a capo al byte 7400", ""},
        {"a TMX's last line end", livello(GRIGLIA, "</map>\n"), "dopo la griglia un a capo al byte 7406", ""},
        {"not UTF-8 after the grid", livello(GRIGLIA, "ab\xFF" "cd"),
         "dopo la griglia testo non UTF-8 al byte 7402", ""},
        {"UTF-8 cut short at the end", livello(GRIGLIA, "ab\xC3"), "dopo la griglia testo non UTF-8 al byte 7402",
         ""},
        // Levels, with no word.
        {"exactly 7400 bytes", GRIGLIA, "", ""},
        {"exactly 8400 bytes", livello(GRIGLIA, MILLE), "", MILLE},
        {"7401 bytes", livello(GRIGLIA, "!"), "", "!"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), caso.contenuto);
        // The same bytes under a second name and extension: the judgement must follow the content,
        // so the three ways of reading give the same reason.
        scrivi_file(cartella.file("3.tmx"), caso.contenuto);
        const std::string detto_map = caso.perche.empty() ? "" : non_livello("level.map", caso.perche);
        const std::string detto_tmx = caso.perche.empty() ? "" : non_livello("3.tmx", caso.perche);
        // Row 5 is expected in every case, refused or not, because a bad tail costs only the
        // objective and not the grid.
        const std::string mostrato = (caso.obiettivo.empty() ? NESSUNO : caso.obiettivo + "\n") + RIGA_5;
        // The load script sets an objective first: after a file whose tail is refused, story must
        // say there is none, not show the x from before. Comparing the whole of the messages also
        // proves that the notice comes once.
        const struct {
            const char* come;
            std::vector<std::string> argomenti;
            std::string script;
            std::string messaggi;
        } letture[] = {
            {"load", {EDITOR_LIVELLI}, "story x\nload\nstory\nshow 5\n", detto_map + mostrato},
            {"open", {EDITOR_LIVELLI}, "open 3.tmx\nstory\nshow 5\n", detto_tmx + mostrato},
            {"FILE at start", {EDITOR_LIVELLI, "3.tmx"}, "story\nshow 5\n", detto_tmx + mostrato},
        };
        for (const auto& lettura : letture) {
            SCOPED_TRACE(lettura.come);
            const Esito esito = esegui({lettura.argomenti, lettura.script, cartella.percorso(), {}});
            EXPECT_EQ(messaggi(esito), lettura.messaggi);
        }
        // Nothing read is changed on the disk.
        EXPECT_EQ(contenuto_file(cartella.file("3.tmx")), caso.contenuto);
    }
}

TEST(NonUnLivello, UnaFifoCheNeMandaDiPiu)
{
    // A writer that sends more than any level: the read stops one byte past
    // the longest, and says so.
    CartellaTemporanea cartella;
    // 7400 + 5000 bytes, well past the 8400 of the longest level.
    scrivi_file(cartella.file("lungo"), livello(GRIGLIA, ripeti("x", 5000)));
    // Fatal on failure: without the FIFO the shell's redirection would create a regular file, and
    // the test could pass without reading from a pipe.
    ASSERT_EQ(::mkfifo(cartella.file("level.map").c_str(), 0666), 0);
    // Opening a FIFO for writing blocks until someone opens it for reading, so cat runs in the
    // background and is released by the editor's load.
    const Esito esito = esegui({{"/bin/sh", "-c", "cat lungo > level.map & " + std::string(EDITOR_LIVELLI)},
                                "load\nstory\nshow 5\n", cartella.percorso(), {}});
    EXPECT_EQ(messaggi(esito), non_livello("level.map", "pi\xC3\xB9 di 8400 byte") + NESSUNO + RIGA_5);
}

TEST(StoryAlTerminale, UscireConUnObiettivoNonSalvatoChiede)
{
    // Keys end in a carriage return, which is what Enter sends on a terminal. The pairs show that
    // saving or undoing the change takes the question away.
    const struct {
        const char* nome;
        const char* tasti;
        bool chiede;
    } sessioni[] = {
        {"a story", "story Raccogli le monete\r", true},
        {"a removal", "story x\rsave\rnostory\r", true},
        {"a story saved", "story x\rsave\r", false},
        {"a story undone", "story x\rundo\r", false},
    };
    for (const auto& sessione : sessioni) {
        // Both ways out must ask alike: the command, and the Ctrl-D that ends the input on an
        // empty line.
        for (const char* uscita : {"quit\r", "\x04"}) {
            SCOPED_TRACE(std::string(sessione.nome) + ", " + (uscita[0] == 'q' ? "quit" : "Ctrl-D"));
            CartellaTemporanea cartella;
            Terminale t({EDITOR_LIVELLI}, cartella.percorso());
            ASSERT_TRUE(t.attendi("input@1> "));
            // Moving to row 4 changes the prompt, so waiting for input@4 proves that the keys
            // before it have been carried out. The prompt for row 1 was already on the screen and
            // would prove nothing.
            t.digita(std::string(sessione.tasti) + "line 4\r");
            ASSERT_TRUE(t.attendi("input@4> ")) << t.schermo();
            t.digita(uscita);
            if (!sessione.chiede) {
                EXPECT_EQ(t.fine(), 255);
                EXPECT_EQ(t.schermo().find("modifiche"), std::string::npos) << t.schermo();
                continue;
            }
            ASSERT_TRUE(t.attendi(DOMANDA_USCITA)) << t.schermo();
            // No: back at the prompt, the objective as it was.
            t.digita("n\r");
            ASSERT_TRUE(t.attendi("input@4> ")) << t.schermo();
            t.digita("story\r");
            ASSERT_TRUE(t.attendi("input@4> ")) << t.schermo();
            // Answering no must not count as having agreed: the same way out asks again while the
            // objective is still unsaved.
            t.digita(uscita);
            ASSERT_TRUE(t.attendi(DOMANDA_USCITA)) << t.schermo();
            t.digita("y\r");
            EXPECT_EQ(t.fine(), 255);
            // Only the first two sessions get this far, so the objective is either the story or
            // none. The name is compared as a std::string because == on two char pointers would
            // compare addresses.
            EXPECT_TRUE(t.errori().ends_with(sessione.nome == std::string("a story") ? "Raccogli le monete\n" : NESSUNO))
                << t.errori();
        }
    }
}

// A level made elsewhere may carry escape sequences in its objective: story
// shows each control character as a printable escape, and the objective
// stays byte for byte in the file saved after it.
TEST(StoryAlTerminale, NessunCarattereDiControlloAlTerminale)
{
    const struct {
        const char* nome;
        std::string obiettivo;
        std::string mostrato;
    } casi[] = {
        {"clipboard write", "a\x1b]52;c;ZWNobyBjaWFv\x07" "b", "a\\x1b]52;c;ZWNobyBjaWFv\\x07b"},
        {"window title", "\x1b]0;titolo\x1b\\", "\\x1b]0;titolo\\x1b\\\\"},
        {"colours and cursor", "\x1b[31mrosso\x1b[2J\x1b[H", "\\x1b[31mrosso\\x1b[2J\\x1b[H"},
        {"every other C0 byte, tab, DEL", "\x01\x08\t\x0b\x0c\x1f\x7f.", "\\x01\\x08\\t\\x0b\\x0c\\x1f\\x7f."},
        {"C1 controls in UTF-8", "\xc2\x9b" "31m\xc2\x9d" "0;x\xc2\x80\xc2\x9f", "\\u009b31m\\u009d0;x\\u0080\\u009f"},
        {"a backslash typed", "C:\\x1b", "C:\\\\x1b"},
        {"printable text, accents", "Trova la porta " + A_GRAVE + EURO, "Trova la porta " + A_GRAVE + EURO},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), livello(GRIGLIA, caso.obiettivo));
        Terminale t({EDITOR_LIVELLI, "level.map"}, cartella.percorso());
        ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
        // Standard error already holds the banner, so its length is kept in order to take only
        // what story adds.
        const std::size_t prima = t.errori().size();
        t.digita("story\r");
        ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
        // What story printed, whole: the prompt comes after it.
        EXPECT_EQ(t.errori().substr(prima), caso.mostrato + "\n");
        // The cast matters where char is signed: the bytes of an accented letter would be
        // negative, hence below 0x20, and would be taken for control bytes.
        for (const char c : t.errori())
            EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f)
                << "control byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in " << t.errori();
        // This holds for the printable case too, because story writes to standard error, which is
        // collected apart from the screen.
        EXPECT_EQ(t.schermo().find(caso.obiettivo), std::string::npos);
        // The fill repeats the values row 5 already has, so the saved file must equal the first
        // one. The objective has to be written from its real bytes, not from the escaped form that
        // was shown.
        t.digita("fill 5 9,9,9\rsave\r");
        ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << t.schermo();
        t.digita("y\rquit\r");
        EXPECT_EQ(t.fine(), 255);
        EXPECT_EQ(contenuto_file(cartella.file("level.map")), livello(GRIGLIA, caso.obiettivo));
    }
}

TEST(StoryHup, LaCopiaPortaLObiettivo)
{
    const std::string salvato = livello(GRIGLIA, "sul disco");
    // A copy is due when the level in memory differs from the saved one, however it came to that.
    // After "story x", save and undo, memory is back to "sul disco" but the file holds x, so a
    // copy is written. After nostory and "story sul disco" there were two changes, yet the level
    // equals the file and no copy is left.
    const struct {
        const char* nome;
        std::string script;
        std::string hup;  // level.map.hup afterwards; empty: none
    } casi[] = {
        {"a story alone", "story Raccogli " + A_GRAVE + "\n", livello(GRIGLIA, "Raccogli " + A_GRAVE)},
        {"a story and a fill", "fill 2 1,2,3\nstory x\n", livello(righe({{5, {9, 9, 9}}, {2, {1, 2, 3}}}), "x")},
        {"the longest objective", "story " + MILLE_A_GRAVE + "\n", livello(GRIGLIA, MILLE_A_GRAVE)},
        {"removed: the copy is the grid alone", "nostory\n", GRIGLIA},
        {"a fill keeps the file's objective in the copy", "fill 2 1,2,3\nundo\nfill 6 1\n",
         livello(righe({{5, {9, 9, 9}}, {6, {1, 0, 0}}}), "sul disco")},
        {"undo past a save", "story x\nsave\ny\nundo\n", salvato},
        {"a story saved leaves none", "story x\nsave\ny\n", ""},
        {"a story undone leaves none", "story x\nundo\n", ""},
        {"the file's own objective set again leaves none", "nostory\nstory sul disco\n", ""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), salvato);
        // The signal waits for the prompt of row 4, which appears only once the whole script has
        // been carried out. Sent earlier, it could catch the editor before the last change.
        Avvio avvio{{EDITOR_LIVELLI, "level.map"}, caso.script + "line 4\n", cartella.percorso(), {},
                    {SIGHUP, "input@4> "}};
        avvio.limite = std::chrono::seconds(30);
        // 128 plus the signal number is the shell's convention for an end by signal: 129 for
        // SIGHUP.
        EXPECT_EQ(esegui(avvio).stato, 128 + SIGHUP);
        if (caso.hup.empty()) {
            EXPECT_FALSE(fs::exists(cartella.file("level.map.hup")));
        } else {
            EXPECT_TRUE(contenuto_file(cartella.file("level.map.hup")) == caso.hup)
                << contenuto_file(cartella.file("level.map.hup")).size() << " bytes";
        }
    }
}

TEST(StoryHup, ACasaAncheLObiettivo)
{
    // FILE.hup a directory: the copy at home is the same level file.
    CartellaTemporanea cartella, casa;
    // A directory under the copy's name cannot be opened for writing as a file, which forces the
    // editor to fall back on the home directory.
    fs::create_directory(cartella.file("mio.map.hup"));
    const std::string home = casa.percorso();
    // HOME is pointed at a second temporary directory, so the copy stays out of the real home. The
    // lambda holds its own copy of the path.
    Avvio avvio{{EDITOR_LIVELLI, "mio.map"}, "story " + EURO + " 40\nline 4\n", cartella.percorso(),
                [home] { ::setenv("HOME", home.c_str(), 1); }, {SIGTERM, "input@4> "}};
    avvio.limite = std::chrono::seconds(30);
    const Esito esito = esegui(avvio);
    EXPECT_EQ(esito.stato, 128 + SIGTERM);
    EXPECT_TRUE(esito.errori.ends_with("copia della griglia in " + casa.file("mio.map.hup") + "\n")) << esito.errori;
    // mio.map does not exist, so the grid is all zeros and the copy is 7400 bytes plus the 6 of
    // the objective: three for the euro sign, three for " 40".
    EXPECT_TRUE(contenuto_file(casa.file("mio.map.hup")) == livello(immagine_come_testo(Schema{}), EURO + " 40"));
}

}  // namespace
