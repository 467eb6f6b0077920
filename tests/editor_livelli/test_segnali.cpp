// SPDX-License-Identifier: GPL-3.0-or-later
// Signals at the real editor: a hang-up or SIGTERM leaves unsaved work in
// FILE.hup and ends by that signal; SIGINT ends a script, while at a
// terminal Ctrl-C only drops what is being typed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "processo.h"
#include "livello/schema.h"
#include "schema_testo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The editor waits for the signal at once: a prompt that never shows is a
// fault, reported after this rather than the robustness tests' long limit.
constexpr std::chrono::seconds LIMITE_ATTESA{30};

// Where the editor waits when the signal comes: what it was given, and what
// it shows once it waits there.
struct Punto {
    const char* nome;
    std::string ingresso;
    std::string attesa;
};

const Punto PUNTI[] = {
    {"prompt", "fill 2 1,2,3\n", "input@2> "},
    {"edit prompt", "fill 2 1,2,3\nedit 5\n", "edit@5> "},
    {"overwrite question", "fill 2 1,2,3\nsave 3\n", "vuoi sovrascriverlo? "},
};

TEST(Chiusura, ConModificheLasciaIlFileHupENonToccaIlLivello)
{
    for (const int segnale : {SIGHUP, SIGTERM}) {
        for (const Punto& punto : PUNTI) {
            for (const bool terminale : {false, true}) {
                SCOPED_TRACE(std::string(punto.nome) + (terminale ? " at a terminal" : " through a pipe") +
                             ", signal " + std::to_string(segnale));
                CartellaTemporanea cartella;
                // The level the editor opens at start, row 2 then changed.
                const std::string vecchio = immagine_di_riga(5, tripletta_in_intero({9, 9, 9}));
                scrivi_file(cartella.file("mio.map"), vecchio);
                scrivi_file(cartella.file("mio.map.hup"), "una copia vecchia");
                int stato = -1;
                if (terminale) {
                    Terminale t({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
                    std::string righe = punto.ingresso;
                    for (char& c : righe)
                        if (c == '\n')
                            c = '\r';
                    t.digita(righe);
                    ASSERT_TRUE(t.attendi(punto.attesa)) << t.schermo();
                    t.segnala(segnale);
                    stato = t.fine();
                } else {
                    Avvio avvio{{EDITOR_LIVELLI, "mio.map"}, punto.ingresso, cartella.percorso(), {},
                                {segnale, punto.attesa}};
                    avvio.limite = LIMITE_ATTESA;
                    stato = esegui(avvio).stato;
                }
                EXPECT_EQ(stato, 128 + segnale);
                EXPECT_EQ(contenuto_file(cartella.file("mio.map")), vecchio);
                Schema atteso{};
                for (int k = 0; k < COLONNE; ++k) {
                    cella(atteso, 5, k) = tripletta_in_intero({9, 9, 9});
                    cella(atteso, 2, k) = tripletta_in_intero({1, 2, 3});
                }
                EXPECT_EQ(contenuto_file(cartella.file("mio.map.hup")), immagine_come_testo(atteso));
            }
        }
    }
}

TEST(Chiusura, SenzaModificheNonScriveNulla)
{
    // Nothing typed; a level saved; a level loaded; a grid changed and then
    // put back as it was saved.
    const std::string casi[] = {
        "line 4\n",
        "fill 2 1,2,3\nsave\nline 4\n",
        "fill 2 1,2,3\nsave\nnull\nload\nline 4\n",
        "fill 2 1,2,3\nsave\nfill 2 0,0,0\nedit 2\n" + riga_di("1,2,3|") + "line 4\n",
    };
    for (const std::string& ingresso : casi) {
        for (const int segnale : {SIGHUP, SIGTERM}) {
            SCOPED_TRACE(ingresso);
            CartellaTemporanea cartella;
            Avvio avvio{{EDITOR_LIVELLI}, ingresso, cartella.percorso(), {}, {segnale, "input@4> "}};
            avvio.limite = LIMITE_ATTESA;
            const Esito esito = esegui(avvio);
            EXPECT_EQ(esito.stato, 128 + segnale);
            EXPECT_FALSE(fs::exists(cartella.file("level.map.hup")));
        }
    }
    // A short file loaded over a changed grid leaves the rest unsaved.
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), std::string(8, '\0'));
    const Esito esito = esegui({{EDITOR_LIVELLI}, "fill 2 1,2,3\nload 4\n", cartella.percorso(), {},
                                {SIGHUP, "input@4> "}});
    EXPECT_EQ(esito.stato, 128 + SIGHUP);
    EXPECT_EQ(contenuto_file(cartella.file("level.map.hup")), immagine_di_riga(2, tripletta_in_intero({1, 2, 3})));
}

TEST(Interruzione, UnoScriptSiFermaColSegnale)
{
    CartellaTemporanea cartella;
    const Esito esito = esegui({{EDITOR_LIVELLI}, "fill 2 1,2,3\n", cartella.percorso(), {},
                                {SIGINT, "input@2> "}});
    EXPECT_EQ(esito.stato, 128 + SIGINT);
    EXPECT_FALSE(fs::exists(cartella.file("level.map.hup")));
}

}  // namespace
