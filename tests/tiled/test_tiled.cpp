// SPDX-License-Identifier: GPL-3.0-or-later
// The level file as a map format of the real Tiled, headless and in a window:
// the extension installed as the README says, with a prefix and a Tiled
// configuration folder of the test's own, held against converti_livello in
// both directions.
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "pixel.h"
#include "processo.h"
#include "livello/schema.h"
#include "schema_testo.h"
#include "testi_prova.h"
#include "tmx.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

// Reads back what the level format tells Tiled's window when a save fails,
// which the command line only sums up as "Failed to export map to target
// file.": exporting to X.sondascrittura saves the map through the format as
// X.map and writes the message into X.sondascrittura ("" when it went through).
constexpr const char* SONDA = R"(
function scrivi_testo(file, testo) {
    var f = new TextFile(file, TextFile.WriteOnly);
    f.write(testo);
    f.commit();
}
tiled.registerMapFormat("sonda_scrittura", {name: "s", extension: "sondascrittura",
    write: function (mappa, file) {
        var testo = "";
        try {
            tiled.mapFormat("livello").write(mappa, file.replace(/\.sondascrittura$/, ".map"));
        } catch (e) {
            testo = e.message;  // this Tiled throws what the format returned
        }
        scrivi_testo(file, testo);
    }});
// Exporting to X.nuovoobiettivo sets the map's property "obiettivo", as the
// Map Properties panel does, and saves the map through the format as X.map.
tiled.registerMapFormat("sonda_obiettivo", {name: "o", extension: "nuovoobiettivo",
    write: function (mappa, file) {
        mappa.setProperty("obiettivo", "Porta a casa la stella \u00e8 \u2192 \ud83c\udfc6");
        tiled.mapFormat("livello").write(mappa, file.replace(/\.nuovoobiettivo$/, ".map"));
        scrivi_testo(file, "");
    }});
)";

// One installation per test program, to a prefix of its own, as a user
// runs it: cmake --install, then the one command the README gives. Named by
// its component, it keeps install_manifest.txt, which a real install's
// uninstall reads, out of the way. The prefix holds a blank and a quote,
// which the installed command must quote (CMake itself takes no double
// quote or backslash in a prefix).
const std::string& prefisso()
{
    static CartellaTemporanea* cartella = new CartellaTemporanea;
    static const std::string percorso = [] {
        const std::string p = cartella->percorso() + "/l'a b";
        const std::string registro = std::string(CARTELLA_BUILD) + "/install_manifest.txt";
        const auto record = [&] { return std::filesystem::exists(registro) ? contenuto_file(registro) : "(none)"; };
        const std::string prima = record();
        // Under the build's install lock: another test reads the record of
        // its own install of this build.
        const Esito esito = esegui({{"/usr/bin/flock", std::string(CARTELLA_BUILD) + "/.installazione.lock", CMAKE_COMANDO,
                                     "--install", CARTELLA_BUILD, "--component", "Unspecified", "--prefix", p},
                                    "", "", {}});
        EXPECT_EQ(esito.stato, 0) << esito.uscita << esito.errori;
        EXPECT_EQ(record(), prima) << "the install rewrote " << registro;
        return p;
    }();
    return percorso;
}

class Tiled : public testing::Test {
protected:
    CartellaTemporanea cartella;  // the levels and maps
    CartellaTemporanea casa;      // HOME, Tiled's configuration and runtime folders

