// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's change journal as a person meets it: a session killed at a
// terminal and the next one asked, told or given it back; a damaged
// journal; two editors on one level; what is planted at its name; and the
// ends that leave none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "livello/giornale.h"
#include "messaggi_editor.h"
#include "processo.h"
#include "schema_testo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string DOMANDA = "recuperare le modifiche non salvate? ";

// A view and not a copy: the string must outlive the span. A temporary passed in the same
// expression as leggi_giornale lasts just long enough, but the span must not be kept after it.
std::span<const unsigned char> come_byte(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

class Giornale : public testing::Test {
protected:
    CartellaTemporanea cartella;
    CartellaTemporanea casa;  // $HOME of every editor started here
    const std::string file = cartella.file("mio.map");
    const std::string giornale = cartella.file(".mio.map.giornale");
    const std::string secondo_giornale = cartella.file(".mio.map.giornale.2");
    const std::string su_disco = immagine_di_riga(7, 5);  // what mio.map holds at the start
    std::string casa_prima;
    bool casa_c_era = false;

    void SetUp() override
    {
        scrivi_file(file, su_disco);
        if (const char* c = std::getenv("HOME")) {
            casa_prima = c;
            casa_c_era = true;
        }
        ::setenv("HOME", casa.percorso().c_str(), 1);
    }
    void TearDown() override
    {
        if (casa_c_era)
            ::setenv("HOME", casa_prima.c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    // A session at a terminal that typed each of `righe`, each followed by
    // its prompt, then was killed with SIGKILL: the journal it left.
    void uccisa_dopo(const std::vector<std::pair<std::string, std::string>>& righe)
    {
        Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
        ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
        // Waiting for the prompt after each line makes sure that the command has been carried out
        // before the kill. The prompt also shows the row number that the command left.
        for (const auto& [tasti, prompt] : righe) {
            t.digita(tasti + "\r");
            ASSERT_TRUE(t.attendi(prompt)) << tasti << ":\n" << t.schermo();
        }
        // At the prompt, every change typed is in the journal already.
        const Ripresa r = leggi_giornale(come_byte(contenuto_file(giornale)));
        // Checked before the kill, so that a journal found broken later is not blamed on the way
        // the session ended.
        EXPECT_TRUE(r.valido);
        EXPECT_EQ(r.perdute, 0u);
        // SIGKILL cannot be caught: the editor has no chance to save, copy or remove anything, as
        // in a real crash.
        t.segnala(SIGKILL);
        EXPECT_EQ(t.fine(), 128 + SIGKILL);
        ASSERT_TRUE(fs::exists(giornale));
    }

    // Standard input is a pipe here, so the editor takes its commands from it and asks nothing
    // about a journal. The program's name is put before the arguments, on the function's own copy
    // of them.
    Esito per_tubo(std::vector<std::string> argomenti, const std::string& ingresso)
    {
        argomenti.insert(argomenti.begin(), EDITOR_LIVELLI);
        return esegui({argomenti, ingresso, cartella.percorso(), {}});
    }
};

TEST_F(Giornale, UccisaPoiSiRiprendeLaGriglia)
{
    // The undo is part of what must be recovered. Row 4 was filled and emptied again, so a journal
    // that kept only the two fills would bring back 4,5,6.
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}, {"fill 4 4,5,6", "input@4> "}, {"undo", "input@4> "}});
    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi(DOMANDA)) << t.errori();
    // The search stops at the opening of the process number, which differs at each run.
    EXPECT_NE(t.errori().find("mio.map: modifiche non salvate di una sessione interrotta (processo "),
              std::string::npos) << t.errori();
    t.digita("y\r");
    // The prompt starts again from 1: the grid comes back, the row number of the killed session
    // does not.
    ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    t.digita("show 4\r");
    ASSERT_TRUE(t.attendi("input@4> "));
    t.digita("show 7\r");
    ASSERT_TRUE(t.attendi("input@7> "));
    // The three rows must follow the message without a break: row 3 from the fill, row 4 empty
    // after the undo, row 7 from the level the killed session had opened.
    EXPECT_NE(t.errori().find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|") +
                              riga_di("0,0,0|") + riga_di("5,0,0|")),
              std::string::npos) << t.errori();
    // Unsaved work: this session's journal now, and the quit question.
    EXPECT_EQ(leggi_giornale(come_byte(contenuto_file(giornale))).schema.celle[3 * COLONNE],
              tripletta_in_intero({1, 2, 3}));
    t.digita("quit\r");
    ASSERT_TRUE(t.attendi("uscire lo stesso? "));
    t.digita("y\r");
    EXPECT_EQ(t.fine(), 255);
    // Answering y gives up the recovered grid for good: the journal goes, and the file on disk was
    // not written at any point.
    EXPECT_FALSE(fs::exists(giornale));
    EXPECT_EQ(contenuto_file(file), su_disco);
    EXPECT_EQ(cartella.voci(), 1);
}

// A refusal does not throw the work away. The grid is written to mio.map.hup and the journal
// removed, while the session opens the level as it is on disk.
TEST_F(Giornale, UccisaPoiNoLaGrigliaVaNellaCopia)
{
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi(DOMANDA)) << t.errori();
    t.digita("n\r");
    ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    EXPECT_NE(t.errori().find("griglia della sessione interrotta in mio.map.hup\n" + riga_di("0,0,0|")),
              std::string::npos) << t.errori();
    EXPECT_FALSE(fs::exists(giornale));
    // The copy must be the whole level and not just the changes: the file as it was, with row 3
    // laid over it.
    Schema atteso{};
    sovrapponi_immagine(atteso, come_byte(su_disco));
    for (int c = 0; c < COLONNE; ++c)
        cella(atteso, 3, c) = tripletta_in_intero({1, 2, 3});
    // Compared inside EXPECT_TRUE, so a failure does not print two images of 7400 bytes.
    EXPECT_TRUE(contenuto_file(file + ".hup") == immagine_come_testo(atteso));
    // No question at quit: the refused grid is not this session's unsaved work.
    t.digita("quit\r");
    EXPECT_EQ(t.fine(), 255);
    EXPECT_EQ(contenuto_file(file), su_disco);
}

TEST_F(Giornale, UccisaPoiUnTuboNonChiedeENonCopreUnaCopiaPrecedente)
{
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
    // An earlier rescue beside the file stays: this one goes to $HOME.
    scrivi_file(file + ".hup", "copia di prima");
    const Esito esito = per_tubo({"mio.map"}, "show 3\n");
    EXPECT_EQ(esito.stato, 255);
    EXPECT_EQ(esito.uscita.find(DOMANDA), std::string::npos);
    EXPECT_NE(esito.errori.find("griglia della sessione interrotta in " + casa.file("mio.map.hup") + "\n" +
                                riga_di("0,0,0|")),
              std::string::npos) << esito.errori;
    EXPECT_EQ(contenuto_file(file + ".hup"), "copia di prima");
    EXPECT_EQ(contenuto_file(casa.file("mio.map.hup")).substr(3 * COLONNE * 4, 4), "\x01\x02\x03\x00"s);
    EXPECT_FALSE(fs::exists(giornale));
}

TEST_F(Giornale, DueCopiePrecedentiRestanoEntrambe)
{
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
    scrivi_file(file + ".hup", "copia di prima");
    scrivi_file(casa.file("mio.map.hup"), "copia di ieri");
    const Esito esito = per_tubo({"mio.map"}, "");
    EXPECT_NE(esito.errori.find("griglia della sessione interrotta in " + casa.file("mio.map-1.hup") + "\n"),
              std::string::npos) << esito.errori;
    EXPECT_EQ(contenuto_file(file + ".hup"), "copia di prima");
    EXPECT_EQ(contenuto_file(casa.file("mio.map.hup")), "copia di ieri");
    EXPECT_FALSE(fs::exists(giornale));
}

