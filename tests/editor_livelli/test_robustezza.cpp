// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input at the real editor through a pipe: huge lines, every byte value,
// a flood of random lines, and the input ending at every point of a session.
// Run in the sanitizer build too, where any report fails the run.
#include <gtest/gtest.h>

#include <random>

#include "processo.h"

namespace {

void senza_guasti(const Esito& esito, const std::string& come)
{
    EXPECT_EQ(esito.stato, 255) << come;
    EXPECT_EQ(esito.errori.find("Sanitizer"), std::string::npos) << come;
    EXPECT_EQ(esito.errori.find("runtime error"), std::string::npos) << come;
}

Esito editor(const std::string& ingresso)
{
    CartellaTemporanea cartella;
    return esegui({{EDITOR_LIVELLI}, ingresso, cartella.percorso(), {}});
}

TEST(Robustezza, RigheDaUnMebibyte)
{
    const std::size_t mib = 1u << 20;
    std::string virgole;
    while (virgole.size() < mib)
        virgole += "1,";
    std::mt19937 caso(7);
    std::string stampabili(mib, ' ');
    for (char& c : stampabili)
        c = static_cast<char>(32 + caso() % 95);
    // readline takes a piped line a byte at a time, echo included: some
    // seconds a mebibyte, so one session carries all three.
    const Esito esito = editor("add 5 " + virgole + "\nshow " + std::string(mib, '9') + "\n" +
                               stampabili + "\nshow 5\nquit\n");
    senza_guasti(esito, "1 MiB lines");
    EXPECT_NE(esito.errori.find("riga non consentita!\n"), std::string::npos);
    EXPECT_TRUE(esito.errori.ends_with("|\n"));
}

TEST(Robustezza, OgniValoreDiByte)
{
    // Each byte after some text, so that Ctrl-D is not end of input; control
    // bytes are still readline's editing keys and may reshape the line.
    std::string tutti;
    for (int b = 1; b < 256; ++b)
        tutti += b == '\n' || b == '\x04' ? ' ' : static_cast<char>(b);
    std::string ingresso = "foo " + tutti + "\nfill 3 1" + tutti + "\nadd 1" + tutti + " " + tutti + "\n";
    for (int b = 1; b < 256; ++b) {
        if (b == '\n')
            continue;
        const char c = static_cast<char>(b);
        ingresso += std::string("show 1") + c + "\nfill 2 7" + c + ",1\nadd 3 1,2" + c + "\nx" + c +
                    "help\n";
    }
    const Esito esito = editor(ingresso + "\n\nshow 99\n");
    senza_guasti(esito, "every byte");
    EXPECT_TRUE(esito.errori.ends_with("riga non consentita!\n")) << esito.errori.substr(esito.errori.size() - 200);
}

TEST(Robustezza, CentomilaRigheACaso)
{
    // Printable junk: control bytes are readline's editing keys even on a
    // pipe (Ctrl-D ends the input, Ctrl-R searches the whole history), and
    // the byte test above covers them.
    std::mt19937 caso(2026);
    const char* parole[] = {"add", "fill", "show", "line", "blok", "help", "load", "save",
                            "y",   "n",    "foo",  "",     "-1",   "36",   "37",   "1,2,3"};
    std::string ingresso;
    for (int i = 0; i < 100000; ++i) {
        const int quante = static_cast<int>(caso() % 5);
        for (int w = 0; w < quante; ++w) {
            switch (caso() % 4) {
            case 0:
                ingresso += std::to_string(static_cast<std::int32_t>(caso()) >> (caso() % 32));
                break;
            case 1:
                for (int k = static_cast<int>(caso() % 6); k > 0; --k) {
                    ingresso += static_cast<char>(32 + caso() % 95);
                }
                break;
            default:
                ingresso += parole[caso() % std::size(parole)];
            }
            ingresso += caso() % 8 ? " " : ",";
        }
        ingresso += '\n';
    }
    const Esito esito = editor(ingresso + "\n\nshow 99\n");
    senza_guasti(esito, "random lines");
    EXPECT_TRUE(esito.errori.ends_with("riga non consentita!\n"));
}

TEST(Robustezza, FineDellIngressoInOgniPunto)
{
    // Two overwrite questions, one answered after a bad answer; the input is
    // cut after every byte, at the prompt and inside the question alike.
    const std::string sessione =
        "fill 3 7,0,0\nsave\nsave\nmaybe\ny\nshow 3\nload\nsave 4\nn\nblok\nline 9\n";
    for (std::size_t k = 0; k <= sessione.size(); ++k)
        senza_guasti(editor(sessione.substr(0, k)), "cut at " + std::to_string(k));
}

}  // namespace