    void SetUp() override
    {
        if (!fs::exists("/usr/bin/tiled"))
            GTEST_SKIP() << "Tiled is not installed (scripts/setup.sh installs it)";
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("HOME", casa.percorso().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", casa.file("config").c_str(), 1);
        fs::create_directory(casa.file("run"));
        fs::permissions(casa.file("run"), fs::perms(0700));
        ::setenv("XDG_RUNTIME_DIR", casa.file("run").c_str(), 1);
        ASSERT_FALSE(prefisso().empty());
    }

    std::string estensioni() const { return casa.file("config/tiled/extensions"); }

    Esito installa() const { return esegui({{prefisso() + "/bin/installa_livello_tiled"}, "", "", {}}); }

    // Installs the format and the probe beside it.
    void con_estensione()
    {
        const Esito esito = installa();
        ASSERT_EQ(esito.stato, 0) << esito.errori;
        scrivi_file(estensioni() + "/sonda.js", SONDA);
    }

    // A 64 KiB tmpfs at `punto`, for a disk that fills; only root may mount one.
    static bool monta_disco_piccolo(const std::string& punto)
    {
        fs::create_directory(punto);
        const std::string comando = "mount -t tmpfs -o size=64k tmpfs " + punto + " 2>/dev/null";
        return ::geteuid() == 0 && std::system(comando.c_str()) == 0;
    }

    Esito tiled(std::vector<std::string> argomenti) const
    {
        argomenti.insert(argomenti.begin(), "/usr/bin/tiled");
        return esegui({argomenti, "", cartella.percorso(), {}});
    }

    Esito converti(const std::string& dentro, const std::string& fuori) const
    {
        return esegui({{CONVERTI_LIVELLO, dentro, fuori}, "", cartella.percorso(), {}});
    }
};

TEST_F(Tiled, IlFormatoCeDopoLInstallazioneEUnaSolaVolta)
{
    // What else is in the extensions folder stays as it is.
    fs::create_directories(estensioni() + "/altra");
    scrivi_file(estensioni() + "/altra/altra.js", "// an extension of the user's\n");
    const Esito prima = tiled({"--export-formats"});
    ASSERT_EQ(prima.stato, 0) << prima.errori;
    EXPECT_EQ(prima.uscita.find(" livello\n"), std::string::npos) << prima.uscita;

    const Esito installato = installa();
    EXPECT_EQ(installato.stato, 0) << installato.errori;
    EXPECT_EQ(fs::read_symlink(estensioni() + "/livello"), prefisso() + "/share/livelli/tiled");
    for (const char* file : {"livello.js", "converti_livello.blocchi.png", "converti_livello.byte.png"})
        EXPECT_TRUE(fs::is_regular_file(prefisso() + "/share/livelli/tiled/" + file)) << file;
    const Esito dopo = tiled({"--export-formats"});
    EXPECT_NE(dopo.uscita.find(" livello\n"), std::string::npos) << dopo.uscita;

    // Said twice: the same link, status 0.
    const Esito ancora = installa();
    EXPECT_EQ(ancora.stato, 0) << ancora.errori;
    EXPECT_EQ(fs::read_symlink(estensioni() + "/livello"), prefisso() + "/share/livelli/tiled");
    EXPECT_EQ(contenuto_file(estensioni() + "/altra/altra.js"), "// an extension of the user's\n");
    int voci = 0;
    for ([[maybe_unused]] const auto& voce : fs::directory_iterator(estensioni()))
        ++voci;
    EXPECT_EQ(voci, 2);

    // --help and --version change nothing and are no error; any other
    // argument is one, said before the usage.
    const std::string comando = prefisso() + "/bin/installa_livello_tiled";
    const Esito aiuto = esegui({{comando, "--help"}, "", "", {}});
    EXPECT_EQ(aiuto.stato, 0) << aiuto.errori;
    EXPECT_TRUE(aiuto.uscita.starts_with("usage: installa_livello_tiled [-h | --help | --version]\n")) << aiuto.uscita;
    EXPECT_EQ(aiuto.errori, "");
    const Esito versione = esegui({{comando, "--version"}, "", "", {}});
    EXPECT_EQ(versione.stato, 0) << versione.errori;
    EXPECT_EQ(versione.uscita, std::string("installa_livello_tiled ") + LIVELLI_VERSIONE + "\n");
    EXPECT_EQ(versione.errori, "");
    const std::pair<std::vector<std::string>, std::string> sbagliati[] = {
        {{"--aiuto"}, "opzione non riconosciuta '--aiuto'"},
        {{"livello"}, "nessun argomento previsto, non 'livello'"},
        {{"--help", "--version"}, "un argomento di troppo"},
    };
    for (const auto& [parole, sbaglio] : sbagliati) {
        std::vector<std::string> argomenti = parole;
        argomenti.insert(argomenti.begin(), comando);
        const Esito sbagliato = esegui({argomenti, "", "", {}});
        EXPECT_EQ(sbagliato.stato, 1);
        EXPECT_EQ(sbagliato.errori, "installa_livello_tiled: " + sbaglio + "\n" + aiuto.uscita);
        EXPECT_EQ(sbagliato.uscita, "");
    }
    EXPECT_EQ(fs::read_symlink(estensioni() + "/livello"), prefisso() + "/share/livelli/tiled");

    // A "livello" there that is not our link is the user's: left alone.
    fs::remove(estensioni() + "/livello");
    fs::create_directory(estensioni() + "/livello");
    scrivi_file(estensioni() + "/livello/suo.js", "// theirs\n");
    const Esito altrui = installa();
    EXPECT_EQ(altrui.stato, 1);
    EXPECT_NE(altrui.errori.find("non è di questa installazione"), std::string::npos) << altrui.errori;
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(estensioni() + "/livello")));
    EXPECT_EQ(contenuto_file(estensioni() + "/livello/suo.js"), "// theirs\n");
}

// Random levels, and one where every byte value shows in every byte of a
// cell; the empty level.
std::vector<std::string> livelli()
{
    std::vector<std::string> fatti;
    Schema ogni_byte{};
    for (std::size_t i = 0; i < CELLE; ++i)
        ogni_byte.celle[i] = static_cast<std::int32_t>((i % 256) | ((i * 7 + 1) % 256) << 8 |
                                                       ((i * 13 + 2) % 256) << 16 | ((i * 31 + 3) % 256) << 24);
    fatti.push_back(immagine_come_testo(ogni_byte));
    std::mt19937 caso(17);
    for (int n = 0; n < 2; ++n) {
        Schema schema{};
        for (std::int32_t& c : schema.celle)
            c = static_cast<std::int32_t>(caso());
        fatti.push_back(immagine_come_testo(schema));
    }
    fatti.push_back(immagine_come_testo(Schema{}));
    return fatti;
}

