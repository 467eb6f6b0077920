// SPDX-License-Identifier: GPL-3.0-or-later
// The editor at a terminal beside another program that saves the same
// level: read again when nothing is unsaved, said when something is, and
// never saved over unasked; its own saves and a mere touch are nothing; a
// file caught half-written is never taken; a save over it asked again when
// the file changed while the question waited.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "messaggi_editor.h"
#include "processo.h"
#include "schema_testo.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

std::size_t quante_volte(const std::string& testo, const std::string& cosa)
{
    std::size_t quante = 0;
    for (std::size_t p = testo.find(cosa); p != std::string::npos; p = testo.find(cosa, p + 1))
        ++quante;
    return quante;
}

// Whether `fatto` comes true within the limit, looked at again and again.
bool entro(std::chrono::milliseconds limite, const std::function<bool()>& fatto)
{
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    while (!fatto()) {
        if (std::chrono::steady_clock::now() > scadenza)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Standard error is a pipe of its own: what is said there while the prompt
// waits shows only by looking again and again.
bool detto_entro(Terminale& t, const std::string& testo, std::chrono::milliseconds limite)
{
    return entro(limite, [&] { return t.errori().find(testo) != std::string::npos; });
}

class InPasso : public testing::Test {
protected:
    CartellaTemporanea cartella;
    const std::string file = cartella.file("mio.map");

    CartellaTemporanea casa;  // the editor's HOME, where a hang-up copy could go
    const char* casa_prima = std::getenv("HOME");
    const std::string casa_di_prima = casa_prima != nullptr ? casa_prima : "";

    void SetUp() override
    {
        ::setenv("HOME", casa.percorso().c_str(), 1);
        scrivi_file(file, immagine_di_riga(3, 5));
    }
    void TearDown() override
    {
        if (casa_prima != nullptr)
            ::setenv("HOME", casa_di_prima.c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    // Another program's save: a new file renamed over the old, as Tiled's.
    void salva_altrove(const std::string& contenuto)
    {
        scrivi_file(file + ".nuovo", contenuto);
        ASSERT_EQ(std::rename((file + ".nuovo").c_str(), file.c_str()), 0);
    }

    const std::string altrui = immagine_di_riga(7, 9);  // the level another program saves in the races below

    // Runs the editor with --sovrascrivi on `script` under strace, which
    // holds each `chiamata` on mio.map back three seconds (its trace to
    // `traccia`), and saves altrui as another program does as soon as
    // `pronto` says the held call has begun, so the moment is hit every
    // time. The test fails when that moment never comes.
    Esito salvataggio_altrui_durante(const std::string& chiamata, const std::string& traccia, const std::string& script,
                                     const std::function<bool()>& pronto)
    {
        std::atomic<bool> fatto{false};
        std::thread altro([&] {
            const auto scadenza = std::chrono::steady_clock::now() + 60s;
            while (std::chrono::steady_clock::now() < scadenza) {
                if (pronto()) {
                    salva_altrove(altrui);
                    fatto = true;
                    return;
                }
                std::this_thread::sleep_for(5ms);
            }
        });
        Avvio avvio{{"/usr/bin/strace", "-qq", "-o", traccia, "-P", file, "-e", "trace=" + chiamata, "-e",
                     "inject=" + chiamata + ":delay_exit=3000000", EDITOR_LIVELLI, "--sovrascrivi", "mio.map"},
                    script,
                    cartella.percorso(),
                    {}};
        avvio.limite = 120s;
        const Esito esito = esegui(avvio);
        altro.join();
        EXPECT_TRUE(fatto) << "time-out: the editor's " << chiamata << " on mio.map did not come within 60 s\n"
                           << esito.errori;
        return esito;
    }
};

TEST_F(InPasso, SenzaModificheSiRicaricaEUndoLoToglie)
{
    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("line 2\r");
    ASSERT_TRUE(t.attendi("input@2> "));
    salva_altrove(immagine_di_riga(3, 9));
    // Noticed about a second after the save (two looks half a second apart,
    // the file still between them); given slack on a busy machine.
    const auto inizio = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.attendi("input@2> ", 5000ms)) << "the reload within 5 s:\n" << t.schermo() << t.errori();
    EXPECT_NE(t.errori().find("mio.map cambiato sul disco: ricaricato\n"), std::string::npos) << t.errori();
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, 4000ms) << "the reload came more than 4 s after the save";
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    t.digita("undo\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    EXPECT_NE(t.errori().find("ricaricato\n" + riga_di("9,0,0|") + riga_di("5,0,0|")), std::string::npos)
        << t.errori();
    t.digita("quit\r");
    ASSERT_TRUE(t.attendi("uscire lo stesso? "));
    t.digita("y\r");
    EXPECT_EQ(t.fine(), 255);
    EXPECT_EQ(contenuto_file(file), immagine_di_riga(3, 9));
}

TEST_F(InPasso, UndoDelRicaricatoRendeAncheLObiettivo)
{
    // The level the editor opens has an objective; the other program's has
    // another. After the reload, undo gives back the grid and the objective
    // the editor read, and save then writes exactly the level it read.
    scrivi_file(file, immagine_di_riga(3, 5) + "Primo obiettivo");
    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    salva_altrove(immagine_di_riga(3, 9) + "Secondo obiettivo");
    ASSERT_TRUE(t.attendi("input@1> ", 5000ms)) << "the reload within 5 s:\n" << t.schermo() << t.errori();
    ASSERT_NE(t.errori().find("mio.map cambiato sul disco: ricaricato\n"), std::string::npos) << t.errori();
    t.digita("story\r");
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("undo\r");
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("story\r");
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    EXPECT_NE(t.errori().find("ricaricato\nSecondo obiettivo\nPrimo obiettivo\n" + riga_di("5,0,0|")),
              std::string::npos)
        << t.errori();
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << t.errori();
    t.digita("y\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    t.digita("quit\r");
    EXPECT_EQ(t.fine(), 255);
    EXPECT_EQ(contenuto_file(file), immagine_di_riga(3, 5) + "Primo obiettivo");
}

TEST_F(InPasso, ConModificheSoloLoDiceESalvandoChiedeAncheConSovrascrivi)
{
    Terminale t({EDITOR_LIVELLI, "--sovrascrivi", "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("fill 4 1,2,3\r");
    ASSERT_TRUE(t.attendi("input@4> "));
    salva_altrove(immagine_di_riga(3, 9));
    ASSERT_TRUE(t.attendi("input@4> ", 5000ms)) << t.schermo() << t.errori();
    const std::string avviso = "attenzione: mio.map cambiato sul disco\n";
    EXPECT_NE(t.errori().find(avviso), std::string::npos) << t.errori();
    // Said once for each new content, and nothing read.
    std::this_thread::sleep_for(1500ms);
    t.digita("show 3\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    EXPECT_NE(t.errori().find(avviso + riga_di("5,0,0|")), std::string::npos) << t.errori();
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << t.errori();
    EXPECT_NE(t.errori().find(riga_di("5,0,0|") + avviso + "file gi\xC3\xA0 esistente\n"), std::string::npos)
        << t.errori();
    t.digita("n\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    EXPECT_EQ(contenuto_file(file), immagine_di_riga(3, 9));
    // Asked again and answered y, the grid goes over it.
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? "));
    t.digita("y\r");
    ASSERT_TRUE(t.attendi("input@3> "));
    EXPECT_NE(contenuto_file(file), immagine_di_riga(3, 9));
    t.digita("quit\r");
    EXPECT_EQ(t.fine(), 255);
}

TEST_F(InPasso, LeProprieSalvateEUnToccoNonSonoDiAltri)
{
    Terminale t({EDITOR_LIVELLI, "--sovrascrivi", "mio.map"}, cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> "));
    t.digita("fill 4 1,2,3\r");
    ASSERT_TRUE(t.attendi("input@4> "));
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("input@4> "));
    // The same bytes written anew, and only the time changed.
    scrivi_file(file, contenuto_file(file));
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);
    std::this_thread::sleep_for(1500ms);
    t.digita("fill 5 1,1,1\r");
    ASSERT_TRUE(t.attendi("input@5> "));
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("input@5> "));
    t.digita("quit\r");
    EXPECT_EQ(t.fine(), 255);
    EXPECT_EQ(t.errori().find("cambiato sul disco"), std::string::npos) << t.errori();
    EXPECT_EQ(t.schermo().find("vuoi sovrascriverlo?"), std::string::npos);
}

// Another program renames its level in while the editor's save is still
// flushing the bytes it wrote (strace holds that flush back three seconds,
// so the moment is hit every time): the file at the name is not the one
// the editor wrote, and the next save says so and asks, even with
// --sovrascrivi, so the other program's level is not lost.
TEST_F(InPasso, UnSalvataggioAltruiDuranteIlProprioNonAcceca)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    const std::string iniziale = contenuto_file(file);
    // The editor's bytes are in once the file is no longer what it was.
    const Esito esito = salvataggio_altrui_durante("fsync", "/dev/null", "fill 2 1,2,3\nsave\nsave\nn\n", [&] {
        const std::string ora = contenuto_file(file);
        return ora.size() == iniziale.size() && ora != iniziale;
    });
    EXPECT_NE(esito.errori.find("attenzione: mio.map cambiato sul disco\nfile gi\xC3\xA0 esistente\n"),
              std::string::npos)
        << esito.errori;
    EXPECT_NE(esito.uscita.find("vuoi sovrascriverlo?"), std::string::npos) << esito.uscita;
    EXPECT_TRUE(contenuto_file(file) == altrui) << "mio.map no longer holds the other program's level";
}

// The same race at a load: another program renames its level in after the
// editor read the old one and before the load is over (strace holds the
// close of the file read back three seconds). The file at the name is not
// the one read, and the next save says so and asks, even with --sovrascrivi.
TEST_F(InPasso, UnSalvataggioAltruiDuranteUnCaricamentoNonAcceca)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    const std::string traccia = cartella.file("traccia");
    // strace writes "close(FD" as the held close begins; the first is the
    // start's own look at the level, the second the load's.
    const Esito esito = salvataggio_altrui_durante("close", traccia, "load\nsave\nn\n", [&] {
        const std::string righe = contenuto_file(traccia);
        const auto prima = righe.find("close(");
        return prima != std::string::npos && righe.find("close(", prima + 1) != std::string::npos;
    });
    EXPECT_NE(esito.errori.find("attenzione: mio.map cambiato sul disco\nfile gi\xC3\xA0 esistente\n"),
              std::string::npos)
        << esito.errori;
    EXPECT_TRUE(contenuto_file(file) == altrui) << "mio.map no longer holds the other program's level";
}

// Another program saves again just after the guardian read its first save
// once more to reload it (strace holds each close of mio.map back a second,
// so the moment is hit every time): the reload takes the file it read for
// its own, not the one at the name by then, so the second save is seen and
// reloaded too, and a save with --sovrascrivi does not go over it.
TEST_F(InPasso, UnSalvataggioAltruiDuranteUnaRicaricaNonAcceca)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    const std::string traccia = cartella.file("traccia");
    Terminale t({"/usr/bin/strace", "-qq", "-o", traccia, "-P", file, "-e", "trace=close", "-e",
                 "inject=close:delay_exit=1000000", EDITOR_LIVELLI, "--sovrascrivi", "mio.map"},
                cartella.percorso());
    ASSERT_TRUE(t.attendi("input@1> ", 20s)) << t.schermo() << t.errori();
    salva_altrove(immagine_di_riga(4, 6));
    // The closes: the start's own read, the guardian's look at the first
    // save, then its reading that save again just before the reload.
    ASSERT_TRUE(entro(30s, [&] { return quante_volte(contenuto_file(traccia), "close(") >= 3; }))
        << "time-out: the guardian did not read the first save again within 30 s\n"
        << contenuto_file(traccia) << t.errori();
    salva_altrove(altrui);
    const std::string ricaricato = "mio.map cambiato sul disco: ricaricato\n";
    EXPECT_TRUE(entro(30s, [&] { return quante_volte(t.errori(), ricaricato) >= 2; }))
        << "time-out: the second save was not reloaded within 30 s\n"
        << t.errori();
    t.digita("save\r");
    ASSERT_TRUE(t.attendi("input@1> ", 20s)) << t.schermo() << t.errori();
    t.digita("quit\r");
    EXPECT_NE(t.fine(20s), -1) << "time-out: the editor did not end";
    EXPECT_TRUE(contenuto_file(file) == altrui) << "mio.map no longer holds the other program's level";
}

// Writers that are not atomic leave the file empty, short or half old for
// a while; the editor, with nothing unsaved, takes only the whole level
// once it is still, as one step, and has no unsaved work after it.
TEST_F(InPasso, UnFileAMetaNonSiRicarica)
{
    Schema nuovo{};
    for (int r = 0; r < RIGHE; ++r)
        for (int c = 0; c < COLONNE; ++c)
            cella(nuovo, r, c) = r == 3 ? 7 : 9;
    scrivi_file(cartella.file("nuovo.map"), immagine_come_testo(nuovo));
    const struct {
        const char* nome;
        std::vector<std::string> scrittore;
    } casi[] = {
        // cp truncates, then copies; strace holds the copy back 1.5 s, so
        // the empty file is there for three looks or more.
        {"cp, the copy held back",
         {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-P", "mio.map", "-e", "trace=copy_file_range,write",
          "-e", "inject=copy_file_range,write:delay_enter=1500000:when=1", "/bin/cp", "nuovo.map", "mio.map"}},
        {"a script writing half, pausing, writing the rest",
         {"/bin/sh", "-c", "head -c 3700 nuovo.map > mio.map; sleep 1.5; tail -c +3701 nuovo.map >> mio.map"}},
        // In place, never short: the level half old, half new, changing
        // faster than the editor looks.
        {"dd in place, a piece every tenth of a second",
         {"/bin/sh", "-c",
          "for i in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19; do dd if=nuovo.map of=mio.map bs=370 "
          "skip=$i seek=$i count=1 conv=notrunc status=none; sleep 0.1; done"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        scrivi_file(file, immagine_di_riga(3, 5));
        Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
        ASSERT_TRUE(t.attendi("input@1> "));
        const Esito scritto = esegui({caso.scrittore, "", cartella.percorso(), {}, {}, std::chrono::seconds(60)});
        ASSERT_EQ(scritto.stato, 0) << scritto.errori;
        ASSERT_EQ(contenuto_file(file), immagine_come_testo(nuovo));
        ASSERT_TRUE(detto_entro(t, "ricaricato\n", 10000ms))
            << "the reload of the whole level did not come within 10 s:\n" << t.errori();
        t.digita("show 30\r");
        ASSERT_TRUE(t.attendi("input@30> "));
        // One step back is the level as it was, one forward the new one.
        t.digita("undo\r");
        ASSERT_TRUE(t.attendi("input@30> "));
        t.digita("show 3\r");
        ASSERT_TRUE(t.attendi("input@3> "));
        t.digita("show 30\r");
        ASSERT_TRUE(t.attendi("input@30> "));
        t.digita("redo\r");
        ASSERT_TRUE(t.attendi("input@30> "));
        // Nothing unsaved: quit asks nothing.
        t.digita("quit\r");
        EXPECT_EQ(t.fine(), 255) << "the editor did not end at quit within 15 s:\n" << t.schermo();
        EXPECT_EQ(t.schermo().find("uscire lo stesso?"), std::string::npos);
        const std::string& detto = t.errori();
        EXPECT_EQ(quante_volte(detto, "mio.map cambiato sul disco: ricaricato\n"), 1u) << detto;
        EXPECT_EQ(detto.find("attenzione"), std::string::npos) << detto;
        EXPECT_NE(detto.find("ricaricato\n" + riga_di("9,0,0|") + riga_di("5,0,0|") + riga_di("0,0,0|")),
                  std::string::npos)
            << detto;
        EXPECT_EQ(contenuto_file(file), immagine_come_testo(nuovo));
    }
}

// While "vuoi sovrascriverlo?" waits, another program saves: y then is
// not taken for that level, which is said, and the question comes again.
TEST_F(InPasso, SeIlFileCambiaMentreLaDomandaAttendeSiChiedeAncora)
{
    const std::string avviso = "attenzione: mio.map cambiato sul disco\n";
    const struct {
        const char* nome;
        std::vector<std::string> opzioni;
        bool gia_cambiato;  // another program saved before the save too
        bool solo_tocco;    // while the question waits, the file only touched
    } casi[] = {
        {"the plain question", {}, false, false},
        {"--sovrascrivi, asked because of an earlier change", {"--sovrascrivi"}, true, false},
        {"a mere touch while it waits", {}, false, true},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        scrivi_file(file, immagine_di_riga(3, 5));
        std::vector<std::string> argomenti{EDITOR_LIVELLI};
        argomenti.insert(argomenti.end(), caso.opzioni.begin(), caso.opzioni.end());
        argomenti.push_back("mio.map");
        Terminale t(argomenti, cartella.percorso());
        ASSERT_TRUE(t.attendi("input@1> "));
        t.digita("fill 4 1,2,3\r");
        ASSERT_TRUE(t.attendi("input@4> "));
        if (caso.gia_cambiato) {
            salva_altrove(immagine_di_riga(3, 8));
            ASSERT_TRUE(detto_entro(t, avviso, 10000ms)) << "no warning within 10 s:\n" << t.errori();
        }
        t.digita("save\r");
        ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << t.errori();
        const std::size_t prima = quante_volte(t.errori(), avviso);
        if (caso.solo_tocco) {
            ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);
            t.digita("y\r");
            ASSERT_TRUE(t.attendi("input@4> ")) << t.schermo();
            EXPECT_EQ(quante_volte(t.errori(), avviso), prima) << t.errori();
            EXPECT_EQ(contenuto_file(file).substr(4 * COLONNE * 4, 4), "\x01\x02\x03\x00"s);
            t.digita("quit\r");
            EXPECT_EQ(t.fine(), 255);
            continue;
        }
        salva_altrove(immagine_di_riga(3, 9));
        t.digita("y\r");
        ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << "asked again:\n" << t.schermo() << t.errori();
        EXPECT_EQ(quante_volte(t.errori(), avviso), prima + 1) << t.errori();
        // n keeps the other program's level, and the next save asks again.
        t.digita("n\r");
        ASSERT_TRUE(t.attendi("input@4> ")) << t.schermo();
        EXPECT_EQ(contenuto_file(file), immagine_di_riga(3, 9));
        t.digita("save\r");
        ASSERT_TRUE(t.attendi("vuoi sovrascriverlo? ")) << t.errori();
        t.digita("y\r");
        ASSERT_TRUE(t.attendi("input@4> ")) << t.schermo();
        EXPECT_EQ(contenuto_file(file).substr(4 * COLONNE * 4, 4), "\x01\x02\x03\x00"s);
        t.digita("quit\r");
        EXPECT_EQ(t.fine(), 255);
    }
}

}  // namespace