TEST_F(Giornale, RecuperaDopoCheIlFileECambiato)
{
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}, {"add 9 9,9,9", "input@3> "}});
    // Another program saved the level meanwhile: the journal carries its own start.
    scrivi_file(file, immagine_di_riga(20, 8));
    const Esito esito = per_tubo({"--recupera", "mio.map"}, "show 3\nshow 7\nshow 20\nsave\ny\n");
    EXPECT_EQ(esito.uscita.find(DOMANDA), std::string::npos);
    std::string riga3;
    for (int c = 0; c < COLONNE; ++c)
        riga3 += c == 9 ? "9,9,9|" : "1,2,3|";
    EXPECT_NE(esito.errori.find("modifiche recuperate, non ancora salvate\n" + riga3 + "\n" + riga_di("5,0,0|") +
                                riga_di("0,0,0|")),
              std::string::npos) << esito.errori;
    EXPECT_FALSE(fs::exists(giornale));
}

// At a terminal the option stands for the answer y, so the prompt comes at once. What is recovered
// counts as unsaved, and giving it up at quit leaves the other program's level alone.
TEST_F(Giornale, RecuperaAlTerminaleNonChiede)
{
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
    scrivi_file(file, immagine_di_riga(20, 8));  // saved meanwhile by another program
    Terminale t({EDITOR_LIVELLI, "--recupera", "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
    EXPECT_EQ(t.schermo().find(DOMANDA), std::string::npos);
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    t.digita("show 20\r");
    ASSERT_TRUE(t.attendi("input@20> "));
    EXPECT_NE(t.errori().find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|") + riga_di("0,0,0|")),
              std::string::npos) << t.errori();
    // Unsaved: the quit question, and the file as the other program left it.
    t.digita("quit\r");
    ASSERT_TRUE(t.attendi("uscire lo stesso? "));
    t.digita("y\r");
    EXPECT_EQ(t.fine(), 255);
    EXPECT_EQ(contenuto_file(file), immagine_di_riga(20, 8));
    EXPECT_EQ(cartella.voci(), 1);
}

// The objective is a text kept with the level, outside its cells, and the journal has to carry its
// changes in order with those of the grid.
TEST_F(Giornale, LObiettivoVaNelGiornale)
{
    // Set, removed and set again: the journal carries each, and the crashed
    // level comes back with the last one, or goes to its copy with it.
    uccisa_dopo({{"story raccogli le chiavi", "input@1> "},
                 {"fill 3 1,2,3", "input@3> "},
                 {"nostory", "input@3> "},
                 {"story esci dalla porta", "input@3> "}});
    // Kept aside because the next session uses the journal up; writing it back stages the same
    // crash a second time.
    const std::string intero = contenuto_file(giornale);
    const Esito ripreso = per_tubo({"--recupera", "mio.map"}, "story\nshow 3\n");
    EXPECT_NE(ripreso.errori.find("modifiche recuperate, non ancora salvate\nesci dalla porta\n" + riga_di("1,2,3|")),
              std::string::npos) << ripreso.errori;

    scrivi_file(giornale, intero);  // crashed again, and this time through a pipe: kept as a copy
    const Esito copiato = per_tubo({"mio.map"}, "story\n");
    EXPECT_NE(copiato.errori.find("griglia della sessione interrotta in mio.map.hup\n"), std::string::npos)
        << copiato.errori;
    const std::string copia = contenuto_file(file + ".hup");
    // The copy is the image followed by the text itself, 16 bytes here, with no terminator after
    // it.
    ASSERT_EQ(copia.size(), DIMENSIONE_IMMAGINE + std::string("esci dalla porta").size());
    EXPECT_EQ(copia.substr(DIMENSIONE_IMMAGINE), "esci dalla porta");

    // Only the objective changed: still unsaved work, still recovered.
    ::unlink((file + ".hup").c_str());
    // No cell differs from the file this time, so a check that looked only at the grid would find
    // nothing to recover.
    uccisa_dopo({{"story solo questo", "input@1> "}});
    const Esito solo = per_tubo({"--recupera", "mio.map"}, "story\n");
    EXPECT_NE(solo.errori.find("modifiche recuperate, non ancora salvate\nsolo questo\n"), std::string::npos)
        << solo.errori;
}

// The journal is read up to the first record that is not whole, and everything before it is used.
// What comes after is counted as lost even if its own bytes are good.
TEST_F(Giornale, UnGiornaleDanneggiatoRidaLeModificheIntere)
{
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}, {"fill 4 4,5,6", "input@4> "}, {"fill 5 7,8,9", "input@5> "}});
    const std::string intero = contenuto_file(giornale);
    // Each record of a fill is the same length: the last one's bytes, and
    // the middle one's middle.
    const std::size_t voce = (intero.size() - intestazione_giornale(0, 0, Schema{}, "").size()) / 3;
    struct Caso {
        std::string nome;
        std::string byte;
        std::string righe;   // show 3, 4, 5
        std::string perdute;
    };
    std::vector<Caso> casi;
    // The last record is left with its first byte only, with half, and with all but its last byte.
    // None of the three may be applied in part: row 5 stays empty and one change is reported lost.
    for (const std::size_t taglio : {std::size_t{1}, voce / 2, voce - 1})
        casi.push_back({"cut " + std::to_string(taglio) + " bytes into the last record",
                        intero.substr(0, intero.size() - voce + taglio),
                        riga_di("1,2,3|") + riga_di("4,5,6|") + riga_di("0,0,0|"), "1 modifica perduta"});
    std::string guasto = intero;
    // Going back one whole record and half of another from the end lands in the middle of the
    // second one, where one bit is flipped. The fill of row 5 is intact but follows the damage, so
    // two changes are lost.
    guasto[intero.size() - voce - voce / 2] ^= 0x40;
    casi.push_back({"a byte flipped in the middle record", guasto,
                    riga_di("1,2,3|") + riga_di("0,0,0|") + riga_di("0,0,0|"), "2 modifiche perdute"});
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        scrivi_file(giornale, caso.byte);
        const Esito esito = per_tubo({"--recupera", "mio.map"}, "show 3\nshow 4\nshow 5\n");
        EXPECT_NE(esito.errori.find(caso.perdute + ": il giornale \xC3\xA8 danneggiato\n"), std::string::npos)
            << esito.errori;
        EXPECT_NE(esito.errori.find("modifiche recuperate, non ancora salvate\n" + caso.righe), std::string::npos)
            << esito.errori;
    }
    // A header not whole is no grid at all.
    scrivi_file(giornale, intero.substr(0, 7000));
    const Esito esito = per_tubo({"--recupera", "mio.map"}, "show 7\n");
    // 7000 bytes are fewer than the image alone, so there is no starting grid to lay changes on.
    // The journal is dropped and the level read from disk, as its 5,0,0 in row 7 shows.
    EXPECT_NE(esito.errori.find("senza una griglia intera: scartato\n" + riga_di("5,0,0|")), std::string::npos)
        << esito.errori;
    EXPECT_FALSE(fs::exists(giornale));
}