// What a map holds once decoded: its tilesets (with their pictures' bytes),
// its layers in order, and the level its cells make.
struct Decodificata {
    std::vector<std::string> tileset;
    std::vector<std::string> strati;
    std::string livello;
};

Decodificata decodifica(const std::string& tmx)
{
    Decodificata d;
    const std::string testo = contenuto_file(tmx);
    const std::string cartella = fs::path(tmx).parent_path();
    pugi::xml_document documento;
    EXPECT_TRUE(documento.load_string(testo.c_str())) << tmx;
    const pugi::xml_node mappa = documento.child("map");
    std::string forma;
    for (const char* attributo :
         {"orientation", "width", "height", "tilewidth", "tileheight", "infinite", "backgroundcolor"})
        forma += std::string(attributo) + "=" + mappa.attribute(attributo).value() + " ";
    d.tileset.push_back(forma);
    for (const pugi::xml_node t : mappa.children("tileset")) {
        const pugi::xml_node figura = t.child("image");
        const std::string png = contenuto_file(cartella + "/" + figura.attribute("source").value());
        EXPECT_FALSE(png.empty()) << figura.attribute("source").value();
        d.tileset.push_back(std::string(t.attribute("name").value()) + " firstgid=" + t.attribute("firstgid").value() +
                            " " + t.attribute("tilewidth").value() + "x" + t.attribute("tileheight").value() +
                            " tilecount=" + t.attribute("tilecount").value() + " columns=" +
                            t.attribute("columns").value() + " " + figura.attribute("width").value() + "x" +
                            figura.attribute("height").value() + " png " + std::to_string(std::hash<std::string>{}(png)));
    }
    for (const pugi::xml_node s : mappa.children())
        if (std::string_view(s.name()) != "tileset")
            d.strati.push_back(std::string(s.name()) + " " + s.attribute("name").value() + " visible=" +
                               s.attribute("visible").as_string("1"));
    const LetturaTmx lettura = leggi_tmx(testo, cartella);
    EXPECT_TRUE(lettura.riuscita) << lettura.errore;
    d.livello = immagine_come_testo(lettura.schema);
    return d;
}

