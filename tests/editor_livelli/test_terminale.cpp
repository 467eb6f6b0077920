// SPDX-License-Identifier: GPL-3.0-or-later
// The editor typed at in a real pseudo-terminal: prompt, readline's editing
// and history, and which stream carries what.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "messaggi_editor.h"
#include "processo.h"
#include "schema_testo.h"

namespace {

const std::string DOMANDA_USCITA = "modifiche non salvate: uscire lo stesso? ";

class AlTerminale : public testing::Test {
protected:
    CartellaTemporanea cartella;
    Terminale t{{EDITOR_LIVELLI}, cartella.percorso()};

    void SetUp() override { ASSERT_TRUE(t.attendi("input@1> ")); }

    // Types a line and waits for the prompt that follows it.
    void riga(const std::string& tasti, const std::string& prompt)
    {
        t.digita(tasti + "\r");
        ASSERT_TRUE(t.attendi(prompt)) << "after " << tasti << ":\n" << t.schermo();
    }

    // quit with unsaved changes: the question, then yes.
    void esci_confermando()
    {
        t.digita("quit\r");
        ASSERT_TRUE(t.attendi(DOMANDA_USCITA)) << t.schermo();
        t.digita("y\r");
        EXPECT_EQ(t.fine(), 255);
    }
};

TEST_F(AlTerminale, IlPromptSegueLaRigaCorrente)
{
    const std::string nr = "comando non riconosciuto\n";
    riga("foo", "input@0> ");
    riga("line 36", "input@36> ");
    riga("help 7", "input@1> ");
    riga("quit 99", "input@1> ");
    riga("show 12", "input@12> ");
    riga(" help", "input@0> ");
    riga("HELP", "input@0> ");
    riga("line 5", "input@5> ");
    riga("3 show", "input@5> ");
    riga("   ", "input@5> ");
    riga("-1", "input@0> ");
    riga("", "input@0> ");
    EXPECT_EQ(t.errori(), BANNER + nr + AIUTO + "riga non consentita!\n" +
                              riga_di("0,0,0|") + nr + nr + nr);
    t.digita("\x04");  // Ctrl-D at an empty prompt
    EXPECT_EQ(t.fine(), 255);
}

TEST_F(AlTerminale, MessaggiSuStandardErrorSoloPromptEdEcoSulTerminale)
{
    riga("foo", "input@0> ");
    riga("help", "input@1> ");
    riga("show 99", "input@1> ");
    riga("fill 2 1,2,3", "input@2> ");
    riga("show", "input@2> ");
    EXPECT_EQ(t.errori(), BANNER + "comando non riconosciuto\n" + AIUTO +
                              "riga non consentita!\n" + riga_di("1,2,3|"));
    // The terminal shows no message of the editor's own.
    for (const char* messaggio : {"riconosciuto", "consentita", "Programma", "1,2,3|"})
        EXPECT_EQ(t.schermo().find(messaggio), std::string::npos) << messaggio;
    esci_confermando();
}

TEST_F(AlTerminale, QuitConBlancoDavantiTermina)
{
    t.digita("   quit\r");
    EXPECT_EQ(t.fine(), 255);
}

TEST_F(AlTerminale, QuitSeguitoDaTabNonEQuit)
{
    // Tab itself completes file names; Ctrl-V inserts a real tab.
    riga("quit\x16\t", "input@0> ");
    EXPECT_NE(t.errori().find("comando non riconosciuto\n"), std::string::npos);
    riga("quit", "");
    EXPECT_EQ(t.fine(), 255);
}

TEST_F(AlTerminale, LaStoriaRichiamaLeRigheNonEseguiteMaNonQuelleVuote)
{
    riga("3 show", "input@1> ");
    riga("", "input@1> ");
    // Up recalls "3 show", not the empty line; Ctrl-A and a blank make it
    // " 3 show", which runs: its command word "3" is unrecognised.
    t.digita("\x1b[A\x01 ");
    riga("", "input@0> ");
    EXPECT_EQ(t.errori(), BANNER + "comando non riconosciuto\n");
    riga("line 9", "input@9> ");
    // Three back is the original digit-first line: recalled, still not run.
    t.digita("\x1b[A\x1b[A\x1b[A");
    riga("", "input@9> ");
    EXPECT_EQ(t.errori(), BANNER + "comando non riconosciuto\n");
    EXPECT_NE(t.schermo().rfind("3 show"), std::string::npos);
    t.digita("quit\r");
    EXPECT_EQ(t.fine(), 255);
}

TEST_F(AlTerminale, FineDellIngressoTerminaConStato255)
{
    riga("line 4", "input@4> ");
    t.digita("\x04");
    EXPECT_EQ(t.fine(), 255);
    EXPECT_EQ(t.errori(), BANNER);
}

TEST_F(AlTerminale, DomandaDiSovrascritturaAlTerminale)
{
    riga("save", "input@1> ");
    riga("fill 1 4,0,0", "input@1> ");
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? "));
    t.digita("maybe\r");
    ASSERT_TRUE(t.attendi("Please answer y or n: "));
    t.digita("N\r");
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? "));
    t.digita("yes\r");
    ASSERT_TRUE(t.attendi("input@1> "));
    EXPECT_EQ(contenuto_file(cartella.file("level.map")).substr(200, 4), std::string("\x04\0\0\0", 4));
    // The answer is not a history entry: up recalls the save line.
    t.digita("\x1b[A\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? "));
    // Ctrl-D at the question ends that input: it counts as no, and the
    // session goes on.
    t.digita("\x04");
    riga("", "input@1> ");
    riga("quit", "");
    EXPECT_EQ(t.fine(), 255);
}

