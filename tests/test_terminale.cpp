// The editor typed at in a real pseudo-terminal: prompt, readline's editing
// and history, and which stream carries what.
#include <gtest/gtest.h>

#include "interprete.h"
#include "processo.h"

namespace {

const std::string BANNER =
    "Programma editing livelli platform; scrivere 'help' per un elenco dei comandi\n\n";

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
};

TEST_F(AlTerminale, IlPromptSegueLaRigaCorrente)
{
    const std::string nr = "comando non riconosciuto\n";
    std::string riga_vuota;
    for (int i = 0; i < 50; ++i)
        riga_vuota += "0,0,0|";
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
    EXPECT_EQ(t.errori(), BANNER + nr + std::string(TESTO_AIUTO) + "riga non consentita!\n" +
                              riga_vuota + "\n" + nr + nr + nr);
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
    std::string gruppi;
    for (int i = 0; i < 50; ++i)
        gruppi += "1,2,3|";
    EXPECT_EQ(t.errori(), BANNER + "comando non riconosciuto\n" + std::string(TESTO_AIUTO) +
                              "riga non consentita!\n" + gruppi + "\n");
    // The terminal shows no message of the editor's own.
    for (const char* messaggio : {"riconosciuto", "consentita", "Programma", "1,2,3|"})
        EXPECT_EQ(t.schermo().find(messaggio), std::string::npos) << messaggio;
    riga("quit", "");
    EXPECT_EQ(t.fine(), 255);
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
    EXPECT_EQ(leggi_file(cartella.file("level.map")).substr(200, 4), std::string("\x04\0\0\0", 4));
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

}  // namespace
