// SPDX-License-Identifier: GPL-3.0-or-later
// A team's levels in a real git: the programs installed to a prefix of the
// test's own, a clone set up by installa_livello_git, two branches, and git
// itself merging, rebasing, cherry-picking, diffing and logging the level.
// HOME and git's global configuration are the test's own, and the system's
// is not read, so nothing of the user's is read or written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "livello/obiettivo.h"
#include "livello/schema.h"
#include "processo.h"

namespace {

namespace fs = std::filesystem;

// One installation per test program, to a prefix with a blank and a quote,
// which the set-up must quote in the commands it gives git.
const std::string& prefisso()
{
    static CartellaTemporanea* cartella = new CartellaTemporanea;
    static const std::string percorso = [] {
        const std::string p = cartella->percorso() + "/l'a b";
        const Esito esito = esegui(
            {{CMAKE_COMANDO, "--install", CARTELLA_BUILD, "--component", "Unspecified", "--prefix", p}, "", "", {}});
        EXPECT_EQ(esito.stato, 0) << esito.uscita << esito.errori;
        return p;
    }();
    return percorso;
}

std::string livello(const std::vector<std::pair<int, Tripletta>>& celle, const std::string& obiettivo = "")
{
    Schema schema{};
    for (const auto& [indice, tripletta] : celle)
        schema.celle[static_cast<std::size_t>(indice)] = tripletta_in_intero(tripletta);
    return byte_del_livello(schema, obiettivo);
}
int in(int riga, int colonna) { return riga * COLONNE + colonna; }

// The row's line in the level's text, as converti_livello writes it.
std::string riga_testo(int riga, const std::vector<std::pair<int, std::string>>& celle)
{
    std::string testo = (riga < 10 ? "0" : "") + std::to_string(riga) + ":";
    for (int colonna = 0; colonna < COLONNE; ++colonna) {
        std::string c = "0,0,0";
        for (const auto& [dove, valore] : celle)
            if (dove == colonna)
                c = valore;
        testo += " " + c;
    }
    return testo;
}

class Git : public testing::Test {
protected:
    CartellaTemporanea casa;      // HOME and git's global configuration
    CartellaTemporanea deposito;  // the clone