TEST_F(AlTerminale, EditOffreLaRigaDaCambiare)
{
    riga("fill 7 1,2,3", "input@7> ");
    t.digita("edit 7\r");
    // The row as show prints it, the cursor at its end.
    ASSERT_TRUE(t.attendi("edit@7> " + ripeti("1,2,3|", 50))) << t.schermo();
    // To the start, then forward to group 40 (six characters a group), and
    // a 9 in front of it.
    t.digita("\x01" + std::string(240, '\x06') + "9\r");
    ASSERT_TRUE(t.attendi("input@7> "));
    riga("show 7", "input@7> ");
    EXPECT_TRUE(t.errori().ends_with(ripeti("1,2,3|", 40) + "91,2,3|" + ripeti("1,2,3|", 9) + "\n"))
        << t.errori();
    // The edited text is not in the history: up brings back "show 7".
    t.digita("\x1b[A");
    riga("", "input@7> ");
    EXPECT_TRUE(t.errori().ends_with("91,2,3|" + ripeti("1,2,3|", 9) + "\n" + ripeti("1,2,3|", 40) +
                                     "91,2,3|" + ripeti("1,2,3|", 9) + "\n"));
    esci_confermando();
}

// After Ctrl-C the terminal shows ^C, then the prompt on a line of its own.
bool prompt_a_capo(Terminale& t, const std::string& prompt)
{
    return t.attendi("^C") && t.attendi("\n") && t.attendi(prompt);
}

TEST_F(AlTerminale, CtrlCNonButtaViaIlLivello)
{
    riga("fill 3 4,5,6", "input@3> ");
    // At the prompt: the typed text is dropped, nothing runs or is recalled.
    t.digita("fill 3 9,9,9");
    ASSERT_TRUE(t.attendi("9,9,9"));
    t.digita("\x03");
    ASSERT_TRUE(prompt_a_capo(t, "input@3> ")) << t.schermo();
    // At the edit prompt: the edit is cancelled, the current row becomes N.
    t.digita("edit 5\r");
    ASSERT_TRUE(t.attendi("edit@5> "));
    t.digita("7,7,7|\x03");
    ASSERT_TRUE(prompt_a_capo(t, "input@5> ")) << t.schermo();
    // At the overwrite question: no.
    scrivi_file(cartella.file("level.map"), "vecchio");
    t.digita("save 3\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? "));
    t.digita("\x03");
    ASSERT_TRUE(prompt_a_capo(t, "input@3> ")) << t.schermo();
    EXPECT_EQ(contenuto_file(cartella.file("level.map")), "vecchio");

    const std::string prima = t.errori();
    t.digita("\x1b[A");
    ASSERT_TRUE(t.attendi("save 3"));  // the history holds the commands, not the dropped text
    t.digita("\x15show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    riga("show 5", "input@5> ");
    EXPECT_EQ(t.errori().substr(prima.size()), riga_di("4,5,6|") + riga_di("0,0,0|"));
    EXPECT_EQ(prima, BANNER + "file gi\xC3\xA0 esistente\n");
    esci_confermando();
}