TEST_F(Tiled, InEntrambiIVersiComeConvertiLivello)
{
    con_estensione();
    std::vector<std::string> prove = livelli();
    prove.push_back(std::string("\x05\x06\x07\x08\x09", 5));  // a short file
    for (std::size_t n = 0; n < prove.size(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        scrivi_file(cartella.file("l.map"), prove[n]);
        const std::string intero = prove[n] + std::string(DIMENSIONE_IMMAGINE - prove[n].size(), '\0');
        ASSERT_EQ(converti("l.map", "c.tmx").stato, 0);

        // Level -> Tiled -> TMX: the map converti_livello makes.
        const Esito come_tmx = tiled({"--export-map", "l.map", "t.tmx"});
        ASSERT_EQ(come_tmx.stato, 0) << come_tmx.errori;
        const Decodificata da_tiled = decodifica(cartella.file("t.tmx"));
        const Decodificata da_converti = decodifica(cartella.file("c.tmx"));
        EXPECT_EQ(da_tiled.tileset, da_converti.tileset);
        EXPECT_EQ(da_tiled.strati, da_converti.strati);
        EXPECT_EQ(da_tiled.livello, intero);
        EXPECT_EQ(da_converti.livello, intero);

        // TMX -> Tiled -> level: converti_livello's level, byte for byte.
        ASSERT_EQ(converti("c.tmx", "c.map").stato, 0);
        const Esito da_tmx = tiled({"--export-map", "livello", "c.tmx", "t.map"});
        ASSERT_EQ(da_tmx.stato, 0) << da_tmx.errori;
        EXPECT_EQ(contenuto_file(cartella.file("t.map")), contenuto_file(cartella.file("c.map")));

        // Level -> Tiled -> level: the same level.
        const Esito ritorno = tiled({"--export-map", "livello", "l.map", "r.map"});
        ASSERT_EQ(ritorno.stato, 0) << ritorno.errori;
        EXPECT_EQ(contenuto_file(cartella.file("r.map")), intero);
    }
}

TEST_F(Tiled, IlSalvataggioSostituisceIlLivelloIntero)
{
    // converti_livello replaces the level: a symbolic link stays and its
    // target gets the level, with its mode; a hard link's other name keeps
    // the old level.
    con_estensione();
    const std::string livello = livelli()[1];
    scrivi_file(cartella.file("l.map"), livello);
    scrivi_file(cartella.file("vero.map"), "vecchio");
    fs::permissions(cartella.file("vero.map"), fs::perms(0640));
    fs::create_symlink("vero.map", cartella.file("collegamento.map"));
    fs::create_hard_link(cartella.file("vero.map"), cartella.file("altro_nome.map"));
    const Esito esito = tiled({"--export-map", "livello", "l.map", "collegamento.map"});
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_TRUE(fs::is_symlink(cartella.file("collegamento.map")));
    EXPECT_EQ(contenuto_file(cartella.file("vero.map")), livello);
    EXPECT_EQ(fs::status(cartella.file("vero.map")).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(contenuto_file(cartella.file("altro_nome.map")), "vecchio");
    EXPECT_EQ(cartella.voci(), 4);  // no temporary file left beside them
}

TEST_F(Tiled, InUnaCartellaNonScrivibileNonSiSalva)
{
    // The temporary file cannot be made beside the level: the save fails and
    // says so, even though the level itself may be written. As root, whom no
    // permission stops, Tiled runs as an unprivileged user with a home of its own.
    con_estensione();
    CartellaTemporanea sola_lettura, casa_altrui;
    scrivi_file(cartella.file("l.map"), livelli()[1]);
    scrivi_file(sola_lettura.file("level.map"), "vecchio");
    fs::permissions(sola_lettura.file("level.map"), fs::perms(0666));
    fs::permissions(sola_lettura.percorso(), fs::perms(0555));
    std::vector<std::string> argomenti = senza_privilegi("/usr/bin/env");
    if (::geteuid() == 0) {
        for (const std::string& cartella_da_aprire :
             {fs::path(prefisso()).parent_path().string(), prefisso(), cartella.percorso()})
            fs::permissions(cartella_da_aprire, fs::perms(0755));
        fs::create_directories(casa_altrui.file("config/tiled/extensions"));
        fs::create_directory(casa_altrui.file("run"));
        fs::create_symlink(prefisso() + "/share/livelli/tiled", casa_altrui.file("config/tiled/extensions/livello"));
        for (const auto& voce : fs::recursive_directory_iterator(casa_altrui.percorso()))
            ::lchown(voce.path().c_str(), 65534, 65534);
        ::chown(casa_altrui.percorso().c_str(), 65534, 65534);
        fs::permissions(casa_altrui.file("run"), fs::perms(0700));
        argomenti.insert(argomenti.end(), {"HOME=" + casa_altrui.percorso(),
                                           "XDG_CONFIG_HOME=" + casa_altrui.file("config"),
                                           "XDG_RUNTIME_DIR=" + casa_altrui.file("run")});
    }
    for (const std::string& parola :
         {std::string("/usr/bin/tiled"), std::string("--export-map"), std::string("livello"), cartella.file("l.map"),
          sola_lettura.file("level.map")})
        argomenti.push_back(parola);
    const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
    EXPECT_EQ(esito.stato, 1) << esito.errori;
    EXPECT_NE(esito.errori.find("Failed to export map to target file."), std::string::npos) << esito.errori;
    EXPECT_EQ(contenuto_file(sola_lettura.file("level.map")), "vecchio");
    fs::permissions(sola_lettura.percorso(), fs::perms(0755));
}

TEST_F(Tiled, SuUnDiscoPienoIlSalvataggioFallitoSiDice)
{
    // The save must say it failed, so that Tiled keeps the map unsaved.
    con_estensione();
    const std::string punto = cartella.file("piccolo");
    if (!monta_disco_piccolo(punto))
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string livello = livelli()[1];
    scrivi_file(cartella.file("l.map"), livello);
    scrivi_file(punto + "/level.map", livelli()[2]);
    scrivi_file(punto + "/zavorra", std::string(64 * 1024, 'z'));
    const Esito esito = tiled({"--export-map", "livello", "l.map", "piccolo/level.map"});
    fs::remove(punto + "/zavorra");
    // With room again, the same save goes through.
    const Esito di_nuovo = tiled({"--export-map", "livello", "l.map", "piccolo/level.map"});
    const std::string dopo = contenuto_file(punto + "/level.map");
    std::system(("umount " + punto).c_str());
    EXPECT_EQ(esito.stato, 1) << esito.errori;
    EXPECT_NE(esito.errori.find("Failed to export map to target file."), std::string::npos) << esito.errori;
    EXPECT_EQ(di_nuovo.stato, 0) << di_nuovo.errori;
    EXPECT_TRUE(dopo == livello);
}

TEST_F(Tiled, SuUnDiscoQuasiPienoIlVecchioLivelloResta)
{
    // Room for one page, not for the new level's two: the old level stays
    // byte for byte, with its inode, no temporary file is left, and Tiled
    // says why the save failed.
    con_estensione();
    const std::string punto = cartella.file("piccolo");
    if (!monta_disco_piccolo(punto))
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string vecchio = livelli()[2] + "il vecchio obiettivo";
    scrivi_file(cartella.file("l.map"), livelli()[1]);
    scrivi_file(punto + "/level.map", vecchio);
    struct stat prima {};
    ::stat((punto + "/level.map").c_str(), &prima);
    struct statvfs libero {};
    ::statvfs(punto.c_str(), &libero);
    scrivi_file(punto + "/zavorra", std::string((libero.f_bavail - 1) * libero.f_bsize, 'z'));
    ::statvfs(punto.c_str(), &libero);
    const auto byte_liberi = libero.f_bavail * libero.f_bsize;
    const Esito esito = tiled({"--export-map", "livello", "l.map", "piccolo/level.map"});
    const Esito sonda = tiled({"--export-map", "sonda_scrittura", "l.map", "piccolo/level.sondascrittura"});
    const std::string messaggio = contenuto_file(punto + "/level.sondascrittura");
    struct stat dopo {};
    ::stat((punto + "/level.map").c_str(), &dopo);
    const std::string rimasto = contenuto_file(punto + "/level.map");
    int voci = 0;
    for ([[maybe_unused]] const auto& voce : fs::directory_iterator(punto))
        ++voci;
    std::system(("umount " + punto).c_str());
    EXPECT_EQ(byte_liberi, 4096u);
    EXPECT_EQ(esito.stato, 1) << esito.errori;
    EXPECT_NE(esito.errori.find("Failed to export map to target file."), std::string::npos) << esito.errori;
    EXPECT_EQ(sonda.stato, 0) << sonda.errori;
    EXPECT_EQ(messaggio, std::string("piccolo/level.map: impossibile scrivere piccolo/level.map: ") + std::strerror(ENOSPC));
    EXPECT_TRUE(rimasto == vecchio) << rimasto.size() << " bytes";
    EXPECT_EQ(dopo.st_ino, prima.st_ino);
    EXPECT_EQ(voci, 3);  // the level, the ballast, the probe's message
}

TEST_F(Tiled, LObiettivoNelleProprietaDellaMappa)
{
    // A level with its objective opens with the objective as the map's
    // property, is saved back byte for byte, and takes a new objective set
    // as the Map Properties panel sets it.
    con_estensione();
    const std::string griglia = livelli()[1];
    const std::string obiettivo = "Raccogli le tre chiavi & fuggi: \"presto\"\tè dura";
    scrivi_file(cartella.file("l.map"), griglia + obiettivo);
    const Esito ritorno = tiled({"--export-map", "livello", "l.map", "r.map"});
    ASSERT_EQ(ritorno.stato, 0) << ritorno.errori;
    EXPECT_TRUE(contenuto_file(cartella.file("r.map")) == griglia + obiettivo);

    const Esito come_tmx = tiled({"--export-map", "l.map", "t.tmx"});
    ASSERT_EQ(come_tmx.stato, 0) << come_tmx.errori;
    pugi::xml_document documento;
    ASSERT_TRUE(documento.load_string(contenuto_file(cartella.file("t.tmx")).c_str()));
    const pugi::xml_node proprieta =
        documento.child("map").child("properties").find_child_by_attribute("property", "name", "obiettivo");
    EXPECT_EQ(std::string(proprieta.attribute("value").value()), obiettivo);
    EXPECT_STREQ(proprieta.attribute("type").as_string("string"), "string");

    const Esito nuovo = tiled({"--export-map", "sonda_obiettivo", "l.map", "n.nuovoobiettivo"});
    ASSERT_EQ(nuovo.stato, 0) << nuovo.errori;
    EXPECT_TRUE(contenuto_file(cartella.file("n.map")) == griglia + "Porta a casa la stella \xC3\xA8 \xE2\x86\x92 \xF0\x9F\x8F\x86");

    // A level of another name is saved in its place, through no file of Tiled's.
    scrivi_file(cartella.file("gioco.dat"), "vecchio");
    const Esito altro_nome = tiled({"--export-map", "livello", "l.map", "gioco.dat"});
    ASSERT_EQ(altro_nome.stato, 0) << altro_nome.errori;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cartella.file("gioco.dat"))));
    EXPECT_TRUE(contenuto_file(cartella.file("gioco.dat")) == griglia + obiettivo);
}