    void SetUp() override
    {
        if (!fs::exists("/usr/bin/git"))
            GTEST_SKIP() << "git is not installed (scripts/setup.sh installs it)";
        ASSERT_FALSE(prefisso().empty());
        ::setenv("HOME", casa.percorso().c_str(), 1);
        scrivi_file(casa.file("gitconfig"), "");
        ::setenv("GIT_CONFIG_GLOBAL", casa.file("gitconfig").c_str(), 1);
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        for (const char* variabile : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            ::setenv(variabile, "Prova", 1);
        for (const char* variabile : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            ::setenv(variabile, "prova@example.org", 1);
        for (const char* variabile : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_EDITOR", "GIT_PAGER"})
            ::unsetenv(variabile);
        ::setenv("GIT_EDITOR", "true", 1);  // a commit of a merge takes its message as it is
        ::setenv("GIT_PAGER", "cat", 1);
    }

    Esito git(std::vector<std::string> argomenti, const std::string& cartella = {}) const
    {
        argomenti.insert(argomenti.begin(), "/usr/bin/git");
        return esegui({argomenti, "", cartella.empty() ? deposito.percorso() : cartella, {}});
    }
    // A git command that must succeed.
    void git_ok(const std::vector<std::string>& argomenti) const
    {
        const Esito esito = git(argomenti);
        ASSERT_EQ(esito.stato, 0) << "git " << argomenti[0] << ": " << esito.uscita << esito.errori;
    }
    Esito installa(const std::string& cartella = {}) const
    {
        return esegui({{prefisso() + "/bin/installa_livello_git"}, "", cartella.empty() ? deposito.percorso() : cartella, {}});
    }
    void commit(const std::string& file, const std::string& contenuto, const std::string& messaggio) const
    {
        scrivi_file(deposito.file(file), contenuto);
        git_ok({"add", file});
        git_ok({"commit", "-q", "-m", messaggio});
    }

    // A set-up clone whose main holds `base` as l.map, and a branch "loro"
    // from it; main is checked out.
    void clone_con_base(const std::string& base)
    {
        git_ok({"init", "-q", "-b", "main"});
        const Esito installato = installa();
        ASSERT_EQ(installato.stato, 0) << installato.errori;
        git_ok({"add", ".gitattributes"});
        commit("l.map", base, "base");
        git_ok({"branch", "loro"});
    }
    // One commit on each side: theirs on "loro", ours on main.
    void due_rami(const std::string& base, const std::string& nostra, const std::string& loro)
    {
        clone_con_base(base);
        git_ok({"checkout", "-q", "loro"});
        commit("l.map", loro, "loro");
        git_ok({"checkout", "-q", "main"});
        commit("l.map", nostra, "nostra");
    }
    std::string l_map() const { return contenuto_file(deposito.file("l.map")); }
};

TEST_F(Git, LaPreparazioneUnaVoltaSolaENominaIProgrammiInstallati)
{
    git_ok({"init", "-q", "-b", "main"});
    // Lines of the team's own stay, the last one without its line end too.
    scrivi_file(deposito.file(".gitattributes"), "*.png binary");
    fs::create_directory(deposito.file("livelli"));
    const Esito prima = installa(deposito.file("livelli"));  // from a folder below the top
    ASSERT_EQ(prima.stato, 0) << prima.errori;
    EXPECT_EQ(prima.errori, "installa_livello_git: " + fs::canonical(deposito.percorso()).string() +
                                ": git confronta e unisce ora i livelli (.map); aggiungere .gitattributes al "
                                "deposito (git add .gitattributes)\n");
    EXPECT_EQ(contenuto_file(deposito.file(".gitattributes")), "*.png binary\n*.map diff=livello merge=livello\n");
    const std::string bin = "'" + prefisso() + "/bin/";
    const auto configurato = [&](const std::string& chiave) { return git({"config", "--get", chiave}).uscita; };
    const std::string citato_bin = "'" + std::string(prefisso()).replace(prefisso().find('\''), 1, "'\\''") + "/bin/";
    EXPECT_EQ(configurato("diff.livello.textconv"), citato_bin + "converti_livello' --testo\n");
    EXPECT_EQ(configurato("diff.livello.cachetextconv"), "true\n");
    EXPECT_EQ(configurato("merge.livello.driver"), citato_bin + "unisci_livello' %O %A %B %P\n");
    EXPECT_EQ(configurato("merge.livello.name"), "livelli del gioco, cella per cella (unisci_livello)\n");
    EXPECT_EQ(contenuto_file(casa.file("gitconfig")), "");  // the clone's own configuration only

    const std::string attributi = contenuto_file(deposito.file(".gitattributes"));
    const std::string configurazione = contenuto_file(deposito.file(".git/config"));
    const std::string esclusi = contenuto_file(deposito.file(".git/info/exclude"));
    const Esito ancora = installa();
    EXPECT_EQ(ancora.stato, 0) << ancora.errori;
    EXPECT_EQ(ancora.errori, "installa_livello_git: " + fs::canonical(deposito.percorso()).string() +
                                 ": già fatto, nulla cambiato\n");
    EXPECT_EQ(contenuto_file(deposito.file(".gitattributes")), attributi);
    EXPECT_EQ(contenuto_file(deposito.file(".git/config")), configurazione);
    EXPECT_EQ(contenuto_file(deposito.file(".git/info/exclude")), esclusi);

    // The editor's journal and its hang-up copy are never work to commit.
    for (const char* file : {"l.map", ".l.map.giornale", ".l.map.giornale.2", ".l.map.giornale.16", ".l.map.giornale.aB3x9Z",
                             ".l.map.swp", "l.map.hup", "livelli/.3.map.giornale"})
        scrivi_file(deposito.file(file), "x");
    EXPECT_EQ(git({"status", "--porcelain", "--untracked-files=all"}).uscita,
              "?? .gitattributes\n?? l.map\n");
}

TEST_F(Git, LaPreparazioneRifiutaFuoriDaUnAlberoDiLavoro)
{
    CartellaTemporanea fuori;
    const Esito esito = installa(fuori.percorso());
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, "installa_livello_git: . non è in un albero di lavoro di git\n");
    EXPECT_EQ(fuori.voci(), 0);
    EXPECT_EQ(esegui({{prefisso() + "/bin/installa_livello_git", fuori.file("manca")}, "", "", {}}).errori,
              "installa_livello_git: " + fuori.file("manca") + " non è una cartella\n");
    // Inside a clone's .git there is no work tree either.
    git_ok({"init", "-q", "-b", "main"});
    const Esito in_git = installa(deposito.file(".git"));
    EXPECT_EQ(in_git.stato, 1);
    EXPECT_FALSE(fs::exists(deposito.file(".gitattributes")));
    EXPECT_EQ(git({"config", "--get", "merge.livello.driver"}).uscita, "");

    const Esito aiuto = esegui({{prefisso() + "/bin/installa_livello_git", "--help"}, "", fuori.percorso(), {}});
    EXPECT_EQ(aiuto.stato, 0);
    EXPECT_TRUE(aiuto.uscita.starts_with("usage: installa_livello_git [CARTELLA]\n")) << aiuto.uscita;
    const Esito versione = esegui({{prefisso() + "/bin/installa_livello_git", "--version"}, "", "", {}});
    EXPECT_EQ(versione.stato, 0);
    EXPECT_EQ(versione.uscita, std::string("installa_livello_git ") + VERSIONE + "\n");
    // A wrong command line says what was wrong, then the usage.
    const std::pair<std::vector<std::string>, std::string> sbagliati[] = {
        {{"a", "b"}, "installa_livello_git: una sola CARTELLA: 'b' in pi\xC3\xB9\n"},
        {{"-x"}, "installa_livello_git: opzione non riconosciuta '-x'\n"},
    };
    for (const auto& [parole, sbaglio] : sbagliati) {
        std::vector<std::string> comando = {prefisso() + "/bin/installa_livello_git"};
        comando.insert(comando.end(), parole.begin(), parole.end());
        const Esito sbagliato = esegui({comando, "", "", {}});
        EXPECT_EQ(sbagliato.stato, 1);
        EXPECT_TRUE(sbagliato.errori.starts_with(sbaglio + "usage: installa_livello_git")) << sbagliato.errori;
    }
}

// Two designers on one row, far apart: a line-by-line merge would conflict
// on the row's line; cell by cell it is clean, both edits in the result.
TEST_F(Git, CelleDiverseSiUnisconoDaSole)
{
    // Both sides making the same change to a cell is no conflict either.
    const std::string base = livello({{in(5, 1), {1, 0, 0}}}, "Trova la porta");
    due_rami(base, livello({{in(5, 1), {1, 0, 0}}, {in(5, 40), {8, 1, 2}}, {in(10, 10), {9, 9, 9}}}, "Trova la porta"),
             livello({{in(5, 1), {1, 0, 0}}, {in(5, 3), {7, 0, 0}}, {in(30, 0), {3, 3, 3}}, {in(10, 10), {9, 9, 9}}},
                     "Trova la chiave"));
    const Esito unione = git({"merge", "--no-edit", "loro"});
    ASSERT_EQ(unione.stato, 0) << unione.uscita << unione.errori;
    EXPECT_EQ(l_map(), livello({{in(5, 1), {1, 0, 0}}, {in(5, 3), {7, 0, 0}}, {in(5, 40), {8, 1, 2}},
                                {in(30, 0), {3, 3, 3}}, {in(10, 10), {9, 9, 9}}},
                               "Trova la chiave"));
    EXPECT_EQ(git({"status", "--porcelain"}).uscita, "");
}

TEST_F(Git, UnaCellaCambiataDaEntrambiFermaLUnione)
{
    const std::string base = livello({});
    due_rami(base, livello({{in(5, 9), {8, 1, 2}}, {in(0, 0), {4, 0, 0}}}),
             livello({{in(5, 9), {7, 0, 0}}, {in(36, 49), {5, 0, 0}}}));
    const Esito unione = git({"merge", "--no-edit", "loro"});
    EXPECT_NE(unione.stato, 0);
    EXPECT_NE(unione.errori.find("unisci_livello: l.map: conflitto alla riga 5, colonna 9: base 0,0,0, nostra 8,1,2, "
                                 "loro 7,0,0\nunisci_livello: l.map: 1 conflitto, nel file la nostra parte\n"),
              std::string::npos)
        << unione.errori;
    EXPECT_NE(unione.uscita.find("CONFLICT (content): Merge conflict in l.map"), std::string::npos) << unione.uscita;
    // A whole level: ours in the conflicted cell, both sides' other edits.
    EXPECT_EQ(l_map(), livello({{in(5, 9), {8, 1, 2}}, {in(0, 0), {4, 0, 0}}, {in(36, 49), {5, 0, 0}}}));
    EXPECT_EQ(git({"status", "--porcelain"}).uscita, "UU l.map\n");

    // Settled at the editor, as the README says, and committed.
    const Esito editor = esegui({{EDITOR_LIVELLI, "l.map"}, "line 5\nadd 9 7,0,0\nsave\ny\nquit\n", deposito.percorso(), {}});
    ASSERT_EQ(editor.stato, 255) << editor.errori;
    git_ok({"add", "l.map"});
    git_ok({"commit", "-q", "--no-edit"});
    EXPECT_EQ(l_map(), livello({{in(5, 9), {7, 0, 0}}, {in(0, 0), {4, 0, 0}}, {in(36, 49), {5, 0, 0}}}));
    EXPECT_EQ(git({"status", "--porcelain"}).uscita, "");
}

TEST_F(Git, LObiettivoSiUnisceComeUnaCella)
{
    due_rami(livello({}, "Trova la porta"), livello({{in(2, 2), {1, 0, 0}}}, "Trova la porta rossa"),
             livello({}, "Trova la porta blu"));
    const Esito unione = git({"merge", "--no-edit", "loro"});
    EXPECT_NE(unione.stato, 0);
    EXPECT_NE(unione.errori.find("unisci_livello: l.map: conflitto sull'obiettivo: base \"Trova la porta\", nostro "
                                 "\"Trova la porta rossa\", loro \"Trova la porta blu\"\n"
                                 "unisci_livello: l.map: 1 conflitto, nel file la nostra parte\n"),
              std::string::npos)
        << unione.errori;
    EXPECT_EQ(l_map(), livello({{in(2, 2), {1, 0, 0}}}, "Trova la porta rossa"));
    git_ok({"merge", "--abort"});

    // Removed on one side, left on the other: removed.
    git_ok({"checkout", "-q", "loro"});
    commit("l.map", livello({}, ""), "senza obiettivo");
    git_ok({"checkout", "-q", "main"});
    const Esito tolto = git({"merge", "--no-edit", "loro"});
    EXPECT_NE(tolto.stato, 0);  // still the conflict above: ours changed it, theirs removed it
    EXPECT_NE(tolto.errori.find("loro nessuno\n"), std::string::npos) << tolto.errori;
}

// --nostra / --loro by hand on the three versions git keeps during the merge.
TEST_F(Git, UnConflittoRisoltoPerUnaParteAMano)
{
    due_rami(livello({}), livello({{in(5, 9), {8, 1, 2}}, {in(1, 1), {1, 1, 1}}}, "nostro"),
             livello({{in(5, 9), {7, 0, 0}}, {in(2, 2), {2, 2, 2}}}, "loro"));
    EXPECT_NE(git({"merge", "--no-edit", "loro"}).stato, 0);
    for (const auto& [fase, file] : {std::pair{":1:l.map", "base.map"}, {":2:l.map", "nostra.map"},
                                     {":3:l.map", "loro.map"}})
        scrivi_file(deposito.file(file), git({"show", fase}).uscita);
    const std::string unisci = prefisso() + "/bin/unisci_livello";
    const Esito loro = esegui({{unisci, "--loro", "base.map", "l.map", "loro.map"}, "", deposito.percorso(), {}});
    EXPECT_EQ(loro.stato, 0);
    EXPECT_EQ(loro.errori, "unisci_livello: l.map: conflitto alla riga 5, colonna 9: base 0,0,0, nostra 8,1,2, loro "
                           "7,0,0\nunisci_livello: l.map: conflitto sull'obiettivo: base nessuno, nostro \"nostro\", "
                           "loro \"loro\"\nunisci_livello: l.map: 2 conflitti, risolti con la loro parte\n");
    EXPECT_EQ(l_map(), livello({{in(5, 9), {7, 0, 0}}, {in(1, 1), {1, 1, 1}}, {in(2, 2), {2, 2, 2}}}, "loro"));
    scrivi_file(deposito.file("l.map"), contenuto_file(deposito.file("nostra.map")));
    const Esito nostra = esegui({{unisci, "--nostra", "base.map", "l.map", "loro.map", "livelli/l.map"}, "",
                                 deposito.percorso(), {}});
    EXPECT_EQ(nostra.stato, 0);
    EXPECT_NE(nostra.errori.find("unisci_livello: livelli/l.map: 2 conflitti, risolti con la nostra parte\n"),
              std::string::npos)
        << nostra.errori;
    EXPECT_EQ(l_map(), livello({{in(5, 9), {8, 1, 2}}, {in(1, 1), {1, 1, 1}}, {in(2, 2), {2, 2, 2}}}, "nostro"));
}

TEST_F(Git, RebaseECherryPickUsanoIlDriver)
{
    const std::string base = livello({});
    due_rami(base, livello({{in(5, 40), {8, 1, 2}}}), livello({{in(5, 3), {7, 0, 0}}}));
    const std::string entrambe = livello({{in(5, 3), {7, 0, 0}}, {in(5, 40), {8, 1, 2}}});
    // The cherry-pick onto a branch of its own, from main's commit.
    git_ok({"checkout", "-q", "-b", "scelta", "loro"});
    const Esito scelta = git({"cherry-pick", "main"});
    ASSERT_EQ(scelta.stato, 0) << scelta.uscita << scelta.errori;
    EXPECT_EQ(l_map(), entrambe);
    git_ok({"checkout", "-q", "loro"});
    const Esito rebase = git({"rebase", "main"});
    ASSERT_EQ(rebase.stato, 0) << rebase.uscita << rebase.errori;
    EXPECT_EQ(l_map(), entrambe);
    EXPECT_EQ(git({"log", "--format=%s", "main..loro"}).uscita, "loro\n");
}

// A level added on both branches: git gives the driver an empty base.
TEST_F(Git, UnLivelloAggiuntoSuEntrambiIRami)
{
    clone_con_base(livello({}));
    git_ok({"checkout", "-q", "loro"});
    commit("n.map", livello({{in(0, 1), {1, 0, 0}}}), "nuovo loro");
    git_ok({"checkout", "-q", "main"});
    commit("n.map", livello({{in(36, 0), {2, 0, 0}}}), "nuovo nostro");
    const Esito unione = git({"merge", "--no-edit", "loro"});
    ASSERT_EQ(unione.stato, 0) << unione.uscita << unione.errori;
    EXPECT_EQ(contenuto_file(deposito.file("n.map")), livello({{in(0, 1), {1, 0, 0}}, {in(36, 0), {2, 0, 0}}}));
}

// A file named .map that is no level: the merge stops with ours in place,
// and a diff says why it cannot show it.
TEST_F(Git, UnFileCheNonELivelloNonSiUnisceESiDice)
{
    const std::string nostra = livello({{in(1, 1), {1, 0, 0}}});
    due_rami(livello({}), nostra, std::string(9000, 'x'));
    const Esito unione = git({"merge", "--no-edit", "loro"});
    EXPECT_NE(unione.stato, 0);
    EXPECT_NE(unione.errori.find("unisci_livello: l.map: la loro versione ("), std::string::npos) << unione.errori;
    EXPECT_NE(unione.errori.find(") non sembra un livello: più di 8400 byte\n"), std::string::npos) << unione.errori;
    EXPECT_EQ(l_map(), nostra);
    git_ok({"merge", "--abort"});
    const Esito diff = git({"diff", "main", "loro"});
    EXPECT_NE(diff.stato, 0);
    EXPECT_NE(diff.errori.find("non sembra un livello: più di 8400 byte"), std::string::npos) << diff.errori;
}

TEST_F(Git, DiffELogMostranoLaRigaCambiata)
{
    clone_con_base(livello({{in(5, 1), {1, 0, 0}}}));
    commit("l.map", livello({{in(5, 1), {1, 0, 0}}, {in(5, 9), {7, 0, 12}}}, "Trova la porta"), "una cella");
    const std::string prima = riga_testo(5, {{1, "1,0,0"}});
    const std::string dopo = riga_testo(5, {{1, "1,0,0"}, {9, "7,0,12"}});
    const Esito log = git({"log", "-p", "-1"});
    EXPECT_NE(log.uscita.find("\n-" + prima + "\n+" + dopo + "\n"), std::string::npos) << log.uscita;
    EXPECT_NE(log.uscita.find("\n+obiettivo: Trova la porta\n"), std::string::npos) << log.uscita;
    EXPECT_EQ(log.uscita.find("Binary files"), std::string::npos);
    // The change at the editor, not yet committed: the cell as one word.
    const Esito editor =
        esegui({{EDITOR_LIVELLI, "l.map"}, "line 20\nadd 4 3,2,1\nsave\ny\nquit\n", deposito.percorso(), {}});
    ASSERT_EQ(editor.stato, 255) << editor.errori;
    const Esito parole = git({"diff", "--word-diff"});
    EXPECT_NE(parole.uscita.find("\n20: 0,0,0 0,0,0 0,0,0 0,0,0 [-0,0,0-]{+3,2,1+} 0,0,0"), std::string::npos)
        << parole.uscita;
    // Asked again, the text comes from git's cache, the same.
    EXPECT_EQ(git({"log", "-p", "-1"}).uscita, log.uscita);
    EXPECT_EQ(git({"diff", "--word-diff"}).uscita, parole.uscita);
}

// The driver on its own, as a person runs it.
class Unisci : public testing::Test {
protected:
    CartellaTemporanea cartella;

    Esito unisci(std::vector<std::string> argomenti) const
    {
        argomenti.insert(argomenti.begin(), UNISCI_LIVELLO);
        return esegui({argomenti, "", cartella.percorso(), {}});
    }
};

TEST_F(Unisci, UnFileCheNonELivelloNonScriveNulla)
{
    scrivi_file(cartella.file("base.map"), "");  // 0 bytes: the empty level
    const std::string nostra = livello({{in(1, 1), {1, 0, 0}}});
    scrivi_file(cartella.file("nostra.map"), nostra);
    scrivi_file(cartella.file("loro.map"), livello({}) + "una\nriga");
    const Esito esito = unisci({"base.map", "nostra.map", "loro.map", "livelli/l.map"});
    EXPECT_EQ(esito.stato, 2);
    EXPECT_EQ(esito.errori, "unisci_livello: livelli/l.map: la loro versione (loro.map) non sembra un livello: "
                            "dopo la griglia un a capo al byte 7403\n");
    EXPECT_EQ(contenuto_file(cartella.file("nostra.map")), nostra);
    EXPECT_EQ(cartella.voci(), 3);
    scrivi_file(cartella.file("loro.map"), std::string(8401, 'x'));
    const Esito lungo = unisci({"loro.map", "nostra.map", "base.map"});
    EXPECT_EQ(lungo.stato, 2);
    EXPECT_EQ(lungo.errori, "unisci_livello: nostra.map: la base (loro.map) non sembra un livello: più di 8400 byte\n");
    const Esito manca = unisci({"base.map", "manca.map", "base.map"});
    EXPECT_EQ(manca.stato, 2);
    EXPECT_TRUE(manca.errori.starts_with("unisci_livello: manca.map: impossibile leggere la nostra versione (manca.map): "))
        << manca.errori;
    EXPECT_FALSE(fs::exists(cartella.file("manca.map")));

    // Clean: a short grid is a level too, /dev/null the empty one, and the
    // result is whole.
    scrivi_file(cartella.file("loro.map"), std::string(4, '\x05'));
    const Esito pulito = unisci({"/dev/null", "nostra.map", "loro.map"});
    EXPECT_EQ(pulito.stato, 0);
    EXPECT_EQ(pulito.errori, "");
    EXPECT_EQ(contenuto_file(cartella.file("nostra.map")), livello({{in(0, 0), {5, 5, 0x0505}}, {in(1, 1), {1, 0, 0}}}));
}

TEST_F(Unisci, RigaDiComandoEVersione)
{
    const Esito versione = unisci({"--version"});
    EXPECT_EQ(versione.stato, 0);
    EXPECT_EQ(versione.uscita, std::string("unisci_livello ") + VERSIONE + "\n");
    const Esito aiuto = unisci({"--help"});
    EXPECT_EQ(aiuto.stato, 0);
    EXPECT_TRUE(aiuto.uscita.starts_with("usage: unisci_livello [--nostra | --loro] BASE NOSTRA LORO [NOME]\n"));
    // Each says what was wrong, then the usage.
    const std::string conta = "servono tre file, BASE NOSTRA LORO, e al pi\xC3\xB9 NOME";
    const std::pair<std::vector<std::string>, std::string> sbagliati[] = {
        {{}, conta},
        {{"a", "b"}, conta},
        {{"a", "b", "c", "d", "e"}, conta},
        {{"--loro", "a", "b"}, conta},
        {{"--nostra", "--loro", "a", "b", "c"}, "opzione non riconosciuta '--loro'"},
        {{"-x", "a", "b", "c"}, "opzione non riconosciuta '-x'"},
        {{"a", "-b", "c"}, "opzione non riconosciuta '-b'"},
        {{"a", "", "c"}, "un nome di file vuoto"},
    };
    for (const auto& [parole, sbaglio] : sbagliati) {
        const Esito esito = unisci(parole);
        EXPECT_EQ(esito.stato, 2);
        EXPECT_TRUE(esito.errori.starts_with("unisci_livello: " + sbaglio + "\nusage: unisci_livello"))
            << esito.errori;
    }
}

}  // namespace
