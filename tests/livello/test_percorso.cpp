// SPDX-License-Identifier: GPL-3.0-or-later
// The one path splitter and the one walker through links: the splitter on
// a table of paths, the walker on real folders and links, where the kernel
// itself says where each path leads.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "livello/percorso.h"
#include "processo.h"

namespace {

namespace fs = std::filesystem;

TEST(DividiPercorso, CartellaENomeCartellaDaAprire)
{
    const struct {
        const char* percorso;
        const char* cartella;
        const char* nome;
        const char* da_aprire;
    } casi[] = {
        {"mio.map", "", "mio.map", "."},
        {"livelli/3.map", "livelli/", "3.map", "livelli"},
        {"/3.map", "/", "3.map", "/"},
        {"/a/b/c.map", "/a/b/", "c.map", "/a/b"},
        {"livelli/", "livelli/", "", "livelli"},
        {"./.mio.map.swp", "./", ".mio.map.swp", "."},
        {"", "", "", "."},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.percorso);
        const PercorsoDiviso diviso = dividi_percorso(caso.percorso);
        EXPECT_EQ(diviso.cartella, caso.cartella);
        EXPECT_EQ(diviso.nome, caso.nome);
        EXPECT_EQ(cartella_di(caso.percorso), caso.da_aprire);
    }
}

// A tree of folders and links, relative and absolute, to a folder and to a
// file, chained, dangling and looping; each path walked from the tree's
// root, its end checked against realpath where it exists.
class RisolviPercorso : public testing::Test {
protected:
    CartellaTemporanea cartella;
    void SetUp() override
    {
        const std::string c = cartella.percorso();
        fs::create_directories(c + "/gioco/dati");
        fs::create_directories(c + "/su");
        scrivi_file(c + "/gioco/dati/3.map", "x");
        fs::create_directory_symlink("../gioco/dati", c + "/su/catena");
        fs::create_directory_symlink("su/catena", c + "/livelli");
        fs::create_directory_symlink(c + "/gioco", c + "/assoluto");
        fs::create_symlink("../gioco/dati/3.map", c + "/su/file");
        fs::create_symlink("su/file", c + "/legame.map");
        fs::create_symlink("nessuno/x.map", c + "/pendente.map");
        fs::create_symlink("nuovo.map", c + "/verso_nuovo.map");
        fs::create_symlink("giro", c + "/giro");
    }
};

TEST_F(RisolviPercorso, FinisceDoveFinisceIlKernel)
{
    const std::string c = cartella.percorso();
    const char* esistenti[] = {
        "gioco/dati/3.map", "livelli/3.map", "assoluto/dati/3.map", "legame.map",
        "livelli/../dati/3.map", "su/catena/../../gioco/./dati//3.map", "livelli/", ".",
    };
    for (const char* percorso : esistenti) {
        SCOPED_TRACE(percorso);
        const PercorsoRisolto r = risolvi_percorso(c + "/" + percorso);
        ASSERT_EQ(r.errore, 0);
        EXPECT_TRUE(r.esiste);
        char vero[PATH_MAX];
        ASSERT_NE(::realpath((c + "/" + percorso).c_str(), vero), nullptr);
        char trovato[PATH_MAX];
        ASSERT_NE(::realpath(r.percorso.c_str(), trovato), nullptr);
        EXPECT_STREQ(trovato, vero);
        struct stat info {};
        ASSERT_EQ(::lstat(r.percorso.c_str(), &info), 0);
        EXPECT_FALSE(S_ISLNK(info.st_mode)) << r.percorso;
        EXPECT_EQ(r.fine.st_ino, info.st_ino);
    }
}

TEST_F(RisolviPercorso, UnFileNuovoUnaCartellaMancanteUnGiro)
{
    const std::string c = cartella.percorso();
    const struct {
        const char* percorso;
        int errore;
        const char* fine;  // relative to the tree, when errore is 0
    } casi[] = {
        {"nuovo.map", 0, "nuovo.map"},
        {"verso_nuovo.map", 0, "nuovo.map"},
        {"livelli/4.map", 0, "gioco/dati/4.map"},
        {"pendente.map", ENOENT, nullptr},
        {"nessuna/3.map", ENOENT, nullptr},
        {"gioco/dati/3.map/x", ENOTDIR, nullptr},
        {"giro", ELOOP, nullptr},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.percorso);
        const PercorsoRisolto r = risolvi_percorso(c + "/" + caso.percorso);
        EXPECT_EQ(r.errore, caso.errore);
        EXPECT_FALSE(r.esiste);
        if (caso.fine != nullptr)
            EXPECT_EQ(r.percorso, c + "/" + caso.fine);
        else
            EXPECT_EQ(r.percorso, "");
    }
}

// Relative paths stay relative: the working directory is "", and ".." above
// it is kept, never read as the root.
TEST_F(RisolviPercorso, UnPercorsoRelativoRestaRelativo)
{
    const std::string qui = fs::current_path();
    fs::current_path(cartella.file("su"));
    const PercorsoRisolto r = risolvi_percorso("catena/3.map");
    const PercorsoRisolto sopra = risolvi_percorso("../legame.map");
    fs::current_path(qui);
    EXPECT_EQ(r.percorso, "../gioco/dati/3.map");
    EXPECT_TRUE(r.esiste);
    EXPECT_EQ(sopra.percorso, "../gioco/dati/3.map");
    ASSERT_FALSE(r.passi.empty());
    EXPECT_EQ(r.passi.front().cartella, "");
    EXPECT_EQ(r.passi.front().nome, "catena");
}

// Every entry the kernel looks up is named, with its folder: what the
// preview watches. The link chain at the end is the path's last part.
TEST_F(RisolviPercorso, OgniVoceGuardataNellaSuaCartella)
{
    const std::string c = cartella.percorso();
    const PercorsoRisolto r = risolvi_percorso(c + "/livelli/3.map");
    std::vector<std::string> visti;
    for (const PassoPercorso& passo : r.passi)
        if (passo.cartella.starts_with(c))
            visti.push_back(passo.cartella.substr(c.size()) + " " + passo.nome + (passo.ultimo ? " *" : ""));
    const std::vector<std::string> attesi = {
        " livelli", " su", "/su catena", " gioco", "/gioco dati", "/gioco/dati 3.map *",
    };
    EXPECT_EQ(visti, attesi);
    const PercorsoRisolto catena = risolvi_percorso(c + "/legame.map");
    visti.clear();
    for (const PassoPercorso& passo : catena.passi)
        if (passo.cartella.starts_with(c))
            visti.push_back(passo.cartella.substr(c.size()) + " " + passo.nome + (passo.ultimo ? " *" : ""));
    const std::vector<std::string> della_catena = {
        " legame.map *", " su", "/su file *", " gioco", "/gioco dati", "/gioco/dati 3.map *",
    };
    EXPECT_EQ(visti, della_catena);
}

}  // namespace