struct Impronta {
    std::string byte;
    ino_t inode;
};

Impronta impronta(const std::string& file)
{
    struct stat st {};
    ::stat(file.c_str(), &st);
    return {contenuto_file(file), st.st_ino};
}

// A tile layer of 50 x 37 in CSV, empty but for one tile at (riga, colonna).
std::string strato(const std::string& nome, int id, std::uint32_t gid, int riga, int colonna, bool visibile = true)
{
    std::string dati;
    for (int r = 0; r < RIGHE; ++r)
        for (int c = 0; c < COLONNE; ++c)
            dati += std::to_string(r == riga && c == colonna ? gid : 0) + (r == RIGHE - 1 && c == COLONNE - 1 ? "\n" : ",");
    return " <layer id=\"" + std::to_string(id) + "\" name=\"" + nome + "\" width=\"50\" height=\"37\"" +
           (visibile ? "" : " visible=\"0\"") + ">\n  <data encoding=\"csv\">\n" + dati + "</data>\n </layer>\n";
}

// The map with layer a replaced by `nuovo`.
std::string con_strato_a(const std::string& tmx, const std::string& nuovo)
{
    const std::size_t inizio = tmx.find(" <layer id=\"1\" name=\"a\"");
    const std::size_t fine = tmx.find("</layer>\n", inizio) + std::strlen("</layer>\n");
    return tmx.substr(0, inizio) + nuovo + tmx.substr(fine);
}