TEST_F(AlTerminale, CtrlCAnnullaLAttesaDiUnaFifo)
{
    // A writer that has the FIFO open and says nothing keeps load waiting,
    // as a slow writer should; Ctrl-C gives the prompt back, grid unchanged.
    riga("fill 2 4,5,6", "input@2> ");
    ASSERT_EQ(::mkfifo(cartella.file("level.map").c_str(), 0666), 0);
    const ScrittoreFifo scrittore(cartella.file("level.map"), SCRITTORE_MUTO);
    t.digita("load 7\r");
    // Past the wait for a writer: it is the silent writer that holds load.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(t.schermo().find("input@7> "), std::string::npos) << t.schermo();
    t.digita("\x03");
    const bool tornato = prompt_a_capo(t, "input@7> ");
    ASSERT_TRUE(tornato) << "Ctrl-C did not end the wait:\n" << t.schermo();
    EXPECT_NE(t.errori().find(std::string("errore lettura file: ") + std::strerror(EINTR) + "\n"),
              std::string::npos)
        << t.errori();
    riga("show 2", "input@2> ");
    EXPECT_TRUE(t.errori().ends_with(riga_di("4,5,6|"))) << t.errori();
    esci_confermando();
}

TEST_F(AlTerminale, UndoDopoUnEditEDopoUnEditAnnullato)
{
    riga("fill 7 1,2,3", "input@7> ");
    t.digita("edit 7\r");
    ASSERT_TRUE(t.attendi("edit@7> " + ripeti("1,2,3|", 50)));
    t.digita("\x01" "9\r");
    ASSERT_TRUE(t.attendi("input@7> "));
    riga("undo", "input@7> ");
    riga("show", "input@7> ");
    EXPECT_TRUE(t.errori().ends_with(riga_di("1,2,3|"))) << t.errori();
    // An edit cancelled with Ctrl-C changed nothing: undo takes back the fill.
    t.digita("edit 7\r");
    ASSERT_TRUE(t.attendi("edit@7> " + ripeti("1,2,3|", 50)));
    t.digita("\x01" "5\x03");
    ASSERT_TRUE(prompt_a_capo(t, "input@7> ")) << t.schermo();
    riga("undo", "input@7> ");
    riga("show", "input@7> ");
    EXPECT_TRUE(t.errori().ends_with(riga_di("0,0,0|"))) << t.errori();
    // A comment is not recalled: up brings back the show before it.
    riga("# nothing to see", "input@7> ");
    const std::size_t prima = t.errori().size();
    t.digita("\x1b[A");
    riga("", "input@7> ");
    EXPECT_EQ(t.errori().substr(prima), riga_di("0,0,0|"));
    riga("redo", "input@7> ");
    esci_confermando();
}

TEST_F(AlTerminale, RigheIncollateInsiemeVengonoEseguiteTutte)
{
    // Bracketed paste hands readline several lines as one.
    scrivi_file(cartella.file("level.map"), "vecchio");
    t.digita("\x1b[200~line 5\nfill 5 1,0,0\nsave\ny\nedit 6\n2,0,0|3,0,0\n4 not run\nshow 6\x1b[201~\r");
    ASSERT_TRUE(t.attendi("input@6> ")) << t.schermo();
    EXPECT_EQ(contenuto_file(cartella.file("level.map")).size(), 7400u);
    EXPECT_TRUE(t.errori().ends_with("2,0,0|3,0,0|" + ripeti("0,0,0|", 48) + "\n")) << t.errori();
    // Each line is a history entry of its own.
    t.digita("\x1b[A\x1b[A");
    ASSERT_TRUE(t.attendi("4 not run"));
    t.digita("\x15");
    esci_confermando();
}

TEST_F(AlTerminale, RispostaDigitataInAnticipo)
{
    // Typed before the question is asked, while readline had the terminal
    // in its own mode: Enter there is a carriage return.
    scrivi_file(cartella.file("level.map"), "vecchio");
    t.digita("fill 2 3,0,0\rsave\ry\rshow 2\r");
    ASSERT_TRUE(t.attendi("input@2> show 2"));
    ASSERT_TRUE(t.attendi("input@2> "));
    EXPECT_EQ(contenuto_file(cartella.file("level.map")).size(), 7400u);
    EXPECT_TRUE(t.errori().ends_with(riga_di("3,0,0|"))) << t.errori();
    riga("quit", "");
    EXPECT_EQ(t.fine(), 255);
}

}  // namespace

