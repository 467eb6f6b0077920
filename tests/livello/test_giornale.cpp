// SPDX-License-Identifier: GPL-3.0-or-later
// The change journal: its bytes read back as far as they are whole, and its
// file made, locked, appended to, written afresh and removed without ever
// writing through what someone planted at its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "livello/giornale.h"
#include "operazioni_finte.h"
#include "processo.h"

namespace {

// Tests the journal at two levels: first its bytes in memory, then its file in a temporary folder.
// The format tests build a header and records, cut or damage them, and compare what leggi_giornale
// recovers with the grids kept while building. The file tests take a journal through creation,
// appending, syncing and closing, with a second holder, a killed process, planted files and
// failing system calls. They mostly judge by the state cerca_giornale reports and by how many
// entries the folder holds. The span returned here borrows the string's bytes, so the string must
// outlive its use.
std::span<const unsigned char> come_byte(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Works on its own copy, so the caller keeps the grid before the change and can pass both to
// voce_celle or annota_celle.
Schema con_riga(Schema s, int riga, std::int32_t valore)
{
    for (int c = 0; c < COLONNE; ++c)
        cella(s, riga, c) = valore;
    return s;
}

// A journal as a session writes it: a change, an objective, a scattered
// change, its undo and its redo; each state kept, and where each record ends.
struct Sessione {
    std::string byte;
    std::vector<Schema> stati;           // stati[k]: the grid after k records
    std::vector<std::string> obiettivi;  // likewise the objective
    // fini[0] is the end of the header, so record k lies from fini[k] up to, but not including,
    // fini[k + 1].
    std::vector<std::size_t> fini;       // fini[k]: the end of the first k records
};

// Builds a header and six records, numbered 0 to 5, which gives seven entries in each list. The
// tests that cut or damage the bytes find the expected state in these lists by index, without
// decoding anything themselves.
Sessione sessione_di_prova()
{
    Sessione s;
    Schema schema{};
    cella(schema, 3, 4) = 77;
    std::string obiettivo = "raccogli le chiavi";
    s.byte = intestazione_giornale(4242, 1'700'000'000, schema, obiettivo);
    s.stati.push_back(schema);
    s.obiettivi.push_back(obiettivo);
    s.fini.push_back(s.byte.size());
    // Appends to the bytes and to all three lists together; if one were missed, the index k would
    // no longer mean the same record in each.
    auto aggiungi = [&](const std::string& voce, const Schema& dopo, const std::string& ob) {
        s.byte += voce;
        s.stati.push_back(dopo);
        s.obiettivi.push_back(ob);
        s.fini.push_back(s.byte.size());
    };
    const Schema riempito = con_riga(schema, 10, -5);
    aggiungi(voce_celle(TipoVoce::MODIFICA, 0, schema, riempito), riempito, obiettivo);
    aggiungi(voce_obiettivo(1, "esci"), riempito, "esci");
    Schema sparso = riempito;
    cella(sparso, 0, 0) = 1;
    // The last cell of the grid, with the largest 32-bit value; the line below adds the smallest.
    // Together with cell 0,0 they test both ends of the grid and of the number range.
    cella(sparso, 36, 49) = 0x7fffffff;
    cella(sparso, 20, 7) = static_cast<std::int32_t>(0x80000000u);
    aggiungi(voce_celle(TipoVoce::MODIFICA, 2, riempito, sparso), sparso, "esci");
    // An undo is stored as a change like the others, with the two grids swapped, so a reader only
    // has to apply records forward.
    aggiungi(voce_celle(TipoVoce::ANNULLA, 3, sparso, riempito), riempito, "esci");
    aggiungi(voce_celle(TipoVoce::RIPRISTINA, 4, riempito, sparso), sparso, "esci");
    aggiungi(voce_obiettivo(5, ""), sparso, "");
    return s;
}

TEST(FormatoGiornale, OgniVoceInteraRitorna)
{
    const Sessione s = sessione_di_prova();
    const Ripresa r = leggi_giornale(come_byte(s.byte));
    ASSERT_TRUE(r.valido);
    EXPECT_EQ(r.pid, 4242);
    EXPECT_EQ(r.inizio, 1'700'000'000);
    EXPECT_EQ(r.voci, s.stati.size() - 1);
    EXPECT_EQ(r.perdute, 0u);
    EXPECT_EQ(r.schema.celle, s.stati.back().celle);
    EXPECT_EQ(r.obiettivo, s.obiettivi.back());
}

// Tries each length from the empty file to one byte short of the whole, as a crash could leave it.
// Records that are whole must come back, and the cut one must leave no trace in the grid or the
// objective.
TEST(FormatoGiornale, TagliatoAOgniLunghezza)
{
    const Sessione s = sessione_di_prova();
    for (std::size_t lunghezza = 0; lunghezza < s.byte.size(); ++lunghezza) {
        const Ripresa r = leggi_giornale(come_byte(s.byte.substr(0, lunghezza)));
        if (lunghezza < s.fini[0]) {
            // Without its whole header nothing is a grid.
            EXPECT_FALSE(r.valido) << lunghezza;
            EXPECT_EQ(r.schema.celle, Schema{}.celle) << lunghezza;
            continue;
        }
        // Counts the records that end within the cut. With a length of fini[2] + 3, fini[1] and
        // fini[2] fit and fini[3] does not, so intere is 2 and the state expected is stati[2].
        std::size_t intere = 0;
        while (intere + 1 < s.fini.size() && s.fini[intere + 1] <= lunghezza)
            ++intere;
        ASSERT_TRUE(r.valido) << lunghezza;
        EXPECT_EQ(r.voci, intere) << lunghezza;
        // A cut exactly at the end of a record looks like a shorter whole journal, so nothing
        // counts as lost. Anywhere else it leaves one partial record.
        EXPECT_EQ(r.perdute, lunghezza == s.fini[intere] ? 0u : 1u) << lunghezza;
        EXPECT_EQ(r.schema.celle, s.stati[intere].celle) << lunghezza;
        EXPECT_EQ(r.obiettivo, s.obiettivi[intere]) << lunghezza;
    }
}

// Flips one bit in each byte in turn. Damage in the header makes the whole journal invalid; damage
// in a record keeps what came before it and drops the rest, since each later record builds on the
// grid the damaged one should have left.
TEST(FormatoGiornale, UnByteCambiatoFermaLaRipresaLi)
{
    const Sessione s = sessione_di_prova();
    const std::size_t tutte = s.stati.size() - 1;
    for (std::size_t pos = 0; pos < s.byte.size(); ++pos) {
        std::string guasto = s.byte;
        guasto[pos] = static_cast<char>(guasto[pos] ^ 0x10);
        const Ripresa r = leggi_giornale(come_byte(guasto));
        if (pos < s.fini[0]) {
            EXPECT_FALSE(r.valido) << pos;
            continue;
        }
        // Finds the record that holds the byte. A byte at fini[2] is the first of record 2,
        // because fini[2] <= pos moves past record 1. The loop stays within the list, since pos is
        // always below the last end.
        std::size_t voce = 0;
        while (s.fini[voce + 1] <= pos)
            ++voce;
        ASSERT_TRUE(r.valido) << pos;
        EXPECT_EQ(r.voci, voce) << pos;
        // The damaged record and those after it are all counted as lost: with six records and
        // damage in record 2, two are applied and four lost.
        EXPECT_EQ(r.perdute, tutte - voce) << pos;
        EXPECT_EQ(r.schema.celle, s.stati[voce].celle) << pos;
        EXPECT_EQ(r.obiettivo, s.obiettivi[voce]) << pos;
    }
}

TEST(FormatoGiornale, UnObiettivoCheNonLoENonSiPrende)
{
    // Whole and with a right crc, but not something a level file could hold
    // after its grid: as damaged as a wrong crc.
    const std::string intestazione = intestazione_giornale(1, 0, Schema{}, "ok");
    // The text with a NUL in it needs its length given, or the string would end at "a". The last
    // case is one byte over the longest objective allowed.
    for (const std::string& cattivo : {std::string("a\nb"), std::string("a\0b", 3), std::string("\xff"),
                                      std::string(OBIETTIVO_MASSIMO + 1, 'x')}) {
        // voce_obiettivo writes the bad text as it is, so it is the reader that has to reject it.
        // As a record it is lost and the header's objective stays; in the header itself it makes
        // the journal invalid.
        const Ripresa r = leggi_giornale(come_byte(intestazione + voce_obiettivo(0, cattivo)));
        EXPECT_TRUE(r.valido);
        EXPECT_EQ(r.voci, 0u);
        EXPECT_EQ(r.perdute, 1u);
        EXPECT_EQ(r.obiettivo, "ok");
        EXPECT_FALSE(leggi_giornale(come_byte(intestazione_giornale(1, 0, Schema{}, cattivo))).valido);
    }
}

TEST(FormatoGiornale, UnaGrigliaDiUnSoloValoreEUnaVoceBreve)
{
    // A box or a null over the whole grid: one run of one value.
    Schema pieno{};
    pieno.celle.fill(0x01020304);
    const std::string voce = voce_celle(TipoVoce::MODIFICA, 0, Schema{}, pieno);
    // The grid is 37 rows of 50 cells, 7400 bytes at four bytes a cell. A record under 40 bytes
    // shows that the repeated value is not written out for each cell.
    EXPECT_LT(voce.size(), 40u);
    Schema quasi = pieno;
    cella(quasi, 36, 49) = 7;  // a run of one cell
    const std::string lunga = voce_celle(TipoVoce::MODIFICA, 1, pieno, quasi);
    const std::string intestazione = intestazione_giornale(1, 0, Schema{}, "");
    const Ripresa r = leggi_giornale(come_byte(intestazione + voce));
    EXPECT_EQ(r.schema.celle, pieno.celle);
    Schema sparso = quasi;  // a run of many values, each written
    for (int c = 0; c < COLONNE; c += 2)
        cella(sparso, 0, c) = c;
    // The reader must apply all three forms of run one after the other: one value over the grid, a
    // single cell, and the scattered cells of row 0. The record is marked as an undo though the
    // grid was never in that state before; what counts is the grid it leads to.
    const Ripresa r2 =
        leggi_giornale(come_byte(intestazione + voce + lunga + voce_celle(TipoVoce::ANNULLA, 2, quasi, sparso)));
    EXPECT_EQ(r2.voci, 3u);
    EXPECT_EQ(r2.schema.celle, sparso.celle);
}

TEST(FormatoGiornale, IlNomeStaAccantoAlFile)
{
    const struct {
        const char* file;
        const char* giornale;
    } casi[] = {
        {"level.map", ".level.map.giornale"},
        {"livelli/3.map", "livelli/.3.map.giornale"},
        {"/x", "/.x.giornale"},
        {"a/b/.nascosto", "a/b/..nascosto.giornale"},
    };
    for (const auto& caso : casi) {
        EXPECT_EQ(nome_giornale(caso.file), caso.giornale) << caso.file;
        EXPECT_EQ(nome_giornale(caso.file, 1), caso.giornale) << caso.file;
    }
    EXPECT_EQ(nome_giornale("livelli/3.map", 2), "livelli/.3.map.giornale.2");
    EXPECT_EQ(nome_giornale("3.map", NOMI_GIORNALE), ".3.map.giornale.16");
    EXPECT_EQ(nome_giornale_vecchio("livelli/3.map"), "livelli/.3.map.swp");
}

// Which of a level's journal names a folder's entry is: every one the
// level has, and nothing else, not another level's nor a temporary's.
TEST(FormatoGiornale, IlNumeroDiUnNome)
{
    for (int n = 1; n <= NOMI_GIORNALE; ++n) {
        const std::string nome = nome_giornale("livelli/3.map", n);
        EXPECT_EQ(numero_giornale("livelli/3.map", nome.substr(nome.rfind('/') + 1)), n) << nome;
    }
    for (const char* voce : {".3.map.swp", ".3.map.giornale.1", ".3.map.giornale.02", ".3.map.giornale.17",
                             ".3.map.giornale.", ".3.map.giornale.x", ".3.map.giornale.Ab12cd", ".3.map.giornalex",
                             "3.map.giornale", ".4.map.giornale", ".3.map.giornale.2.giornale", ".13.map.giornale",
                             ".3.ma.giornale", ""})
        EXPECT_EQ(numero_giornale("livelli/3.map", voce), 0) << voce;
}

class FileGiornale : public ::testing::Test {
protected:
    CartellaTemporanea cartella;
    const std::string nome = cartella.file(".level.map.giornale");
    Schema base = con_riga(Schema{}, 0, 9);
};

TEST_F(FileGiornale, UnGiornaleVivoNonSiPrende)
{
    Giornale g;
    ASSERT_EQ(crea_giornale(g, nome, base, ""), 0);
    const Schema dopo = con_riga(base, 5, 3);
    ASSERT_EQ(annota_celle(g, TipoVoce::MODIFICA, base, dopo, ""), 0);
    ASSERT_EQ(sincronizza_giornale(g), 0);
    // Just the journal: whatever was used to create it has left nothing beside it.
    EXPECT_EQ(cartella.voci(), 1);

    // Another open of the file is another holder, as another process is.
    GiornaleTrovato t = cerca_giornale(nome);
    EXPECT_EQ(t.stato, Trovato::VIVO);
    EXPECT_EQ(t.ripresa.pid, ::getpid());
    // A live journal is reported with its contents but not held, so there is no descriptor for the
    // finder to release.
    EXPECT_EQ(t.fd, -1);
    Giornale secondo;
    EXPECT_EQ(crea_giornale(secondo, nome, Schema{}, ""), EEXIST);
    EXPECT_EQ(secondo.fd, -1);
    Ripresa seguita;
    // Reading along works while g still holds the journal, and shows the change already appended.
    ASSERT_TRUE(segui_giornale(nome, seguita));
    EXPECT_EQ(seguita.schema.celle, dopo.celle);
    EXPECT_EQ(cartella.voci(), 1);

    // Closing removes the file as well, so a session that ended properly leaves nothing to
    // recover.
    chiudi_giornale(g);
    EXPECT_EQ(cartella.voci(), 0);
    EXPECT_EQ(cerca_giornale(nome).stato, Trovato::NESSUNO);
    EXPECT_FALSE(segui_giornale(nome, seguita));
}

// A real process is needed here: its death by SIGKILL runs no cleanup, so the file stays while the
// kernel drops the lock. The parent then has to find the journal abandoned and take it over.
TEST_F(FileGiornale, QuelloDiUnProcessoUccisoSiRiprende)
{
    const Schema dopo = con_riga(base, 36, 1234);
    const pid_t figlio = ::fork();
    // The child leaves only by _exit or by the signal. A normal return would carry on with the
    // test run in a second process and remove the temporary folder under the parent.
    if (figlio == 0) {
        Giornale g;
        if (crea_giornale(g, nome, base, "obiettivo") != 0 ||
            annota_celle(g, TipoVoce::MODIFICA, base, dopo, "obiettivo") != 0)
            ::_exit(1);
        ::pause();
        ::_exit(2);
    }
    // The child's journal is whole once a reader finds it live with its record.
    GiornaleTrovato vivo;
    // Waits up to 2000 times 5 ms, about ten seconds. If the child failed and left early, the loop
    // runs out and the check on the state below reports it.
    for (int i = 0; i < 2000; ++i) {
        vivo = cerca_giornale(nome);
        // Both conditions are needed: between the creation of the journal and the append, the
        // child's file is live but has no records yet.
        if (vivo.stato == Trovato::VIVO && vivo.ripresa.voci == 1)
            break;
        ::usleep(5000);
    }
    ASSERT_EQ(vivo.stato, Trovato::VIVO);
    EXPECT_EQ(vivo.ripresa.pid, figlio);
    ::kill(figlio, SIGKILL);
    // Waiting for the child makes sure that it is gone and its descriptors are closed; searching
    // sooner could still find the journal live.
    int stato = 0;
    ::waitpid(figlio, &stato, 0);

    GiornaleTrovato t = cerca_giornale(nome);
    ASSERT_EQ(t.stato, Trovato::ABBANDONATO);
    EXPECT_EQ(t.ripresa.pid, figlio);
    EXPECT_EQ(t.ripresa.voci, 1u);
    EXPECT_EQ(t.ripresa.schema.celle, dopo.celle);
    EXPECT_EQ(t.ripresa.obiettivo, "obiettivo");
    // Held while the person decides: another editor finds it live.
    EXPECT_EQ(cerca_giornale(nome).stato, Trovato::VIVO);

    // The new session's journal takes the crashed one's place in one step.
    Giornale g;
    // Handing over the journal found is what allows an existing name to be replaced; without it
    // the call gives EEXIST, as the test above shows.
    ASSERT_EQ(crea_giornale(g, nome, dopo, "", &t), 0);
    // Released only after the replacement, so that no other editor could take the old journal in
    // between.
    rilascia_giornale(t);
    EXPECT_EQ(cartella.voci(), 1);
    EXPECT_EQ(cerca_giornale(nome).stato, Trovato::VIVO);
    // Lets go of the journal but leaves the file, as a crash would, so that it can be found again
    // and discarded.
    lascia_giornale(g);
    GiornaleTrovato di_nuovo = cerca_giornale(nome);
    EXPECT_EQ(di_nuovo.ripresa.pid, ::getpid());
    EXPECT_TRUE(scarta_giornale(di_nuovo));
    EXPECT_EQ(cartella.voci(), 0);
}

TEST_F(FileGiornale, UnGiornaleAbbandonatoSostituitoSoloSeENcoraLui)
{
    Giornale vecchio;
    ASSERT_EQ(crea_giornale(vecchio, nome, base, ""), 0);
    // Leaves an unlocked journal behind without the need for a second process.
    lascia_giornale(vecchio);
    GiornaleTrovato t = cerca_giornale(nome);
    ASSERT_EQ(t.stato, Trovato::ABBANDONATO);
    // Meanwhile another file took the name.
    ASSERT_EQ(::unlink(nome.c_str()), 0);
    scrivi_file(nome, "di un altro");
    Giornale g;
    // Having found a journal gives no right to whatever has the name now. Both the replacement and
    // the removal must notice that the file is another one and leave it alone.
    EXPECT_EQ(crea_giornale(g, nome, base, "", &t), EEXIST);
    EXPECT_FALSE(scarta_giornale(t));
    EXPECT_EQ(contenuto_file(nome), "di un altro");
    EXPECT_EQ(cartella.voci(), 1);
}

TEST_F(FileGiornale, NienteDiPiantatoAlSuoNomeSiScrive)
{
    const std::string bersaglio = cartella.file("bersaglio");
    const struct {
        const char* nome;
        std::function<void(const std::string&)> pianta;
        int errore;
    } casi[] = {
        {"a link", [&](const std::string& n) { ASSERT_EQ(::symlink(bersaglio.c_str(), n.c_str()), 0); }, ELOOP},
        {"a dangling link", [&](const std::string& n) { ASSERT_EQ(::symlink((bersaglio + "-no").c_str(), n.c_str()), 0); }, ELOOP},
        {"a FIFO", [](const std::string& n) { ASSERT_EQ(::mkfifo(n.c_str(), 0600), 0); }, ENOTSUP},
        {"a folder", [](const std::string& n) { ASSERT_EQ(::mkdir(n.c_str(), 0700), 0); }, ENOTSUP},
        {"a second name", [&](const std::string& n) { ASSERT_EQ(::link(bersaglio.c_str(), n.c_str()), 0); }, EMLINK},
        {"another owner's file",
         [](const std::string& n) {
             scrivi_file(n, intestazione_giornale(1, 0, Schema{}, ""));
             ASSERT_EQ(::chown(n.c_str(), 65534, 65534), 0);
         },
         EPERM},
        // Vim's own recovery file for a level, where it would be under our
        // old name: looked at before any lock (the one Vim might hold here
        // would otherwise make it a live editor's).
        {"another program's file",
         [](const std::string& n) { scrivi_file(n, std::string("b0VIM 9.0") + std::string(2000, '\0')); }, EBADMSG},
        {"an empty file", [](const std::string& n) { scrivi_file(n, ""); }, EBADMSG},
        {"the magic cut short", [](const std::string& n) { scrivi_file(n, "LVGIORN"); }, EBADMSG},
    };
    for (const auto& caso : casi) {
        if (std::string_view(caso.nome) == "another owner's file" && ::geteuid() != 0)
            continue;  // only root can give a file away
        SCOPED_TRACE(caso.nome);
        const std::string contenuto = intestazione_giornale(1, 0, Schema{}, "");
        scrivi_file(bersaglio, contenuto);
        caso.pianta(nome);
        const int tenuto = caso.errore == EBADMSG ? ::open(nome.c_str(), O_RDONLY) : -1;
        if (tenuto >= 0) {
            ASSERT_EQ(::flock(tenuto, LOCK_EX | LOCK_NB), 0);
        }
        const GiornaleTrovato t = cerca_giornale(nome);
        if (tenuto >= 0)
            ::close(tenuto);
        EXPECT_EQ(t.stato, Trovato::ESTRANEO);
        EXPECT_EQ(t.errore, caso.errore);
        Giornale g;
        EXPECT_EQ(crea_giornale(g, nome, base, ""), EEXIST);
        Ripresa r;
        EXPECT_FALSE(segui_giornale(nome, r));
        EXPECT_EQ(contenuto_file(bersaglio), contenuto);
        struct stat info {};
        ASSERT_EQ(::lstat(nome.c_str(), &info), 0);
        EXPECT_EQ(cartella.voci(), 2);  // nothing of ours left beside
        ::unlink(nome.c_str());
        ::rmdir(nome.c_str());
    }
}

TEST_F(FileGiornale, OltreIlLimiteSiRiscriveDaCapoESempreBloccato)
{
    Giornale g;
    ASSERT_EQ(crea_giornale(g, nome, base, "x"), 0);
    const std::string testa = contenuto_file(nome);
    ASSERT_EQ(annota_obiettivo(g, base, "y"), 0);
    Schema schema = base;
    std::size_t massima = 0;
    for (int i = 0; i < 400; ++i) {
        Schema dopo = schema;
        for (auto& c : dopo.celle)
            c += i + 1;  // every cell: a record of some 7400 bytes
        ASSERT_EQ(annota_celle(g, TipoVoce::MODIFICA, schema, dopo, "y"), 0) << i;
        schema = dopo;
        struct stat info {};
        ASSERT_EQ(::stat(nome.c_str(), &info), 0);
        massima = std::max(massima, static_cast<std::size_t>(info.st_size));
        // Written afresh, it is still this session's, locked, and alone.
        ASSERT_EQ(cerca_giornale(nome).stato, Trovato::VIVO) << i;
        ASSERT_EQ(cartella.voci(), 1) << i;
    }
    EXPECT_LE(massima, LIMITE_GIORNALE);
    EXPECT_GT(g.rinnovi, 2u);  // written afresh more than once
    const std::string intero = contenuto_file(nome);
    const Ripresa r = leggi_giornale(come_byte(intero));
    EXPECT_EQ(r.schema.celle, schema.celle);
    EXPECT_EQ(r.obiettivo, "y");
    EXPECT_EQ(r.perdute, 0u);
    // Its header is still the one it began with, the level the session
    // started from, and its records start from there.
    EXPECT_TRUE(intero.substr(0, testa.size()) == testa);
    EXPECT_TRUE(r.partenza.celle == base.celle);
    EXPECT_EQ(r.obiettivo_partenza, "x");
    chiudi_giornale(g);
}

// How many times the journal asked for fdatasync.
int fdatasync_chiamate = 0;

TEST_F(FileGiornale, UnaChiamataFallitaNonLasciaNulla)
{
    const struct {
        const char* nome;
        std::function<void(OperazioniFile&)> cambia;
        int errore;
    } casi[] = {
        {"the disk fills", [](OperazioniFile& o) { o.scrivi = [](int, const void*, std::size_t) -> ssize_t { errno = ENOSPC; return -1; }; }, ENOSPC},
        {"fsync fails", [](OperazioniFile& o) { o.sincronizza = [](int) { errno = EIO; return -1; }; }, EIO},
        {"the lock fails", [](OperazioniFile& o) { o.blocca = [](int, int) { errno = ENOLCK; return -1; }; }, ENOLCK},
        // Unnamed, the file is linked at its name; named, renamed there.
        {"naming fails", [](OperazioniFile& o) {
             o.collega = [](int, const char*) { errno = EXDEV; return -1; };
             o.rinomina_esclusiva = [](const char*, const char*) { errno = EXDEV; return -1; };
         }, EXDEV},
        {"the folder is read-only", [](OperazioniFile& o) { o.apri = [](const char*, int, mode_t) { errno = EROFS; return -1; }; }, EROFS},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        Giornale g;
        int errore = 0;
        {
            const ConOperazioni finte(caso.cambia);
            errore = crea_giornale(g, nome, base, "");
        }
        EXPECT_EQ(errore, caso.errore);
        EXPECT_EQ(g.fd, -1);
        EXPECT_EQ(cartella.voci(), 0);
    }
}

// Where the folder takes no unnamed file, or the system cannot name one,
// the journal is written under a temporary name and renamed: whole all
// the same, and nothing else left beside it.
TEST_F(FileGiornale, SenzaFileSenzaNomeUnTemporaneoConNome)
{
    const std::function<void(OperazioniFile&)> modi[] = {
        [](OperazioniFile& o) {
            o.apri = [](const char* percorso, int flag, mode_t permessi) {
                if ((flag & O_TMPFILE) == O_TMPFILE) {
                    errno = EOPNOTSUPP;
                    return -1;
                }
                return operazioni_di_sistema().apri(percorso, flag, permessi);
            };
        },
        [](OperazioniFile& o) { o.collega = [](int, const char*) { errno = ENOENT; return -1; }; },
    };
    for (const auto& modo : modi) {
        Giornale g;
        {
            const ConOperazioni finte(modo);
            ASSERT_EQ(crea_giornale(g, nome, base, ""), 0);
            ASSERT_EQ(annota_celle(g, TipoVoce::MODIFICA, base, con_riga(base, 4, 9), ""), 0);
        }
        EXPECT_EQ(cartella.voci(), 1);
        const Ripresa r = leggi_giornale(come_byte(contenuto_file(nome)));
        EXPECT_TRUE(r.valido);
        EXPECT_EQ(r.voci, 1u);
        EXPECT_EQ(r.schema.celle, con_riga(base, 4, 9).celle);
        chiudi_giornale(g);
        EXPECT_EQ(cartella.voci(), 0);
    }
}

TEST_F(FileGiornale, SenzaRinominaEsclusivaNonSiSostituisceNulla)
{
    // Named: an unnamed file would be linked, which never replaces either.
    const ConOperazioni finte([](OperazioniFile& o) {
        o.collega = [](int, const char*) { errno = ENOENT; return -1; };
        o.rinomina_esclusiva = [](const char*, const char*) { errno = EINVAL; return -1; };
    });
    Giornale g;
    ASSERT_EQ(crea_giornale(g, nome, base, ""), 0);
    Giornale secondo;
    EXPECT_EQ(crea_giornale(secondo, nome, Schema{}, ""), EEXIST);
    EXPECT_EQ(leggi_giornale(come_byte(contenuto_file(nome))).schema.celle, base.celle);
    chiudi_giornale(g);
    EXPECT_EQ(cartella.voci(), 0);
}

// The disk takes a few bytes of the record, then no more.
ssize_t scrive_a_meta(int fd, const void* dati, std::size_t quanti, off_t dove)
{
    // Keeps its value between calls: the first writes at most 5 bytes, and each one after that
    // fails with ENOSPC. A caller that goes on after the short write is thus left with a partial
    // record in the file.
    static bool gia = false;
    if (gia) {
        errno = ENOSPC;
        return -1;
    }
    gia = true;
    return ::pwrite(fd, dati, std::min<std::size_t>(quanti, 5), dove);
}

TEST_F(FileGiornale, UnaVoceANonMetaNonNascondeLeAltre)
{
    Giornale g;
    ASSERT_EQ(crea_giornale(g, nome, base, ""), 0);
    // Each grid builds on the one before, so the last holds all three changes and a lost step
    // would show in the comparison.
    const Schema uno = con_riga(base, 1, 1), due = con_riga(uno, 2, 2), tre = con_riga(due, 3, 3);
    ASSERT_EQ(annota_celle(g, TipoVoce::MODIFICA, base, uno, ""), 0);
    {
        // Only the appending write is replaced. The fresh journal is written through other calls,
        // which is why annota_celle can still return 0.
        const ConOperazioni finte([](OperazioniFile& o) { o.scrivi_a = scrive_a_meta; });
        // Taken back, and then the journal written afresh with the grid after it.
        EXPECT_EQ(annota_celle(g, TipoVoce::MODIFICA, uno, due, ""), 0);
    }
    ASSERT_EQ(annota_celle(g, TipoVoce::MODIFICA, due, tre, ""), 0);
    const Ripresa r = leggi_giornale(come_byte(contenuto_file(nome)));
    // Had the partial record stayed in the file, reading would stop there and the record for tre,
    // appended behind it, would be lost.
    EXPECT_EQ(r.perdute, 0u);
    EXPECT_EQ(r.schema.celle, tre.celle);
    EXPECT_EQ(cartella.voci(), 1);
    chiudi_giornale(g);
}

TEST_F(FileGiornale, SuDiscoSoloQuandoCeDaScrivere)
{
    Giornale g;
    ASSERT_EQ(crea_giornale(g, nome, base, ""), 0);
    // Set to zero after the creation, so that only the syncs asked for from here on are counted.
    fdatasync_chiamate = 0;
    const ConOperazioni contate([](OperazioniFile& o) {
        // Counts the call and still does the real sync, so the journal behaves as usual.
        o.sincronizza_dati = [](int fd) { ++fdatasync_chiamate; return ::fdatasync(fd); };
    });
    EXPECT_EQ(sincronizza_giornale(g), 0);
    EXPECT_EQ(fdatasync_chiamate, 0);  // the header went with an fsync of its own
    ASSERT_EQ(annota_celle(g, TipoVoce::MODIFICA, base, con_riga(base, 4, 4), ""), 0);
    EXPECT_EQ(sincronizza_giornale(g), 0);
    EXPECT_EQ(sincronizza_giornale(g), 0);
    // Of the two syncs after the append, the first writes the record to disk and the second finds
    // nothing new, so the count stays at 1.
    EXPECT_EQ(fdatasync_chiamate, 1);
    chiudi_giornale(g);
}

// Closing normally removes the journal, but by then the name may belong to another file. That file
// must survive with its content unchanged.
TEST_F(FileGiornale, ChiusoNonToglieUnFileDiAltri)
{
    Giornale g;
    ASSERT_EQ(crea_giornale(g, nome, base, ""), 0);
    ASSERT_EQ(::unlink(nome.c_str()), 0);
    scrivi_file(nome, "di un altro");
    chiudi_giornale(g);
    EXPECT_EQ(contenuto_file(nome), "di un altro");
}

// A reader beside follows the first live editor's journal among the
// level's names: one under a later name while the first is not a journal.
TEST_F(FileGiornale, SiSegueIlPrimoGiornaleVivo)
{
    const std::string livello = cartella.file("level.map");
    Ripresa r;
    EXPECT_FALSE(segui_giornali(livello, r));
    scrivi_file(nome, "appunti");
    Giornale terzo;
    ASSERT_EQ(crea_giornale(terzo, nome_giornale(livello, 3), con_riga(Schema{}, 3, 3), ""), 0);
    ASSERT_TRUE(segui_giornali(livello, r));
    EXPECT_EQ(r.schema.celle, con_riga(Schema{}, 3, 3).celle);
    Giornale secondo;
    ASSERT_EQ(crea_giornale(secondo, nome_giornale(livello, 2), con_riga(Schema{}, 2, 2), ""), 0);
    ASSERT_TRUE(segui_giornali(livello, r));
    EXPECT_EQ(r.schema.celle, con_riga(Schema{}, 2, 2).celle);
    lascia_giornale(secondo);  // crashed: not followed
    ASSERT_TRUE(segui_giornali(livello, r));
    EXPECT_EQ(r.schema.celle, con_riga(Schema{}, 3, 3).celle);
    chiudi_giornale(terzo);
    EXPECT_FALSE(segui_giornali(livello, r));
    EXPECT_EQ(contenuto_file(nome), "appunti");
}

}  // namespace

namespace {

// The journal's layout as its header documents it, written here byte by
// byte with a CRC-32 of our own (the reflected 0xEDB88320 polynomial, as
// zlib's crc32), so that a change of the format, or of its checksum, shows
// as a journal the library no longer reads.
std::uint32_t crc32_a_mano(std::string_view byte)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : byte) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void le(std::string& s, std::uint64_t valore, int byte)
{
    for (int k = 0; k < byte; ++k)
        s += static_cast<char>((valore >> (8 * k)) & 0xFF);
}

std::string con_crc(std::string s)
{
    le(s, crc32_a_mano(s), 4);
    return s;
}

std::string voce_a_mano(std::uint8_t tipo, std::uint32_t numero, const std::string& carico)
{
    std::string v;
    v += static_cast<char>(0xD7);
    v += static_cast<char>(tipo);
    le(v, numero, 4);
    le(v, carico.size(), 4);
    v += carico;
    return con_crc(v);
}

TEST(FormatoGiornale, UnGiornaleFattoAManoSiRilegge)
{
    // Header: pid 4242, started at 1 700 000 000, objective "vai", the grid
    // with cell 0 at 5 and the last cell at -1.
    std::string intestazione = "LVGIORN1";
    le(intestazione, 4242, 4);
    le(intestazione, 1'700'000'000, 8);
    le(intestazione, 3, 4);
    for (std::size_t i = 0; i < CELLE; ++i)
        le(intestazione, i == 0 ? 5u : i == CELLE - 1 ? 0xFFFFFFFFu : 0u, 4);
    intestazione += "vai";
    intestazione = con_crc(intestazione);

    // A change of two runs: cells 10 to 12 take 1, 2, 3; cells 100 to 149
    // (row 2) all take 7, as one value after a count with its top bit.
    std::string cambio;
    le(cambio, 2, 2);
    le(cambio, 10, 2);
    le(cambio, 3, 2);
    for (const std::uint32_t v : {1u, 2u, 3u})
        le(cambio, v, 4);
    le(cambio, 100, 2);
    le(cambio, 0x8000 | 50, 2);
    le(cambio, 7, 4);
    // An undo setting cell 11 back to 0, then a new objective.
    std::string annullo;
    le(annullo, 1, 2);
    le(annullo, 11, 2);
    le(annullo, 1, 2);
    le(annullo, 0, 4);
    // A level record: the last cell to 8 and the objective to "esci", together.
    std::string livello_intero;
    le(livello_intero, 1, 2);
    le(livello_intero, CELLE - 1, 2);
    le(livello_intero, 1, 2);
    le(livello_intero, 8, 4);
    livello_intero += "esci";
    const std::string voci[] = {
        voce_a_mano(1, 0, cambio),
        voce_a_mano(2, 1, annullo),
        voce_a_mano(4, 2, "prendi la chiave"),
        voce_a_mano(5, 3, livello_intero),
    };
    std::string byte = intestazione;
    for (const std::string& voce : voci)
        byte += voce;

    Schema atteso{};
    atteso.celle[0] = 5;
    atteso.celle[CELLE - 1] = 8;
    atteso.celle[10] = 1;
    atteso.celle[12] = 3;
    for (int c = 0; c < COLONNE; ++c)
        cella(atteso, 2, c) = 7;
    const Ripresa r = leggi_giornale(come_byte(byte));
    ASSERT_TRUE(r.valido);
    EXPECT_EQ(r.pid, 4242);
    EXPECT_EQ(r.inizio, 1'700'000'000);
    EXPECT_EQ(r.schema.celle, atteso.celle);
    EXPECT_EQ(r.obiettivo, "esci");
    EXPECT_EQ(r.voci, 4u);
    EXPECT_EQ(r.perdute, 0u);

    // The header alone is what the library writes for the same start.
    Schema iniziale{};
    iniziale.celle[0] = 5;
    iniziale.celle[CELLE - 1] = -1;
    EXPECT_EQ(intestazione_giornale(4242, 1'700'000'000, iniziale, "vai"), intestazione);

    // One byte of the undo's checksum changed: the change stands, the undo
    // and the two records after it are lost, and counted.
    std::string danneggiato = byte;
    danneggiato[intestazione.size() + voci[0].size() + voci[1].size() - 1] ^= 0x01;
    const Ripresa d = leggi_giornale(come_byte(danneggiato));
    ASSERT_TRUE(d.valido);
    Schema dopo_il_cambio = atteso;
    dopo_il_cambio.celle[11] = 2;
    dopo_il_cambio.celle[CELLE - 1] = -1;
    EXPECT_EQ(d.schema.celle, dopo_il_cambio.celle);
    EXPECT_EQ(d.obiettivo, "vai");
    EXPECT_EQ(d.voci, 1u);
    EXPECT_EQ(d.perdute, 3u);

    // The header's checksum wrong: no journal at all.
    std::string senza_testa = byte;
    senza_testa[intestazione.size() - 1] ^= 0x01;
    EXPECT_FALSE(leggi_giornale(come_byte(senza_testa)).valido);
}

TEST(FormatoGiornale, UnaVoceDiLivelloPortaGrigliaEObiettivoInsieme)
{
    // Record type 5: one run (cell 0 takes 9, a run of one value, as the
    // writer puts a run of one cell), then the objective's bytes.
    const std::string intestazione = intestazione_giornale(7, 0, Schema{}, "vai");
    std::string carico;
    le(carico, 1, 2);
    le(carico, 0, 2);
    le(carico, 0x8000 | 1, 2);
    le(carico, 9, 4);
    Schema dopo{};
    dopo.celle[0] = 9;
    const std::string a_mano = voce_a_mano(5, 0, carico + "torna");
    EXPECT_EQ(voce_livello(0, Schema{}, dopo, "torna"), a_mano);
    const Ripresa r = leggi_giornale(come_byte(intestazione + a_mano));
    EXPECT_EQ(r.voci, 1u);
    EXPECT_EQ(r.schema.celle, dopo.celle);
    EXPECT_EQ(r.obiettivo, "torna");
    // No objective after the runs: the objective removed with the change.
    const Ripresa senza = leggi_giornale(come_byte(intestazione + voce_a_mano(5, 0, carico)));
    EXPECT_EQ(senza.voci, 1u);
    EXPECT_EQ(senza.schema.celle, dopo.celle);
    EXPECT_EQ(senza.obiettivo, "");
    // Bytes after the runs that are no objective, or runs cut short: damage,
    // and neither the grid nor the objective is taken.
    for (const std::string& cattivo : {carico + "a\nb", carico.substr(0, carico.size() - 1)}) {
        const Ripresa d = leggi_giornale(come_byte(intestazione + voce_a_mano(5, 0, cattivo)));
        EXPECT_EQ(d.voci, 0u);
        EXPECT_EQ(d.perdute, 1u);
        EXPECT_EQ(d.schema.celle, Schema{}.celle);
        EXPECT_EQ(d.obiettivo, "vai");
    }
}

}  // namespace

namespace {

// A writer killed where the new file has its temporary name and is not yet
// in place: what the table's rename (or exclusive rename) does instead.
int ucciso(const char*, const char*)
{
    ::raise(SIGKILL);
    return -1;
}

void senza_file_senza_nome(OperazioniFile& o)
{
    o.apri = [](const char* percorso, int flag, mode_t permessi) {
        if ((flag & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return operazioni_di_sistema().apri(percorso, flag, permessi);
    };
}

std::vector<std::string> voci_di(const CartellaTemporanea& cartella)
{
    std::vector<std::string> voci;
    for (const auto& voce : std::filesystem::directory_iterator(cartella.percorso()))
        voci.push_back(voce.path().filename().string());
    std::sort(voci.begin(), voci.end());
    return voci;
}

}  // namespace

// A kill in each window where the journal's new file has a temporary name:
// replacing a crashed journal, written afresh past the limit, and started
// where the folder takes no unnamed file. The temporary goes at the next
// look, and a journal that was there stays, crashed, for the next start to
// offer; a level name long enough for the temporary's root to be cut too.
TEST_F(FileGiornale, IlTemporaneoDiUnaSessioneUccisaVa)
{
    const struct {
        const char* caso;
        bool c_era;  // a crashed journal is there to replace
        bool con_nome;
        bool da_capo;  // written afresh past the limit instead
    } casi[] = {
        {"over a crashed journal", true, false, false},
        {"over a crashed journal, named", true, true, false},
        {"written afresh", false, false, true},
        {"written afresh, named", false, true, true},
        {"a new journal, named", false, true, false},
    };
    for (const std::string& livello : {cartella.file("level.map"), cartella.file(std::string(240, 'x') + ".map")})
        for (const auto& caso : casi) {
            SCOPED_TRACE(std::string(caso.caso) + (livello.size() > 100 ? ", long name" : ""));
            const std::string giornale = nome_giornale(livello);
            if (caso.c_era) {
                Giornale vecchio;
                ASSERT_EQ(crea_giornale(vecchio, giornale, base, "vecchio"), 0);
                lascia_giornale(vecchio);
            }
            const pid_t figlio = ::fork();
            if (figlio == 0) {
                const ConOperazioni finte([&](OperazioniFile& o) {
                    if (caso.con_nome)
                        senza_file_senza_nome(o);
                    if (caso.c_era || caso.da_capo)
                        o.rinomina = ucciso;
                    else
                        o.rinomina_esclusiva = ucciso;
                });
                GiornaleTrovato t = cerca_giornale(giornale);
                Giornale g;
                if (crea_giornale(g, giornale, base, "nuovo", caso.c_era ? &t : nullptr) != 0)
                    ::_exit(1);
                // Records of every cell until the journal is written afresh.
                for (std::int32_t n = 1;; ++n) {
                    Schema s = base;
                    for (int c = 0; c < COLONNE; ++c)
                        cella(s, 5, c) = n * 100 + c;
                    if (annota_celle(g, TipoVoce::MODIFICA, base, s, "nuovo") != 0)
                        ::_exit(2);
                }
            }
            int stato = 0;
            ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
            ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL) << "the writer ended with " << stato;
            ASSERT_EQ(cartella.voci(), caso.c_era || caso.da_capo ? 2 : 1) << "no temporary was left";
            EXPECT_EQ(togli_temporanei_morti(livello), 1);
            if (caso.c_era || caso.da_capo) {
                GiornaleTrovato t = cerca_giornale(giornale);
                ASSERT_EQ(t.stato, Trovato::ABBANDONATO);
                EXPECT_EQ(t.ripresa.obiettivo_partenza, caso.c_era ? "vecchio" : "nuovo");
                EXPECT_TRUE(scarta_giornale(t));
            }
            EXPECT_EQ(cartella.voci(), 0);
        }
}

// A live writer's temporary, at the same step, is never taken for a dead
// one's, named or not; once its writer is killed it goes.
TEST_F(FileGiornale, IlTemporaneoDiUnaSessioneVivaResta)
{
    for (const bool con_nome : {false, true}) {
        SCOPED_TRACE(con_nome ? "named" : "unnamed");
        const std::string livello = cartella.file("level.map");
        Giornale vecchio;
        ASSERT_EQ(crea_giornale(vecchio, nome, base, ""), 0);
        lascia_giornale(vecchio);
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            const ConOperazioni finte([&](OperazioniFile& o) {
                if (con_nome)
                    senza_file_senza_nome(o);
                o.rinomina = [](const char*, const char*) {
                    ::pause();
                    return -1;
                };
            });
            GiornaleTrovato t = cerca_giornale(nome);
            Giornale g;
            (void)crea_giornale(g, nome, base, "", &t);
            ::_exit(1);
        }
        // Named, it is locked before its first byte: begun as a journal, whole.
        std::string temporaneo;
        for (int i = 0; i < 3000 && temporaneo.empty(); ++i) {
            for (const std::string& voce : voci_di(cartella))
                if (voce != ".level.map.giornale" &&
                    contenuto_file(cartella.file(voce)).size() == intestazione_giornale(0, 0, base, "").size())
                    temporaneo = cartella.file(voce);
            if (temporaneo.empty())
                ::usleep(10000);
        }
        ASSERT_FALSE(temporaneo.empty()) << "time-out: the writer's temporary was not whole within 30 s";
        EXPECT_EQ(togli_temporanei_morti(livello), 0);
        EXPECT_EQ(cartella.voci(), 2);
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        EXPECT_EQ(togli_temporanei_morti(livello), 1);
        EXPECT_FALSE(std::filesystem::exists(temporaneo));
        GiornaleTrovato t = cerca_giornale(nome);
        EXPECT_TRUE(scarta_giornale(t));
    }
}

// Only a dead journal's temporary of this level goes: nothing of another
// name, another level, another program, nothing held, no journal.
TEST_F(FileGiornale, SoloUnTemporaneoMortoDelGiornaleVa)
{
    const std::string livello = cartella.file("level.map");
    const std::string giornale = intestazione_giornale(77, 0, base, "");
    const struct {
        const char* voce;
        std::string byte;
        bool va;
    } casi[] = {
        {".level.map.giornale.Ab12Cz", giornale, true},
        {".level.map.giornale.7.x9Y8z7", giornale, true},
        {".level.map.giornale.16.000000", giornale, true},
        {".level.map.swp.q1w2e3", giornale, true},  // an earlier version's
        {".level.map.giornale", giornale, false},   // the crashed journal itself
        {".level.map.giornale.2", giornale, false},
        {".level.map.giornale.Ab12C", giornale, false},
        {".level.map.giornale.Ab12Czz", giornale, false},
        {".level.map.giornale.Ab-2Cz", giornale, false},
        {".level.map.giornale.17.Ab12Cz", giornale, false},
        {".altro.map.giornale.Ab12Cz", giornale, false},
        {"level.map.giornale.Ab12Cz", giornale, false},
        {".level.map.Ab12Cz", giornale, false},     // the level's own save
        {".level.map.giornale.Vim0sw", "b0VIM 9.0", false},
        {".level.map.giornale.Vuoto0", "", false},
    };
    for (const auto& caso : casi)
        scrivi_file(cartella.file(caso.voce), caso.byte);
    // Held by a live process (another open of it is another holder), linked
    // twice, a link to a dead one: all left.
    const std::string tenuto = cartella.file(".level.map.giornale.Tenut0");
    scrivi_file(tenuto, giornale);
    const int blocco = ::open(tenuto.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(blocco, LOCK_EX), 0);
    const std::string doppio = cartella.file(".level.map.giornale.Doppi0");
    scrivi_file(doppio, giornale);
    ASSERT_EQ(::link(doppio.c_str(), cartella.file("altro").c_str()), 0);
    ASSERT_EQ(::symlink(".level.map.giornale", cartella.file(".level.map.giornale.Link00").c_str()), 0);

    EXPECT_EQ(togli_temporanei_morti(livello), 4);
    for (const auto& caso : casi)
        EXPECT_EQ(std::filesystem::exists(cartella.file(caso.voce)), !caso.va) << caso.voce;
    EXPECT_TRUE(std::filesystem::exists(tenuto));
    EXPECT_TRUE(std::filesystem::exists(doppio));
    EXPECT_TRUE(std::filesystem::is_symlink(cartella.file(".level.map.giornale.Link00")));
    ::close(blocco);
    // A level in the working directory: its folder is ".".
    const std::filesystem::path qui = std::filesystem::current_path();
    std::filesystem::current_path(cartella.percorso());
    EXPECT_EQ(togli_temporanei_morti("level.map"), 1);
    std::filesystem::current_path(qui);
    EXPECT_FALSE(std::filesystem::exists(tenuto));
}