// The map one row shorter: every layer loses its last row of CSV.
std::string alta_36(std::string tmx)
{
    for (std::size_t fine = tmx.find("\n</data>"); fine != std::string::npos; fine = tmx.find("\n</data>", fine + 1)) {
        const std::size_t inizio = tmx.rfind(",\n", fine - 1);
        tmx.erase(inizio, fine - inizio);
        fine = inizio;
    }
    std::size_t dove = 0;
    while ((dove = tmx.find("height=\"37\"", dove)) != std::string::npos)
        tmx.replace(dove, std::strlen("height=\"37\""), "height=\"36\"");
    return tmx;
}

TEST_F(Tiled, QuelloCheUnLivelloNonTieneNonSiSalva)
{
    con_estensione();
    Schema schema{};
    cella(schema, 3, 4) = 0x01020305;
    scrivi_file(cartella.file("l.map"), immagine_come_testo(schema));
    ASSERT_EQ(converti("l.map", "c.tmx").stato, 0);
    const std::string buona = contenuto_file(cartella.file("c.tmx"));
    const std::string altro_tileset =
        " <tileset firstgid=\"513\" name=\"altro\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"256\" columns=\"16\">\n"
        "  <image source=\"converti_livello.byte.png\" width=\"256\" height=\"256\"/>\n </tileset>\n <layer";
    const struct {
        const char* caso;
        std::string mappa;
        std::string messaggio;
    } casi[] = {
        {"another size", alta_36(buona), "<map>: 50 x 36 tessere invece di 50 x 37"},
        {"a missing layer", con(buona, "name=\"c_basso\"", "name=\"c\""), "manca lo strato \"c_basso\""},
        {"a repeated layer", con(buona, "name=\"c_alto\"", "name=\"b\""), "strato \"b\" ripetuto"},
        {"a tile of another tileset", con_strato_a(con(buona, " <layer", altro_tileset), strato("a", 1, 514, 3, 4)),
         "strato a, riga 3 colonna 4: tessera del tileset sconosciuto \"altro\""},
        {"another tileset, unused", con(buona, " <layer", altro_tileset),
         "il livello non ha posto per\nil tileset \"altro\"\n"},
        {"an infinite map", con(buona, "infinite=\"0\"", "infinite=\"1\""), "la mappa è infinita"},
        {"a decor layer", con(buona, "</map>", strato("decor", 9, 3, 1, 2) + "</map>"),
         "il livello non ha posto per\nlo strato \"decor\"\n"},
        {"an object layer", con(buona, "</map>", " <objectgroup id=\"9\" name=\"nemici\">\n  <object id=\"1\" x=\"8\" y=\"8\"/>\n"
                                                 " </objectgroup>\n</map>"),
         "il livello non ha posto per\nlo strato di oggetti \"nemici\" (1 oggetto)\n"},
        {"a tile on a hidden extra layer", con(buona, "</map>", strato("nascosto", 9, 7, 20, 30, false) + "</map>"),
         "lo strato \"nascosto\""},
        {"a property of the map", con(buona, " <tileset", " <properties>\n  <property name=\"autore\" value=\"Ada\"/>\n"
                                                         " </properties>\n <tileset"),
         "il livello non ha posto per\nla proprietà \"autore\" della mappa\n"},
        {"a property of a layer", con(buona, "name=\"a\" width=\"50\" height=\"37\">\n",
                                      "name=\"a\" width=\"50\" height=\"37\">\n  <properties><property name=\"n\" "
                                      "value=\"1\"/></properties>\n"),
         "il livello non ha posto per\nla proprietà \"n\" dello strato \"a\"\n"},
        {"a property of a tile", con(buona, "width=\"256\" height=\"256\"/>\n",
                                     "width=\"256\" height=\"256\"/>\n  <tile id=\"3\"><properties><property "
                                     "name=\"solida\" type=\"bool\" value=\"true\"/></properties></tile>\n"),
         "il livello non ha posto per\nla proprietà \"solida\" della tessera 3 del tileset \"blocchi\"\n"},
        {"an objective of two lines", con(buona, " <tileset", " <properties>\n  <property name=\"obiettivo\">una\ndue"
                                                              "</property>\n </properties>\n <tileset"),
         "proprietà \"obiettivo\": non è un obiettivo di livello (un a capo al byte 3)"},
    };
    scrivi_file(cartella.file("livello.map"), livelli()[0]);
    const Impronta prima = impronta(cartella.file("livello.map"));
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        scrivi_file(cartella.file("m.tmx"), caso.mappa);
        const Esito esito = tiled({"--export-map", "livello", "m.tmx", "livello.map"});
        EXPECT_EQ(esito.stato, 1);
        EXPECT_NE(esito.errori.find("Failed to export map to target file."), std::string::npos) << esito.errori;
        // The message the window shows, naming what is wrong.
        const Esito sonda = tiled({"--export-map", "sonda_scrittura", "m.tmx", "livello.sondascrittura"});
        EXPECT_EQ(sonda.stato, 0) << sonda.errori;
        const std::string messaggio = contenuto_file(cartella.file("livello.sondascrittura"));
        EXPECT_TRUE(messaggio.starts_with("livello.map: ")) << messaggio;
        EXPECT_NE(messaggio.find(caso.messaggio), std::string::npos) << messaggio;
        const Impronta dopo = impronta(cartella.file("livello.map"));
        EXPECT_EQ(dopo.byte, prima.byte);
        EXPECT_EQ(dopo.inode, prima.inode);
    }
    // A tile outside the tilesets' values names its layer and cell.
    scrivi_file(cartella.file("m.tmx"), con(buona, "<data encoding=\"csv\">\n0,", "<data encoding=\"csv\">\n600,"));
    ASSERT_EQ(tiled({"--export-map", "sonda_scrittura", "m.tmx", "livello.sondascrittura"}).stato, 0);
    EXPECT_NE(contenuto_file(cartella.file("livello.sondascrittura")).find("strato a, riga 0 colonna 0: tessera 600"),
              std::string::npos);
    // And the probe itself sees a save that goes through.
    ASSERT_EQ(tiled({"--export-map", "sonda_scrittura", "c.tmx", "livello.sondascrittura"}).stato, 0);
    EXPECT_EQ(contenuto_file(cartella.file("livello.sondascrittura")), "");
    EXPECT_EQ(contenuto_file(cartella.file("livello.map")), immagine_come_testo(schema));
}