// A second editor on a level keeps a journal of its own beside the first's,
// and a crash of it is offered at the next start as the first's would be.
TEST_F(Giornale, DueEditorSulloStessoLivelloTengonoUnGiornaleCiascuno)
{
    Terminale primo({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(primo.attendi("input@1> "));
    primo.digita("fill 3 1,2,3\r");
    ASSERT_TRUE(primo.attendi("input@3> "));
    const std::string prima = contenuto_file(giornale);
    const pid_t chi = leggi_giornale(come_byte(prima)).pid;
    const std::string aperto = "livello gi\xC3\xA0 aperto dal processo " + std::to_string(chi) +
                               ": il giornale delle modifiche di questa sessione avr\xC3\xA0 un altro nome\n";

    // Through a pipe, told and never asked; its changes in a journal of
    // its own when it is killed, the first one's left exactly as it is.
    Avvio ucciso{{EDITOR_LIVELLI, "mio.map"}, "fill 4 4,4,4\n", cartella.percorso(), {}, {SIGKILL, "input@4> "}};
    const Esito esito = esegui(ucciso);
    EXPECT_EQ(esito.stato, 128 + SIGKILL);
    EXPECT_NE(esito.errori.find(aperto + "giornale delle modifiche in .mio.map.giornale.2\n"), std::string::npos)
        << esito.errori;
    EXPECT_EQ(esito.uscita.find(DOMANDA), std::string::npos);
    EXPECT_EQ(contenuto_file(giornale), prima);
    EXPECT_EQ(leggi_giornale(come_byte(contenuto_file(secondo_giornale))).schema.celle[4 * COLONNE],
              tripletta_in_intero({4, 4, 4}));

    // The next one is told of the first, and offered the killed one's work.
    {
        Terminale terzo({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
        ASSERT_TRUE(terzo.attendi(DOMANDA)) << terzo.errori();
        EXPECT_NE(terzo.errori().find(aperto), std::string::npos) << terzo.errori();
        terzo.digita("y\r");
        ASSERT_TRUE(terzo.attendi("input@1> "));
        terzo.digita("show 4\r");
        ASSERT_TRUE(terzo.attendi("input@4> "));
        EXPECT_NE(terzo.errori().find("modifiche recuperate, non ancora salvate\n" + riga_di("4,4,4|")),
                  std::string::npos) << terzo.errori();
        terzo.digita("quit\r");
        ASSERT_TRUE(terzo.attendi("uscire lo stesso? "));
        terzo.digita("y\r");
        EXPECT_EQ(terzo.fine(), 255);
    }
    EXPECT_EQ(contenuto_file(giornale), prima);
    EXPECT_FALSE(fs::exists(secondo_giornale));
    primo.digita("quit\r");
    ASSERT_TRUE(primo.attendi("uscire lo stesso? "));
    primo.digita("y\r");
    EXPECT_EQ(primo.fine(), 255);
    EXPECT_EQ(cartella.voci(), 1);
}

// Editor B has nothing unsaved while A, started after it, changes the level
// and is killed: B's first change finds A's journal, lets it go at once and
// keeps its own beside it, so the next editor is offered A's work.
TEST_F(Giornale, UnGiornaleTrovatoENonPresoSiLasciaSubito)
{
    Terminale b({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(b.attendi("input@1> "));
    Avvio a{{EDITOR_LIVELLI, "mio.map"}, "fill 3 1,2,3\n", cartella.percorso(), {}, {SIGKILL, "input@3> "}};
    ASSERT_EQ(esegui(a).stato, 128 + SIGKILL);
    const std::string di_a = contenuto_file(giornale);
    const pid_t pid_a = leggi_giornale(come_byte(di_a)).pid;

    b.digita("fill 4 4,4,4\r");
    ASSERT_TRUE(b.attendi("input@4> "));
    EXPECT_EQ(b.errori().find(std::strerror(EEXIST)), std::string::npos) << b.errori();
    EXPECT_EQ(b.errori().find("non tenuto"), std::string::npos) << b.errori();
    EXPECT_NE(b.errori().find("mio.map: modifiche non salvate di una sessione interrotta (processo " +
                              std::to_string(pid_a) + ") in .mio.map.giornale, offerte al prossimo avvio\n"
                              "giornale delle modifiche in .mio.map.giornale.2\n"),
              std::string::npos) << b.errori();
    EXPECT_EQ(contenuto_file(giornale), di_a);
    const pid_t pid_b = leggi_giornale(come_byte(contenuto_file(secondo_giornale))).pid;

    const Esito c = per_tubo({"--recupera", "mio.map"}, "show 3\nshow 4\nsave\ny\n");
    EXPECT_EQ(c.errori.find("aperto dal processo " + std::to_string(pid_a)), std::string::npos) << c.errori;
    EXPECT_NE(c.errori.find("livello gi\xC3\xA0 aperto dal processo " + std::to_string(pid_b) + ":"),
              std::string::npos) << c.errori;
    EXPECT_NE(c.errori.find("mio.map: modifiche non salvate di una sessione interrotta (processo " +
                            std::to_string(pid_a) + ", scritte il "),
              std::string::npos) << c.errori;
    EXPECT_NE(c.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|") + riga_di("0,0,0|")),
              std::string::npos) << c.errori;
    EXPECT_FALSE(fs::exists(giornale));
    b.digita("quit\r");
    ASSERT_TRUE(b.attendi("uscire lo stesso? "));
    b.digita("y\r");
    EXPECT_EQ(b.fine(), 255);
    EXPECT_EQ(cartella.voci(), 1);
}

// What has the journal's name and is not one of ours (a link, a FIFO,
// another owner's file, a file that does not begin as our journals do) is
// never written, replaced or removed: said once, and the session keeps
// its journal under another name, offered after a crash like the first.
TEST_F(Giornale, NienteDiPiantatoSiToccaEIlGiornaleHaUnAltroNome)
{
    const std::string bersaglio = cartella.file("bersaglio");
    const struct {
        const char* nome;
        std::function<void()> pianta;
        const char* detto;
    } casi[] = {
        {"a link", [&] { ASSERT_EQ(::symlink("bersaglio", giornale.c_str()), 0); }, "un collegamento simbolico"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(giornale.c_str(), 0600), 0); }, "non un file regolare"},
        {"another owner's file",
         [&] {
             scrivi_file(giornale, "altrui");
             ASSERT_EQ(::chown(giornale.c_str(), 65534, 65534), 0);
         },
         "un file di un altro utente"},
        {"notes of ours", [&] { scrivi_file(giornale, "appunti sul livello\n"); }, "un file che non \xC3\xA8 un giornale"},
        {"an empty file", [&] { scrivi_file(giornale, ""); }, "un file che non \xC3\xA8 un giornale"},
    };
    for (const auto& caso : casi) {
        if (::geteuid() != 0 && std::string_view(caso.nome) == "another owner's file")
            continue;
        SCOPED_TRACE(caso.nome);
        scrivi_file(bersaglio, "da non toccare");
        caso.pianta();
        struct stat prima {};
        ASSERT_EQ(::lstat(giornale.c_str(), &prima), 0);
        const std::string piantato = S_ISREG(prima.st_mode) ? contenuto_file(giornale) : "";
        const std::string detto = ".mio.map.giornale \xC3\xA8 "s + caso.detto +
                                  ": lasciato com'\xC3\xA8, il giornale delle modifiche di questa sessione avr\xC3\xA0 un altro nome\n";
        auto intatto = [&] {
            struct stat dopo {};
            ASSERT_EQ(::lstat(giornale.c_str(), &dopo), 0);
            EXPECT_EQ(dopo.st_ino, prima.st_ino);
            EXPECT_EQ(dopo.st_mode, prima.st_mode);
            EXPECT_EQ(dopo.st_mtim.tv_nsec, prima.st_mtim.tv_nsec);
            if (S_ISREG(prima.st_mode)) {
                EXPECT_EQ(contenuto_file(giornale), piantato);
            }
            EXPECT_EQ(contenuto_file(bersaglio), "da non toccare");
        };
        auto una_volta = [&](const Esito& esito) {
            const std::size_t dove = esito.errori.find(detto);
            EXPECT_NE(dove, std::string::npos) << esito.errori;
            EXPECT_EQ(esito.errori.find(detto, dove + 1), std::string::npos) << esito.errori;
        };

        Avvio ucciso{{EDITOR_LIVELLI, "mio.map"}, "fill 3 1,2,3\nfill 4 4,5,6\n", cartella.percorso(), {},
                     {SIGKILL, "input@4> "}};
        const Esito esito = esegui(ucciso);
        EXPECT_EQ(esito.stato, 128 + SIGKILL);
        una_volta(esito);
        EXPECT_NE(esito.errori.find("giornale delle modifiche in .mio.map.giornale.2\n"), std::string::npos)
            << esito.errori;
        intatto();
        EXPECT_TRUE(fs::exists(secondo_giornale));

        const Esito dopo = per_tubo({"--recupera", "mio.map"}, "show 3\nsave\ny\n");
        una_volta(dopo);
        EXPECT_NE(dopo.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|")), std::string::npos)
            << dopo.errori;
        EXPECT_EQ(dopo.errori.find("scartato"), std::string::npos) << dopo.errori;
        intatto();
        EXPECT_FALSE(fs::exists(secondo_giornale));
        EXPECT_EQ(cartella.voci(), 3);
        ::unlink(giornale.c_str());
        scrivi_file(file, su_disco);
    }
}

// Vim keeps its recovery file for mio.map at .mio.map.swp: an editor on
// the level never reads it as a journal, nor removes it.
TEST_F(Giornale, IlFileDiRecuperoDiVimRestaComE)
{
    const std::string di_vim = cartella.file(".mio.map.swp");
    std::string swap = "b0VIM 9.0"s + std::string(1015, '\0') + "mio.map";
    scrivi_file(di_vim, swap);
    Avvio ucciso{{EDITOR_LIVELLI, "mio.map"}, "fill 3 1,2,3\n", cartella.percorso(), {}, {SIGKILL, "input@3> "}};
    const Esito esito = esegui(ucciso);
    EXPECT_EQ(esito.stato, 128 + SIGKILL);
    EXPECT_EQ(esito.errori.find(".swp"), std::string::npos) << esito.errori;
    EXPECT_TRUE(leggi_giornale(come_byte(contenuto_file(giornale))).valido);
    const Esito dopo = per_tubo({"--recupera", "mio.map"}, "show 3\nsave\ny\n");
    EXPECT_EQ(dopo.errori.find(".swp"), std::string::npos) << dopo.errori;
    EXPECT_NE(dopo.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|")), std::string::npos)
        << dopo.errori;
    EXPECT_EQ(contenuto_file(di_vim), swap);
    EXPECT_EQ(cartella.voci(), 2);
}

// A journal that an earlier version left at the name it used then, .NAME.swp,
// is still offered, and once taken back it is gone from there.
TEST_F(Giornale, UnGiornaleAlVecchioNomeSiRecuperaAncora)
{
    const std::string vecchio = cartella.file(".mio.map.swp");
    Schema partenza{};
    sovrapponi_immagine(partenza, come_byte(su_disco));
    Schema dopo = partenza;
    for (int c = 0; c < COLONNE; ++c)
        cella(dopo, 3, c) = tripletta_in_intero({1, 2, 3});
    scrivi_file(vecchio, intestazione_giornale(4242, 1700000000, partenza, "") +
                             voce_celle(TipoVoce::MODIFICA, 0, partenza, dopo));
    // Taken back and not saved: its work is in a journal of today's name.
    const Esito esito = per_tubo({"--recupera", "mio.map"}, "show 3\n");
    EXPECT_NE(esito.errori.find("mio.map: modifiche non salvate di una sessione interrotta (processo 4242, "),
              std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|")), std::string::npos)
        << esito.errori;
    EXPECT_FALSE(fs::exists(vecchio));
    EXPECT_EQ(leggi_giornale(come_byte(contenuto_file(giornale))).schema.celle, dopo.celle);
    EXPECT_EQ(per_tubo({"--recupera", "mio.map"}, "save\ny\n").stato, 255);
    EXPECT_EQ(contenuto_file(file), immagine_come_testo(dopo));
    EXPECT_EQ(cartella.voci(), 1);
}

// Work taken back by --recupera in a script that ends without saving it,
// at its end or at quit, with more changes or none, stays to be taken back
// at the next start; saved, it is gone.
TEST_F(Giornale, RecuperaInUnoScriptNonButtaIlLavoro)
{
    const std::string restano =
        "modifiche recuperate non salvate: restano nel giornale .mio.map.giornale, offerte al prossimo avvio\n";
    const struct {
        const char* nome;
        std::string ingresso;
        std::string riga5;  // row 5 at the next start
    } casi[] = {
        {"the end of the script", "show 7\n", "0,0,0|"},
        {"quit", "show 7\nquit\n", "0,0,0|"},
        {"another change, then the end", "fill 5 5,5,5\n", "5,5,5|"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
        const Esito esito = per_tubo({"--recupera", "mio.map"}, caso.ingresso);
        EXPECT_EQ(esito.stato, 255);
        EXPECT_NE(esito.errori.find("modifiche recuperate, non ancora salvate\n"), std::string::npos) << esito.errori;
        EXPECT_NE(esito.errori.find(restano), std::string::npos) << esito.errori;
        ASSERT_TRUE(fs::exists(giornale));
        const Esito dopo = per_tubo({"--recupera", "mio.map"}, "show 3\nshow 5\nsave\ny\n");
        EXPECT_NE(dopo.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|") +
                                   riga_di(caso.riga5)),
                  std::string::npos) << dopo.errori;
        EXPECT_EQ(dopo.errori.find(restano), std::string::npos) << dopo.errori;
        EXPECT_EQ(cartella.voci(), 1);
        scrivi_file(file, su_disco);
    }
}

// Work taken back where no journal of this session can be started (a
// folder it may not write in) stays in the crashed one, and is said so.
TEST_F(Giornale, RecuperataDoveNonSiScriveRestaNelGiornaleInterrotto)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the crashed journal to the user that runs the editor";
    Schema partenza{};
    sovrapponi_immagine(partenza, come_byte(su_disco));
    Schema dopo = partenza;
    for (int c = 0; c < COLONNE; ++c)
        cella(dopo, 3, c) = tripletta_in_intero({1, 2, 3});
    const std::string interrotto =
        intestazione_giornale(4242, 1700000000, partenza, "") + voce_celle(TipoVoce::MODIFICA, 0, partenza, dopo);
    scrivi_file(giornale, interrotto);
    ASSERT_EQ(::chown(giornale.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(cartella.percorso().c_str(), 0755), 0);  // root's: the editor's user may only read it
    Avvio avvio{senza_privilegi(EDITOR_LIVELLI), "show 3\n", cartella.percorso(), {}};
    avvio.argomenti.insert(avvio.argomenti.end(), {"--recupera", "mio.map"});
    const Esito esito = esegui(avvio);
    EXPECT_NE(esito.errori.find("giornale delle modifiche non tenuto: .mio.map.giornale: "s + std::strerror(EACCES) +
                                "\nmodifiche recuperate, non ancora salvate\n"
                                "il giornale della sessione interrotta resta in .mio.map.giornale, offerto al "
                                "prossimo avvio\n" +
                                riga_di("1,2,3|")),
              std::string::npos) << esito.errori;
    EXPECT_EQ(contenuto_file(giornale), interrotto);
    EXPECT_EQ(cartella.voci(), 2);
}

TEST_F(Giornale, UnaCartellaCheNonLoTieneLoDiceUnaVolta)
{
    // Without the right to write in the folder (not as root: root may).
    CartellaTemporanea sola_lettura;
    scrivi_file(sola_lettura.file("mio.map"), su_disco);
    ::chmod(sola_lettura.percorso().c_str(), 0555);
    Avvio avvio{senza_privilegi(EDITOR_LIVELLI), "fill 3 1,2,3\nfill 4 1,2,3\nshow 4\n", sola_lettura.percorso(), {}};
    avvio.argomenti.push_back("mio.map");
    const Esito esito = esegui(avvio);
    ::chmod(sola_lettura.percorso().c_str(), 0755);
    const std::string detto = "giornale delle modifiche non tenuto: .mio.map.giornale: ";
    const std::size_t dove = esito.errori.find(detto);
    ASSERT_NE(dove, std::string::npos) << esito.errori;
    EXPECT_EQ(esito.errori.find(detto, dove + 1), std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find(riga_di("1,2,3|")), std::string::npos);
}

// Every clean end leaves no journal; a pipe without changes writes nothing.
TEST_F(Giornale, LeFiniPuliteNonNeLascianoNessuno)
{
    // Through a pipe the editor ends without asking about unsaved work, and the journal goes with
    // it: the end of a script is an end and not a crash.
    const struct {
        const char* nome;
        std::string ingresso;
    } tubi[] = {
        {"the end of a script with unsaved work", "fill 3 1,2,3\n"},
        {"quit with unsaved work", "fill 3 1,2,3\nquit\n"},
        {"a save, then quit", "fill 3 1,2,3\nsave\ny\nquit\n"},
        {"undo back to the file", "fill 3 1,2,3\nundo\nshow 3\n"},
        {"no change at all", "show 3\nblok\n"},
    };
    for (const auto& caso : tubi) {
        SCOPED_TRACE(caso.nome);
        const Esito esito = per_tubo({"mio.map"}, caso.ingresso);
        EXPECT_EQ(esito.stato, 255) << esito.errori;
        EXPECT_EQ(cartella.voci(), 1);
        EXPECT_FALSE(fs::exists(giornale));
        // The case that saves changes mio.map, so each one starts again from the same level.
        scrivi_file(file, su_disco);
    }
    const struct {
        const char* nome;
        // Each line with the text to wait for after it. An empty text marks the line that ends the
        // session, after which no prompt comes.
        std::vector<std::pair<std::string, std::string>> righe;
    } terminali[] = {
        {"quit with nothing unsaved", {{"show 2", "input@2> "}, {"quit", ""}}},
        {"the quit question answered y", {{"fill 3 1,2,3", "input@3> "}, {"quit", "uscire lo stesso? "}, {"y", ""}}},
        {"a save, then quit",
         {{"fill 3 1,2,3", "input@3> "}, {"save", "vuoi sovrascriverlo? "}, {"y", "input@3> "}, {"quit", ""}}},
    };
    for (const auto& caso : terminali) {
        SCOPED_TRACE(caso.nome);
        Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
        ASSERT_TRUE(t.attendi("input@1> "));
        for (const auto& [tasti, attesa] : caso.righe) {
            t.digita(tasti + "\r");
            if (!attesa.empty()) {
                ASSERT_TRUE(t.attendi(attesa)) << t.schermo();
            }
        }
        EXPECT_EQ(t.fine(), 255);
        EXPECT_EQ(cartella.voci(), 1);
        scrivi_file(file, su_disco);
    }
}

// On SIGHUP the grid is written to mio.map.hup. Once the copy is there the journal has nothing
// more to keep, and leaving it would make the next session offer the same work again.
TEST_F(Giornale, UnaCopiaDaRiaggancioScrittaNonLasciaGiornale)
{
    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("fill 3 1,2,3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    ASSERT_TRUE(fs::exists(giornale));
    t.segnala(SIGHUP);
    EXPECT_EQ(t.fine(), 128 + SIGHUP);
    EXPECT_TRUE(fs::exists(file + ".hup"));
    EXPECT_FALSE(fs::exists(giornale));
}

TEST_F(Giornale, UnaCopiaDaRiaggancioDopoLaRiscritturaNonLasciaGiornale)
{
    // A level of 1850 different cells, emptied and given back again and
    // again: each undo is a record of some 7 KiB, and the journal passes
    // 1 MiB and is written afresh (another file) in the middle. The
    // hang-up's copy, after it, still takes the journal away with it: no
    // crash is reported at the next start, and nothing goes to $HOME.
    std::string livello;
    for (std::size_t k = 0; k < CELLE; ++k) {
        const std::uint32_t valore = 0x01000000u + static_cast<std::uint32_t>(k);
        livello.append(reinterpret_cast<const char*>(&valore), 4);
    }
    scrivi_file(file, livello + "Primo");
    // The objective changed first: the level never again equals the file's,
    // so the one journal stays open throughout.
    std::string script = "story Altro\n";
    for (int k = 0; k < 200; ++k)
        script += "null\nundo\n";
    script += "story Fine\nstory\n";
    // The hang-up once story has shown the objective on a line of its own,
    // not at the echo of "story Fine" on standard output.
    Avvio avvio{{EDITOR_LIVELLI, "mio.map"}, script, cartella.percorso(), {}, {SIGHUP, "\nFine\n"}};
    const Esito esito = esegui(avvio);
    EXPECT_EQ(esito.stato, 128 + SIGHUP) << esito.errori.substr(0, 2000);
    // Compared whole, and not printed: 7 KiB of binary.
    const std::string copia = contenuto_file(file + ".hup");
    EXPECT_TRUE(copia == livello + "Fine") << "the copy is not the level at the hang-up: " << copia.size() << " bytes";
    for (const auto& voce : fs::directory_iterator(cartella.percorso()))
        EXPECT_FALSE(voce.path().filename().string().starts_with(".mio.map.giornale")) << voce.path();
    EXPECT_TRUE(fs::is_empty(casa.percorso()));
    const Esito dopo = per_tubo({"mio.map"}, "");
    EXPECT_EQ(dopo.errori.find("sessione interrotta"), std::string::npos) << dopo.errori;
}

TEST_F(Giornale, UnaCopiaDaRiaggancioFallitaLasciaIlGiornale)
{
    // FILE.hup a folder, and no $HOME: the copy goes nowhere.
    ASSERT_EQ(::mkdir((file + ".hup").c_str(), 0700), 0);
    // The last field sends the signal when the prompt after the fill appears, so the change is
    // certainly made before the hang-up.
    Avvio avvio{{EDITOR_LIVELLI, "mio.map"}, "fill 3 1,2,3\n", cartella.percorso(), [] { ::unsetenv("HOME"); },
                {SIGHUP, "input@3> "}};
    const Esito esito = esegui(avvio);
    EXPECT_EQ(esito.stato, 128 + SIGHUP);
    EXPECT_NE(esito.errori.find("copia della griglia non scritta"), std::string::npos) << esito.errori;
    // With no copy written, the journal is the only place that still has the work, so it must
    // outlive the process; the next session recovers row 3 from it.
    ASSERT_TRUE(fs::exists(giornale));
    const Esito dopo = per_tubo({"--recupera", "mio.map"}, "show 3\n");
    EXPECT_NE(dopo.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|")), std::string::npos)
        << dopo.errori;
}

TEST_F(Giornale, AlTerminaleOgniModificaESulDiscoPrimaDelPrompt)
{
    // strace tells each fdatasync as it returns: by the time the prompt
    // after a change shows, that change's flush is in the trace.
    const std::string traccia = cartella.file("traccia");
    Terminale t({"/usr/bin/strace", "-f", "-e", "trace=fdatasync", "-o", traccia, EDITOR_LIVELLI, "mio.map"},
                cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    auto flush = [&] {
        const std::string testo = contenuto_file(traccia);
        std::size_t quanti = 0;
        for (std::size_t p = testo.find("fdatasync("); p != std::string::npos; p = testo.find("fdatasync(", p + 1))
            ++quanti;
        return quanti;
    };
    EXPECT_EQ(flush(), 0u);
    for (int i = 0; i < 4; ++i) {
        t.digita("fill " + std::to_string(i) + " 1,2,3\r");
        ASSERT_TRUE(t.attendi("input@" + std::to_string(i) + "> "));
        EXPECT_EQ(flush(), static_cast<std::size_t>(i + 1)) << "after change " << i;
    }
    // A line that changes nothing has nothing to flush.
    t.digita("show 2\r");
    ASSERT_TRUE(t.attendi("input@2> "));
    EXPECT_EQ(flush(), 4u);
    // The editor itself ends, not only strace: an editor left behind would
    // take the closing terminal for a hang-up and write its copy at home.
    t.digita("quit\r");
    ASSERT_TRUE(t.attendi("uscire lo stesso? ")) << t.schermo();
    t.digita("y\r");
    // Its status is strace's report of it, and LeakSanitizer refuses to run
    // under ptrace: that it ended is what counts here.
    EXPECT_NE(t.fine(), -1) << "the editor under strace did not end within 15 s of quit";
}

TEST_F(Giornale, UnCambioDiGrigliaEObiettivoInsiemeSiRiprendeIntero)
{
    // mio.map holds a grid and an objective. The session gives the level
    // another objective and a row, loads the file back, undoes the load
    // (grid and objective change together) and fills one more row; a kill
    // at each of the journal's writes in turn (strace's injection) leaves a
    // level the session had, never the undone grid under the file's
    // objective.
    const std::string fresca = riga_di("0,0,0|"), piena = riga_di("1,2,3|"), sette = riga_di("7,7,7|");
    const std::vector<std::string> avute = {
        fresca + fresca + "Primo\n",  // the file's level, or a journal that holds nothing more
        fresca + fresca + "Nuovo\n",
        piena + fresca + "Nuovo\n",
        piena + sette + "Nuovo\n",
    };
    const std::vector<std::string> righe = {"story Nuovo", "fill 3 1,2,3", "load", "undo", "fill 4 7,7,7"};
    for (int scrittura = 1; scrittura <= 4; ++scrittura) {
        SCOPED_TRACE("killed at the journal's write " + std::to_string(scrittura));
        scrivi_file(file, immagine_di_riga(7, 5) + "Primo");
        {
            Terminale t({"/usr/bin/strace", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                         "inject=pwrite64:signal=SIGKILL:when=" + std::to_string(scrittura), EDITOR_LIVELLI,
                         "mio.map"},
                        cartella.percorso());
            ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
            // Typed ahead, as a quick hand does: the kill comes at some line.
            for (const std::string& riga : righe)
                t.digita(riga + "\r");
            ASSERT_NE(t.fine(), -1) << "the editor was not killed at that write within 15 s:\n" << t.schermo();
        }
        const Esito dopo = per_tubo({"--recupera", "mio.map"}, "show 3\nshow 4\nstory\n");
        const std::string& errori = dopo.errori;
        // Rows 3 and 4, the first lines that are rows, then the objective's line.
        std::size_t righe_da = 0;
        while (righe_da < errori.size() && errori.compare(righe_da, 1, "0") != 0 &&
               errori.compare(righe_da, 1, "1") != 0)
            righe_da = errori.find('\n', righe_da) == std::string::npos ? errori.size()
                                                                      : errori.find('\n', righe_da) + 1;
        const std::size_t fine = errori.find('\n', std::min(errori.size(), righe_da + 2 * fresca.size()));
        const std::string livello = errori.substr(righe_da, fine == std::string::npos ? fine : fine + 1 - righe_da);
        EXPECT_NE(std::find(avute.begin(), avute.end(), livello), avute.end()) << errori;
        // What this left beside the level (the journal kept for the next
        // start) is not the next trial's.
        for (const auto& voce : fs::directory_iterator(cartella.percorso()))
            if (voce.path().filename().string().starts_with(".mio.map"))
                fs::remove(voce.path());
    }
}

// At a terminal the flush to disk is checked; here, that a change is already in the file when the
// next prompt appears. Both fills must be there although the script had not ended.
TEST_F(Giornale, UnTuboScriveOgniModificaSubito)
{
    Avvio avvio{{EDITOR_LIVELLI, "mio.map"}, "fill 3 1,2,3\nfill 4 4,5,6\n", cartella.percorso(), {},
                {SIGKILL, "input@4> "}};
    EXPECT_EQ(esegui(avvio).stato, 128 + SIGKILL);
    const Ripresa r = leggi_giornale(come_byte(contenuto_file(giornale)));
    EXPECT_EQ(r.voci, 2u);
    // Row 4 starts at cell 4*50 = 200, and 4,5,6 is stored as 4 + 5*256 + 6*65536 = 394500.
    EXPECT_EQ(r.schema.celle[4 * COLONNE], tripletta_in_intero({4, 5, 6}));
}

TEST_F(Giornale, OpenLoPortaAlNuovoLivello)
{
    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("fill 3 1,2,3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    ASSERT_TRUE(fs::exists(giornale));
    t.digita("open altro.map\r");
    ASSERT_TRUE(t.attendi("continuare? "));
    t.digita("y\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    EXPECT_FALSE(fs::exists(giornale));
    t.digita("fill 5 5,5,5\r");
    ASSERT_TRUE(t.attendi("input@5> "));
    EXPECT_TRUE(fs::exists(cartella.file(".altro.map.giornale")));
    t.digita("quit\r");
    ASSERT_TRUE(t.attendi("uscire lo stesso? "));
    t.digita("y\r");
    EXPECT_EQ(t.fine(), 255);
    EXPECT_EQ(cartella.voci(), 1);
}

TEST_F(Giornale, SenzaFileIlGiornaleELevelMap)
{
    const Esito esito = esegui({{EDITOR_LIVELLI}, "fill 3 1,2,3\n", cartella.percorso(), {}, {SIGKILL, "input@3> "}});
    EXPECT_EQ(esito.stato, 128 + SIGKILL);
    EXPECT_TRUE(fs::exists(cartella.file(".level.map.giornale")));
    const Esito dopo = esegui({{EDITOR_LIVELLI, "--recupera"}, "show 3\nsave\n", cartella.percorso(), {}});
    EXPECT_NE(dopo.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|")), std::string::npos)
        << dopo.errori;
    // Saved into level.map beside mio.map: the journal is gone.
    EXPECT_FALSE(fs::exists(cartella.file(".level.map.giornale")));
    EXPECT_EQ(cartella.voci(), 2);
}

// The level changed after the crash: the recovery says so, and the save
// that would replace the newer level says it again and asks, even with
// --sovrascrivi. Over an unchanged level nothing of the kind is said.
TEST_F(Giornale, RecuperataSuUnLivelloCambiatoLoDiceEIlSalvataggioChiede)
{
    const std::string altrui = immagine_di_riga(20, 8);
    const std::string avviso = "attenzione: mio.map cambiato sul disco\n";
    const struct {
        const char* nome;
        bool al_terminale;
        bool cambiato;
    } casi[] = {
        {"at a terminal, the level changed", true, true},
        {"through a pipe, the level changed", false, true},
        {"at a terminal, the level as it was", true, false},
        {"through a pipe, the level as it was", false, false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // A fresh folder: work taken back and not saved stays in its journal.
        for (const auto& voce : fs::directory_iterator(cartella.percorso()))
            fs::remove_all(voce.path());
        scrivi_file(file, su_disco);
        uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
        if (caso.cambiato)
            scrivi_file(file, altrui);
        std::string errori, domande;
        if (caso.al_terminale) {
            Terminale t({EDITOR_LIVELLI, "--sovrascrivi", "mio.map"}, cartella.percorso());
            ASSERT_TRUE(t.attendi(DOMANDA)) << t.errori();
            t.digita("y\r");
            ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
            t.digita("save\r");
            if (caso.cambiato) {
                ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << t.schermo() << t.errori();
                t.digita("n\r");
            }
            ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
            t.digita("quit\r");
            if (caso.cambiato) {
                ASSERT_TRUE(t.attendi("uscire lo stesso? ")) << t.schermo();
                t.digita("y\r");
            }
            EXPECT_EQ(t.fine(), 255) << "the editor did not end within 15 s:\n" << t.schermo();
            errori = t.errori();
            domande = t.schermo();
        } else {
            const Esito esito = per_tubo({"--recupera", "--sovrascrivi", "mio.map"}, "save\nn\n");
            EXPECT_EQ(esito.stato, 255);
            errori = esito.errori;
            domande = esito.uscita;
        }
        const std::size_t interrotta = errori.find("modifiche non salvate di una sessione interrotta");
        const std::size_t recuperate = errori.find("modifiche recuperate, non ancora salvate\n");
        ASSERT_NE(interrotta, std::string::npos) << errori;
        ASSERT_NE(recuperate, std::string::npos) << errori;
        const std::string detto_prima = errori.substr(interrotta, recuperate - interrotta);
        if (caso.cambiato) {
            EXPECT_NE(detto_prima.find("cambiato"), std::string::npos) << errori;
            EXPECT_NE(errori.find(avviso, recuperate), std::string::npos) << errori;
            EXPECT_NE(domande.find("vuoi sovrascriverlo? "), std::string::npos) << domande;
            EXPECT_EQ(contenuto_file(file), altrui);
        } else {
            EXPECT_EQ(errori.find("cambiato"), std::string::npos) << errori;
            EXPECT_EQ(domande.find("vuoi sovrascriverlo? "), std::string::npos) << domande;
            EXPECT_EQ(contenuto_file(file).substr(3 * COLONNE * 4, 4), "\x01\x02\x03\x00"s);
        }
    }
}

// A session long enough for its journal to be written afresh past 1 MiB,
// killed: the level it started from is still known, so an unchanged level
// is not taken for another program's.
TEST_F(Giornale, UnGiornaleRiscrittoRicordaIlLivelloDaCuiPartiva)
{
    // Rows 18 to 36 of blocks all different along each row, so that null's
    // record and every redo of it carry some 3800 bytes of cells (an undo,
    // back to empty cells, a few): 800 records, some 1.5 MiB.
    std::string script;
    for (int r = 18; r < RIGHE; ++r) {
        script += "edit " + std::to_string(r) + "\n";
        for (int c = 0; c < COLONNE; ++c)
            script += std::to_string(c + 1) + "," + std::to_string(r) + ",0|";
        script += "\n";
    }
    script += "null 36\n";
    for (int i = 0; i < 400; ++i)
        script += "undo 36\nredo 36\n";
    script += "line 17\n";
    const Esito uccisa = esegui({{EDITOR_LIVELLI, "mio.map"}, script, cartella.percorso(), {}, {SIGKILL, "input@17> "}});
    ASSERT_EQ(uccisa.stato, 128 + SIGKILL) << uccisa.errori;
    // What it left beside the level, whatever its name: written afresh, it
    // holds fewer records than the 820 written to it.
    Ripresa lasciata;
    for (const auto& voce : fs::directory_iterator(cartella.percorso()))
        if (voce.path().filename() != "mio.map")
            lasciata = leggi_giornale(come_byte(contenuto_file(voce.path())));
    ASSERT_TRUE(lasciata.valido);
    EXPECT_LT(lasciata.voci, 820u);

    const Esito ripresa = per_tubo({"--recupera", "--sovrascrivi", "mio.map"}, "save\n");
    EXPECT_NE(ripresa.errori.find("modifiche recuperate, non ancora salvate\n"), std::string::npos) << ripresa.errori;
    EXPECT_EQ(ripresa.errori.find("cambiato"), std::string::npos) << ripresa.errori;
    EXPECT_EQ(ripresa.uscita.find("vuoi sovrascriverlo? "), std::string::npos);
    EXPECT_TRUE(contenuto_file(file) == immagine_come_testo(Schema{}));
}

// Taken back over a changed level, then killed again before a save: the
// next start still knows the level changed since the first session read it.
TEST_F(Giornale, DopoUnAltraInterruzioneIlCambioSiRicordaAncora)
{
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
    const std::string altrui = immagine_di_riga(20, 8);
    scrivi_file(file, altrui);
    const Esito seconda = esegui({{EDITOR_LIVELLI, "--recupera", "mio.map"}, "fill 4 4,4,4\n", cartella.percorso(), {},
                                  {SIGKILL, "input@4> "}});
    ASSERT_EQ(seconda.stato, 128 + SIGKILL) << seconda.errori;
    ASSERT_NE(seconda.errori.find("cambiato sul disco dopo la sessione interrotta"), std::string::npos)
        << seconda.errori;
    const Esito terza = per_tubo({"--recupera", "--sovrascrivi", "mio.map"}, "show 3\nshow 4\nsave\nn\n");
    EXPECT_NE(terza.errori.find("attenzione: mio.map cambiato sul disco dopo la sessione interrotta\n"),
              std::string::npos)
        << terza.errori;
    EXPECT_NE(terza.errori.find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|") + riga_di("4,4,4|")),
              std::string::npos)
        << terza.errori;
    EXPECT_NE(terza.uscita.find("vuoi sovrascriverlo? "), std::string::npos);
    EXPECT_EQ(contenuto_file(file), altrui);
}

}  // namespace

namespace {

// A kill -9 while the journal's new file is being flushed, before it has
// its name (strace holds that first flush back, and the test kills the
// editor there): nothing of it is left in the level's folder, and the next
// start finds no crashed session.
TEST_F(Giornale, UnaUccisioneMentreNasceIlGiornaleNonLasciaTemporanei)
{
    using namespace std::chrono_literals;
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    const std::string traccia = casa.file("traccia");  // not in the level's folder, whose entries count
    Terminale t({"/usr/bin/strace", "-f", "-qq", "-o", traccia, "-e", "trace=fsync", "-e",
                 "inject=fsync:delay_enter=60000000:when=1", EDITOR_LIVELLI, "mio.map"},
                cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
    t.digita("fill 3 1,2,3\r");
    // strace writes "PID fsync(FD" as the held flush begins.
    pid_t editor = 0;
    const auto scadenza = std::chrono::steady_clock::now() + 60s;
    while (editor == 0 && std::chrono::steady_clock::now() < scadenza) {
        const std::string testo = contenuto_file(traccia);
        const std::size_t dove = testo.find(" fsync(");
        if (dove != std::string::npos)
            editor = static_cast<pid_t>(std::atoi(testo.substr(0, dove).c_str()));
        else
            std::this_thread::sleep_for(10ms);
    }
    ASSERT_GT(editor, 0) << "time-out: the journal's first flush did not begin within 60 s\n" << t.errori();
    ASSERT_EQ(::kill(editor, SIGKILL), 0);
    // strace itself would wait out its delay first.
    t.segnala(SIGKILL);
    EXPECT_NE(t.fine(30000ms), -1) << "time-out: strace still runs 30 s after it was killed";
    std::string voci;
    for (const auto& voce : fs::directory_iterator(cartella.percorso()))
        voci += (voci.empty() ? "" : " ") + voce.path().filename().string();
    EXPECT_EQ(voci, "mio.map");
    const Esito dopo = per_tubo({"mio.map"}, "show 3\n");
    EXPECT_EQ(dopo.errori.find("interrotta"), std::string::npos) << dopo.errori;
}

}  // namespace

namespace {

// The level's folder, its entries in order.
std::vector<std::string> voci_di(const CartellaTemporanea& cartella)
{
    std::vector<std::string> voci;
    for (const auto& voce : fs::directory_iterator(cartella.percorso()))
        voci.push_back(voce.path().filename().string());
    std::sort(voci.begin(), voci.end());
    return voci;
}

// The editor's process id once strace, writing to TRACCIA, shows it
// entering a rename of the journal's temporary over the journal (the
// delay strace injects holds it there), or 0 on time-out.
pid_t in_rinomina(const std::string& traccia)
{
    using namespace std::chrono_literals;
    const auto scadenza = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < scadenza) {
        const std::string testo = contenuto_file(traccia);
        const std::size_t dove = testo.find(" rename(\"./.mio.map.giornale.");
        if (dove != std::string::npos)
            return static_cast<pid_t>(std::atoi(testo.substr(testo.rfind('\n', dove) + 1).c_str()));
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

// The editor at a terminal under strace, every rename held back a minute
// as it begins, taking back the crashed journal: held in the window where
// its new journal, whole, has a temporary name.
std::vector<std::string> sotto_strace_rinomina(const std::string& traccia)
{
    return {"/usr/bin/strace", "-f", "-qq", "-o", traccia, "-e", "trace=rename,renameat,renameat2", "-e",
            "inject=rename,renameat,renameat2:delay_enter=60000000", EDITOR_LIVELLI, "mio.map"};
}

// A kill -9 as the session that took back a crashed journal renames its
// new journal over it leaves that journal as it was, crashed: the next
// start removes the temporary before it asks, and still offers the work.
TEST_F(Giornale, UnaUccisioneMentreSostituisceIlGiornaleNonLasciaTemporanei)
{
    using namespace std::chrono_literals;
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
    const std::string traccia = casa.file("traccia");
    {
        Terminale t(sotto_strace_rinomina(traccia), cartella.percorso());
        ASSERT_TRUE(t.attendi(DOMANDA)) << t.errori();
        t.digita("y\r");
        const pid_t editor = in_rinomina(traccia);
        ASSERT_GT(editor, 0) << "time-out: no rename of the new journal began within 60 s\n" << t.errori();
        ASSERT_EQ(::kill(editor, SIGKILL), 0);
        t.segnala(SIGKILL);  // strace itself would wait out its delay first
        EXPECT_NE(t.fine(30000ms), -1) << "time-out: strace still runs 30 s after it was killed";
    }
    const std::vector<std::string> lasciate = voci_di(cartella);
    ASSERT_EQ(lasciate.size(), 3u) << "the kill left no temporary beside the journal";
    EXPECT_TRUE(lasciate[1].starts_with(".mio.map.giornale.")) << lasciate[1];

    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi(DOMANDA)) << t.errori();
    EXPECT_EQ(voci_di(cartella), (std::vector<std::string>{".mio.map.giornale", "mio.map"}));
    t.digita("y\r");
    ASSERT_TRUE(t.attendi("input@1> ")) << t.schermo();
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> ")) << t.schermo();
    EXPECT_NE(t.errori().find("modifiche recuperate, non ancora salvate\n" + riga_di("1,2,3|")), std::string::npos)
        << t.errori();
    t.digita("quit\r");
    ASSERT_TRUE(t.attendi("uscire lo stesso? "));
    t.digita("y\r");
    EXPECT_EQ(t.fine(), 255);
}

// An editor held in that window has its new journal, whole, at a temporary
// name: a second editor, which a crashed journal under another name makes
// look for dead temporaries, leaves it exactly as it is.
TEST_F(Giornale, IlTemporaneoDiUnEditorVivoResta)
{
    using namespace std::chrono_literals;
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    uccisa_dopo({{"fill 3 1,2,3", "input@3> "}});
    const std::string traccia = casa.file("traccia");
    Terminale t(sotto_strace_rinomina(traccia), cartella.percorso());
    ASSERT_TRUE(t.attendi(DOMANDA)) << t.errori();
    t.digita("y\r");
    const pid_t editor = in_rinomina(traccia);
    ASSERT_GT(editor, 0) << "time-out: no rename of the new journal began within 60 s\n" << t.errori();
    std::string temporaneo;
    for (const std::string& voce : voci_di(cartella))
        if (voce.starts_with(".mio.map.giornale."))
            temporaneo = cartella.file(voce);
    ASSERT_FALSE(temporaneo.empty());
    // Put there now, so that the held editor does not hold it too.
    fs::copy_file(giornale, secondo_giornale);
    struct stat prima {};
    ASSERT_EQ(::stat(temporaneo.c_str(), &prima), 0);
    const std::string byte = contenuto_file(temporaneo);

    const Esito secondo = per_tubo({"mio.map"}, "");
    EXPECT_NE(secondo.errori.find("livello gi\xC3\xA0 aperto dal processo "), std::string::npos) << secondo.errori;
    EXPECT_NE(secondo.errori.find("griglia della sessione interrotta in mio.map.hup"), std::string::npos)
        << secondo.errori;
    struct stat dopo {};
    ASSERT_EQ(::stat(temporaneo.c_str(), &dopo), 0) << "the live editor's temporary was removed";
    EXPECT_EQ(dopo.st_ino, prima.st_ino);
    EXPECT_EQ(contenuto_file(temporaneo), byte);

    ASSERT_EQ(::kill(editor, SIGKILL), 0);
    t.segnala(SIGKILL);
    EXPECT_NE(t.fine(30000ms), -1) << "time-out: strace still runs 30 s after it was killed";
    // Dead now, it goes at the next start.
    (void)per_tubo({"mio.map"}, "");
    EXPECT_FALSE(fs::exists(temporaneo));
}

// Where the folder takes no unnamed file (strace makes the first open of
// livelli/ with O_TMPFILE fail as such a file system does), a session
// killed as its journal began left a temporary and no journal: the next
// journal begun there removes it, and leaves nothing of its own.
TEST_F(Giornale, DoveNonCiSonoFileSenzaNomeIlPrimoGiornaleToglieIlTemporaneo)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    fs::create_directory(cartella.file("livelli"));
    scrivi_file(cartella.file("livelli/mio.map"), su_disco);
    const std::string morto = cartella.file("livelli/.mio.map.giornale.Ab12Cz");
    scrivi_file(morto, intestazione_giornale(1, 0, Schema{}, ""));
    const std::string traccia = casa.file("traccia");
    const Esito esito = esegui({{"/usr/bin/strace", "-f", "-qq", "-o", traccia, "-P", "livelli", "-e", "trace=openat",
                                 "-e", "inject=openat:error=EOPNOTSUPP:when=1", EDITOR_LIVELLI, "livelli/mio.map"},
                                "fill 3 1,2,3\nshow 3\n",
                                cartella.percorso(),
                                {}});
    // The journal was begun, under a temporary name, as the trace shows.
    const std::string testo = contenuto_file(traccia);
    ASSERT_NE(testo.find("O_TMPFILE"), std::string::npos) << testo;
    EXPECT_NE(testo.find("EOPNOTSUPP (Operation not supported) (INJECTED)"), std::string::npos) << testo;
    EXPECT_EQ(esito.errori.find("non tenuto"), std::string::npos) << esito.errori;
    EXPECT_FALSE(fs::exists(morto));
    std::vector<std::string> voci;
    for (const auto& voce : fs::directory_iterator(cartella.file("livelli")))
        voci.push_back(voce.path().filename().string());
    EXPECT_EQ(voci, std::vector<std::string>{"mio.map"});
}

}  // namespace