namespace {

TEST(UscitaAlTerminale, ConModificheNonSalvateChiedePrima)
{
    const struct {
        const char* come;    // how the person leaves
        const char* tasti;
    } uscite[] = {{"quit", "quit\r"}, {"Ctrl-D", "\x04"}};
    const struct {
        const char* nome;
        const char* tasti;
        bool esce;
    } risposte[] = {{"y", "Y\r", true}, {"n", "n\r", false}, {"Ctrl-C", "\x03", false}};
    for (const auto& uscita : uscite) {
        for (const auto& risposta : risposte) {
            SCOPED_TRACE(std::string(uscita.come) + ", answer " + risposta.nome);
            CartellaTemporanea cartella;
            Terminale t({EDITOR_LIVELLI}, cartella.percorso());
            ASSERT_TRUE(t.attendi("input@1> "));
            t.digita("fill 2 1,2,3\r");
            ASSERT_TRUE(t.attendi("input@2> "));
            t.digita(uscita.tasti);
            ASSERT_TRUE(t.attendi(DOMANDA_USCITA)) << t.schermo();
            t.digita(risposta.tasti);
            if (risposta.esce) {
                EXPECT_EQ(t.fine(), 255);
                continue;
            }
            // Back at the prompt, the grid as it was; asked again next time.
            ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
            t.digita("show\r");
            ASSERT_TRUE(t.attendi("input@2> "));
            EXPECT_TRUE(t.errori().ends_with(ripeti("1,2,3|", 50) + "\n")) << t.errori();
            t.digita(uscita.tasti);
            ASSERT_TRUE(t.attendi(DOMANDA_USCITA)) << t.schermo();
            t.digita("y\r");
            EXPECT_EQ(t.fine(), 255);
            EXPECT_FALSE(std::filesystem::exists(cartella.file("level.map")));
        }
    }
}

TEST(SalvaAlTerminale, UnNuovoLivelloCheNonEntraNonResta)
{
    // From a shell under `ulimit -f 4`, a save of a level not on disk yet:
    // the write fails past 4096 bytes, and nothing is left of it.
    CartellaTemporanea cartella;
    Terminale t({"/bin/bash", "--norc", "--noprofile", "-i"}, cartella.percorso());
    t.digita("ulimit -f 4; " + std::string(EDITOR_LIVELLI) + " nuovo.map\r");
    ASSERT_TRUE(t.attendi("input@1> ", std::chrono::seconds(20))) << t.schermo();
    t.digita("fill 2 1,2,3\r");
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    EXPECT_TRUE(t.errori().ends_with(std::string("errore scrittura file: ") + std::strerror(EFBIG) + "\n"))
        << t.errori();
    EXPECT_FALSE(std::filesystem::exists(cartella.file("nuovo.map")));
    EXPECT_EQ(cartella.voci(), 0);
    // The work is still unsaved: quit asks.
    t.digita("quit\r");
    ASSERT_TRUE(t.attendi(DOMANDA_USCITA)) << t.schermo();
    t.digita("y\rexit\r");
    EXPECT_NE(t.fine(), -1);
}

TEST(UscitaAlTerminale, OpenChiedeECtrlDAllaDomandaENo)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("altro.map"), immagine_come_testo(Schema{}));
    Terminale t({EDITOR_LIVELLI}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("fill 2 1,2,3\r");
    ASSERT_TRUE(t.attendi("input@2> "));
    // open with unsaved changes: Ctrl-C is no, the grid stays.
    t.digita("open altro.map\r");
    ASSERT_TRUE(t.attendi("modifiche non salvate: continuare? ")) << t.schermo();
    t.digita("\x03");
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    // Ctrl-D at the quit question is no as well.
    t.digita("\x04");
    ASSERT_TRUE(t.attendi(DOMANDA_USCITA)) << t.schermo();
    t.digita("\x04");
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    t.digita("show\r");
    ASSERT_TRUE(t.attendi("input@2> "));
    EXPECT_TRUE(t.errori().ends_with(riga_di("1,2,3|"))) << t.errori();
    // open, yes: the other level, nothing unsaved, so quit asks nothing.
    t.digita("open altro.map\r");
    ASSERT_TRUE(t.attendi("modifiche non salvate: continuare? ")) << t.schermo();
    t.digita("y\r");
    ASSERT_TRUE(t.attendi("input@2> ")) << t.schermo();
    t.digita("quit\r");
    EXPECT_EQ(t.fine(), 255);
}

TEST(UscitaAlTerminale, SenzaModificheNonChiede)
{
    // Nothing typed; a level saved; a level loaded.
    const char* sessioni[] = {"", "fill 2 1,2,3\rsave\r", "fill 2 1,2,3\rsave\rnull\rload\r"};
    for (const char* sessione : sessioni) {
        for (const char* uscita : {"quit\r", "\x04"}) {
            SCOPED_TRACE(std::string(sessione) + uscita);
            CartellaTemporanea cartella;
            Terminale t({EDITOR_LIVELLI}, cartella.percorso());
            ASSERT_TRUE(t.attendi("input@1> "));
            t.digita(std::string(sessione) + "line 4\r");
            ASSERT_TRUE(t.attendi("input@4> "));
            t.digita(uscita);
            EXPECT_EQ(t.fine(), 255);
            EXPECT_EQ(t.schermo().find("modifiche"), std::string::npos);
        }
    }
}

}  // namespace