TEST_F(Tiled, UnFileCheNonELivelloNonSiApre)
{
    // What the format says when it cannot open a file, Tiled's command line
    // prints on standard error.
    con_estensione();
    scrivi_file(cartella.file("lungo.map"), std::string(DIMENSIONE_IMMAGINE + 1001, '\x01'));
    scrivi_file(cartella.file("nul.map"), std::string(DIMENSIONE_IMMAGINE, '\x01') + std::string("a\0b", 3));
    fs::create_directory(cartella.file("cartella.map"));
    const struct {
        const char* nome;
        std::string messaggio;
    } casi[] = {
        {"lungo.map", "lungo.map: 8401 byte, più degli 8400 di un livello col suo obiettivo"},
        {"nul.map", "nul.map: non sembra un livello: dopo la griglia un byte NUL al byte 7401"},
        {"cartella.map", "impossibile leggere "},
        {"manca.map", "impossibile leggere manca.map"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const Esito esito = tiled({"--export-map", caso.nome, "x.tmx"});
        EXPECT_EQ(esito.stato, 1);
        EXPECT_NE(esito.errori.find("Failed to load source map."), std::string::npos) << esito.errori;
        EXPECT_NE(esito.errori.find(caso.messaggio), std::string::npos) << esito.errori;
        EXPECT_FALSE(fs::exists(cartella.file("x.tmx")));
    }
}

// Where a block's colour shows: the top left corner of the box around
// every pixel of that colour (the label inside the tile does not move it).
struct Punto {
    int x = -1, y = -1;
};

template <typename Colore>
Punto dove_colore(int larghezza, int altezza, Colore colore_di, SDL_Color cercato)
{
    Punto angolo;
    for (int y = 0; y < altezza; ++y)
        for (int x = 0; x < larghezza; ++x) {
            const SDL_Color c = colore_di(x, y);
            if (c.r == cercato.r && c.g == cercato.g && c.b == cercato.b) {
                angolo.x = angolo.x < 0 ? x : std::min(angolo.x, x);
                angolo.y = angolo.y < 0 ? y : std::min(angolo.y, y);
            }
        }
    return angolo;
}

TEST_F(Tiled, NellaFinestraSiApreSiDipingeESiSalva)
{
    con_estensione();
    // Four blocks of different colours, near the map's top left corner.
    Schema schema{};
    const struct {
        int riga, colonna, valore;
        SDL_Color colore;
    } blocchi[] = {{2, 3, 1, {200, 76, 12, 0}}, {2, 10, 2, {60, 188, 252, 0}}, {8, 3, 3, {0, 168, 0, 0}},
                   {5, 7, 9, {0, 120, 248, 0}}};
    for (const auto& b : blocchi)
        cella(schema, b.riga, b.colonna) = b.valore;
    scrivi_file(cartella.file("level.map"), immagine_come_testo(schema));

    // The preview's picture: where it draws each block.
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "level.map", "--bmp", "anteprima.bmp"}, "", cartella.percorso(), {}}).stato, 0);
    SDL_Surface* anteprima = SDL_LoadBMP(cartella.file("anteprima.bmp").c_str());
    ASSERT_NE(anteprima, nullptr);
    std::vector<Punto> nell_anteprima;
    for (const auto& b : blocchi)
        nell_anteprima.push_back(dove_colore(anteprima->w, anteprima->h,
                                             [&](int x, int y) { return pixel(anteprima, x, y); }, b.colore));
    SDL_FreeSurface(anteprima);

    // Tiled's window asks the project's site for news and updates: not from a test.
    fs::create_directories(casa.file("config/mapeditor.org"));
    scrivi_file(casa.file("config/mapeditor.org/tiled.conf"), "[Install]\nCheckForUpdates=false\nDisplayNews=false\n");
    Xvfb xvfb;
    ASSERT_FALSE(xvfb.display().empty());
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    const pid_t finestra = ::fork();
    if (finestra == 0) {
        ::chdir(cartella.percorso().c_str());
        // --new-instance: a Tiled of the same user already running (another
        // test's, a designer's) would otherwise be handed the file and open it.
        ::execl("/usr/bin/tiled", "tiled", "--new-instance", "level.map", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::unique_ptr<void, void (*)(void*)> fine(reinterpret_cast<void*>(static_cast<std::intptr_t>(finestra)),
                                                       [](void* p) {
                                                           const auto pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(p));
                                                           ::kill(pid, SIGKILL);
                                                           ::waitpid(pid, nullptr, 0);
                                                       });
    // The title names the level, and the canvas has drawn its blocks.
    const auto scadenza = std::chrono::steady_clock::now() + LIMITE_FINESTRA;
    std::string titolo;
    std::vector<Punto> in_tiled;
    while (std::chrono::steady_clock::now() < scadenza) {
        const std::string trovate = xdotool({"search", "--onlyvisible", "--name", "level\\.map"});
        if (!trovate.empty()) {
            titolo = xdotool({"getwindowname", trovate.substr(0, trovate.find('\n'))});
            const Esito schermo = esegui({{"/usr/bin/import", "-window", "root", "-depth", "8", "rgb:-"}, "", "", {}});
            if (schermo.uscita.size() == 800 * 600 * 3) {
                in_tiled.clear();
                const auto colore_di = [&](int x, int y) {
                    const auto* p = reinterpret_cast<const unsigned char*>(&schermo.uscita[static_cast<std::size_t>((y * 800 + x) * 3)]);
                    return SDL_Color{p[0], p[1], p[2], 0};
                };
                for (const auto& b : blocchi)
                    in_tiled.push_back(dove_colore(800, 600, colore_di, b.colore));
                if (std::all_of(in_tiled.begin(), in_tiled.end(), [](Punto p) { return p.x >= 0; }))
                    break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_NE(titolo.find("level.map"), std::string::npos)
        << "time-out: no Tiled window titled level.map within " << LIMITE_FINESTRA.count() << " s";
    ASSERT_TRUE(std::all_of(in_tiled.begin(), in_tiled.end(), [](Punto p) { return p.x >= 0; }))
        << "time-out: the blocks did not show within " << LIMITE_FINESTRA.count() << " s";
    // Tiled may zoom: each block lies where the preview draws it, at one
    // scale from one origin, to a pixel's rounding.
    const double scala = static_cast<double>(in_tiled[1].x - in_tiled[0].x) / (nell_anteprima[1].x - nell_anteprima[0].x);
    EXPECT_GT(scala, 0.2);
    for (std::size_t i = 0; i < in_tiled.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(blocchi[i].valore));
        EXPECT_NEAR(in_tiled[i].x - in_tiled[0].x, scala * (nell_anteprima[i].x - nell_anteprima[0].x), 1.5);
        EXPECT_NEAR(in_tiled[i].y - in_tiled[0].y, scala * (nell_anteprima[i].y - nell_anteprima[0].y), 1.5);
    }

    // Paint as a designer does: the eraser (E) on the first block, Ctrl-S.
    // With no window manager Qt takes keys only once the window has the focus.
    const std::string trovata = xdotool({"search", "--onlyvisible", "--name", "level\\.map"});
    xdotool({"windowfocus", "--sync", trovata.substr(0, trovata.find('\n'))});
    const int x = in_tiled[0].x + static_cast<int>(8 * scala), y = in_tiled[0].y + static_cast<int>(8 * scala);
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    xdotool({"key", "e"});
    xdotool({"click", "1"});
    xdotool({"key", "ctrl+s"});
    Schema dipinto = schema;
    cella(dipinto, blocchi[0].riga, blocchi[0].colonna) = 0;
    const auto salvato = std::chrono::steady_clock::now() + LIMITE_FINESTRA;
    while (contenuto_file(cartella.file("level.map")) != immagine_come_testo(dipinto) &&
           std::chrono::steady_clock::now() < salvato)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(contenuto_file(cartella.file("level.map")) == immagine_come_testo(dipinto))
        << "time-out: Ctrl-S did not save the erased block within " << LIMITE_FINESTRA.count() << " s";
}

}  // namespace
