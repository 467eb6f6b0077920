// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: every option's output on standard error, and whether the
// command loop starts (its banner and first prompt show that).
#include <gtest/gtest.h>

#include "messaggi_editor.h"
#include "processo.h"

namespace {

// The usage text repeats the program name as it was invoked, so the name is a parameter and the
// tests pass the path they start.
std::string uso(const std::string& programma)
{
    return "usage: " + programma +
           " [-t2i a,b,c | -i2t n] [-h | --help] [-todo]\n\n"
           "\t-h:\t\tquesto messaggio\n"
           "\t-t2i a,b,c:\tconverte la tripletta in un intero\n"
           "\t-i2t n:\t\tconverte l'intero in tripletta\n"
           "\t-todo:\t\tmiglioramenti del programma\n";
}

const std::string TODO =
    "TODO:\n\tAggiungere nelle opzioni di salvataggio e caricamento la possibilit\xC3\xA0 di "
    "inserire un altro nome di file\n\tediting di linea\n\tinserimento a fine file "
    "dell'obiettivo del quadro\n";

// The project's version, as the build gives it.
const std::string VERSIONE = std::string("editor_livelli ") + LIVELLI_VERSIONE + "\n";

// Names the second file on the line and no later one: with a.map, b.map and c.map the message
// stops at b.map.
std::string UN_SOLO_FILE(const std::string& secondo)
{
    return "editor_livelli: un solo file di livello alla volta: " + secondo + " in pi\xC3\xB9\n";
}

TEST(Opzioni, OgniRigaDiComando)
{
    const std::string p = EDITOR_LIVELLI;
    const struct {
        std::vector<std::string> argomenti;
        std::string errori;  // standard error, whole
        bool ciclo;          // the command loop starts (then fed "quit")
        // 255 is the usual status here, even for the help text, while the version cases give 0.
        // The defaults let most cases list three values.
        int stato = 255;
        std::string uscita = {};  // standard output when the loop does not start
    } casi[] = {
        {{"-t2i", "1,2,3"}, "197121\n", false},
        {{"--t2i", "1,2,3"}, "197121\n", false},
        {{"-t2i=1,2,3"}, "197121\n", false},
        {{"-t2i", "0,0,40000"}, "-1673527296\n", false},
        {{"-t2i", "1,,2,3"}, "197121\n", false},
        {{"-t2i", "1,2"}, "inserisci tre valori separati da virgole!\n", false},
        {{"-t2i", ",,"}, "inserisci tre valori separati da virgole!\n", false},
        {{"-t2i", "1,2,3,4"}, "197121\n", false},
        {{"-t2i", "1,2,3,4,5,6,7,8,9,10,11,12"}, "197121\n", false},
        {{"-t2i", "99999999999,0,0"}, "2147483647\n", false},
        {{"-t2i"}, p + ": option '-t2i' requires an argument\n", false},
        {{"-t2i", "1,2,3", "-i2t", "5"}, "197121\n", false},
        {{"-i2t", "197121"}, "(1,2,3)\n", false},
        {{"-i2t", "-1"}, "(255,255,65535)\n", false},
        {{"-i2t", "abc"}, "(0,0,0)\n", false},
        {{"-i2t", "4294967297"}, "(255,255,32767)\n", false},
        {{"--i", "197121"}, "(1,2,3)\n", false},
        {{"-i2", "197121"}, "(1,2,3)\n", false},
        {{"-i", "197121"}, BANNER, true},
        {{"--t", "1,2,3"}, p + ": option '--t' is ambiguous; possibilities: '--t2i' '--todo'\n", false},
        {{"-t", "1,2,3"}, BANNER, true},
        {{"-t5"}, BANNER, true},
        {{"-to"}, TODO, false},
        {{"-todo"}, TODO, false},
        {{"--todo=x"}, p + ": option '--todo' doesn't allow an argument\n", false},
        {{"-h"}, uso(p), false},
        {{"-help"}, uso(p), false},
        {{"--help"}, uso(p), false},
        {{"-x"}, p + ": unrecognized option '-x'\n", false},
        {{"level1"}, BANNER + "nuovo livello: il file non esiste ancora\n", true},
        {{"--sovrascrivi"}, BANNER, true},
        {{"-sov"}, BANNER, true},
        {{"--sovrascrivi=si"}, p + ": option '--sovrascrivi' doesn't allow an argument\n", false},
        {{"--sovrascrivi", "-todo"}, TODO, false},
        {{"level1", "-todo"}, TODO, false},
        {{}, BANNER, true},
        {{"--version"}, "", false, 0, VERSIONE},
        {{"-version"}, "", false, 0, VERSIONE},
        {{"-v"}, "", false, 0, VERSIONE},
        {{"--vers"}, "", false, 0, VERSIONE},
        {{"--version", "-todo"}, "", false, 0, VERSIONE},
        {{"-todo", "--version"}, TODO, false},
        {{"level1", "--version"}, "", false, 0, VERSIONE},
        {{"--version=2"}, p + ": option '--version' doesn't allow an argument\n", false},
        // One level file at a time: a second name is refused, not passed over.
        {{"a.map", "b.map"}, UN_SOLO_FILE("b.map"), false},
        {{"a.map", "--sovrascrivi", "b.map", "c.map"}, UN_SOLO_FILE("b.map"), false},
        {{"a.map", "b.map", "-todo"}, TODO, false},
        {{"-i", "197121", "a.map"}, BANNER + "nuovo livello: il file non esiste ancora\n", true},
    };
    for (const auto& caso : casi) {
        std::vector<std::string> argomenti = {p};
        // The path of the program goes first, as argv[0], because the messages about wrong options
        // begin with it.
        argomenti.insert(argomenti.end(), caso.argomenti.begin(), caso.argomenti.end());
        CartellaTemporanea cartella;
        // Every case is given quit, which goes unread when an option ends the program before the
        // loop.
        const Esito esito = esegui({argomenti, "quit\n", cartella.percorso(), {}});
        // The arguments joined in one line label each check, since the cases have no names of
        // their own.
        std::string riga;
        for (const auto& a : caso.argomenti)
            riga += a + " ";
        EXPECT_EQ(esito.stato, caso.stato) << riga;
        EXPECT_EQ(esito.errori, caso.errori) << riga;
        // When the loop runs, standard output holds the first prompt and the echo of quit, so this
        // one comparison shows that the loop started and that it stopped at the first command.
        EXPECT_EQ(esito.uscita, caso.ciclo ? "input@1> quit\n" : caso.uscita) << riga;
        EXPECT_EQ(cartella.voci(), 0) << riga;  // no file named on the line is made
    }
}

TEST(Opzioni, IlNomeDelProgrammaNellUsoEQuelloInvocato)
{
    const Esito esito = esegui({{EDITOR_LIVELLI, "-h"}, "", "", {}});
    // The whole of standard error is compared, so a banner printed before the usage text would
    // fail here.
    EXPECT_EQ(esito.errori, uso(EDITOR_LIVELLI));
}

}  // namespace
