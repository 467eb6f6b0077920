// SPDX-License-Identifier: GPL-3.0-or-later
// The change journal: beside a level file, while the grid differs from what
// the file holds, the grid the session started from and every change since,
// each on the disk as it is made, so that a crash loses none of them.
//
// THE FILE (every number little-endian)
//   header  "LVGIORN1", u32 writer's process id, i64 time it was started
//           (seconds since 1970), u32 objective length L, the grid's
//           7400-byte image, L bytes of objective, u32 crc32 of all before.
//           Its grid and objective are the level the session started from,
//           what the level file held then: a later look at the file tells
//           from them whether another program changed it since.
//   record  u8 0xD7, u8 type, u32 number (0, 1, ... after the header),
//           u32 payload length P, P bytes, u32 crc32 of all before in it.
//           The type: 1 a change, 2 an undo, 3 a redo, 4 an objective, 5 a
//           level (TipoVoce).
//           A change, undo or redo: u16 runs, then for each run u16 first
//           cell, u16 cells, that many cell values (i32): the values it sets;
//           a count with its top bit (0x8000) set is followed by one value,
//           which every cell of the run takes.
//           An objective: its bytes, none when it was removed.
//           A level, one change of the grid and the objective together:
//           the runs as a change's, then the objective's bytes (none when
//           it was removed), so that no crash keeps one without the other.
//           A header's or record's objective that is not one (obiettivo.h)
//           makes it damaged, as a wrong crc does.
//   A record holds what it sets, not what it took back: applying the whole
//   records in order from the header's grid gives the session's grid.
//
// nome_giornale(file, numero)
//   The journal's names beside FILE, NAME being FILE's last component:
//   ".NAME.giornale" (numero 1), the first editor's, then ".NAME.giornale.2"
//   up to ".NAME.giornale.16" (NOMI_GIORNALE), for an editor that finds the
//   names before taken: by another live editor, by a crashed session's
//   journal, or by something that is not a journal of ours.
// numero_giornale(file, voce)
//   The number of the name VOCE (a last component) among FILE's journal
//   names, or 0 when it is none of them.
// nome_giornale_vecchio(file)
//   ".NAME.swp": the name earlier versions gave their journal. It is Vim's
//   own swap file's name, so a file there is a journal only when it begins
//   as ours do (inizia_come_giornale).
//
// leggi_giornale(byte)
//   What a journal's bytes hold: `valido` false when its header is not
//   whole and intact, and then nothing in it is a grid. Otherwise every
//   whole record before the first damage is applied; `perdute` counts the
//   records from the damage on (a record cut short, a byte changed: the
//   intact ones after it are counted too, but never applied).
//
// cerca_giornale(nome)
//   Looks at what has the journal's name, without ever waiting (a FIFO) or
//   following a link, and without writing: nothing there; a journal a live
//   editor holds (its lock is taken), with its header's process id; one no
//   process holds, a crashed session's, kept open and locked until
//   `scarta_giornale` or `rilascia_giornale`, so no other editor takes it
//   meanwhile; or something that is not ours to read (a link, a FIFO, a
//   folder, a file with more than one name or of another owner, a file
//   that does not begin with the journal's magic: no lock is ever taken
//   on it, and nothing past its first bytes is read). A lock
//   held for an instant by a reader (segui_giornale) is asked again for
//   some 15 ms before the journal counts as a live editor's.
//
// crea_giornale(giornale, nome, schema, obiettivo, sostituito)
//   Starts a journal at NOME with SCHEMA as its grid: written and flushed
//   (fsync) under a new name beside it made with O_EXCL, locked, then
//   renamed to NOME, so that a reader finds a whole header or nothing, and
//   nothing planted at NOME is ever opened; SIGINT, SIGTERM, SIGHUP and
//   SIGQUIT are held off meanwhile, so none leaves the new file behind (a
//   handler that comes then runs once the mask is back). The rename takes
//   NOME only when nothing has it (EEXIST otherwise), or when it is still
//   the crashed journal `sostituito` holds. 0, or the errno of what failed, and then
//   no file is left behind.
//
// annota_celle / annota_obiettivo / annota_livello
//   Appends one record in a single write (annota_livello: the level record,
//   grid and objective). Past LIMITE_GIORNALE the journal
//   is written afresh instead (as crea_giornale does, over itself): its
//   header as it began, then the one record that takes that level to the
//   grid and objective after the change. A record that does not
//   go in whole is taken back, or the journal written afresh; 0, or the
//   errno of what failed, the journal still open for the caller to close.
//   `rinnovi` counts the files a journal has been: each is another inode.
//
// sincronizza_giornale: fdatasync when something was written since the last.
// chiudi_giornale: removes the journal (when its name is still this file)
//   and closes it. lascia_giornale: closes it and leaves it, as a crash would.
//
// segui_giornale(nome, ripresa)
//   For a reader beside a live editor: true, and what the journal holds,
//   when a live editor holds it; false when there is none, or it is a
//   crashed one, or not ours, or its header is not whole.
// segui_giornali(file, ripresa)
//   segui_giornale on FILE's journal names in their order: the first live
//   editor's journal.
//
// togli_temporanei_morti(file)
//   Removes what a killed session left of its journal's new file beside
//   FILE: a journal is replaced (written afresh, or over a crashed one)
//   from a whole file linked at a temporary name and renamed at once, and
//   where the folder takes no unnamed file every journal starts under a
//   temporary name. Only a file whose name is exactly such a temporary's
//   (the root a journal's name of FILE gives, the old one's too, then six
//   of the random characters) goes, and only when it is ours to read as
//   cerca_giornale says (a regular file of one name and of this user that
//   begins with the journal's magic) and no process holds its lock: a
//   live editor's new file is locked before it has any name. How many
//   went. The folder is read, so a caller looks only where a killed
//   session may have left one: beside a crashed journal, or where the
//   journal itself had to start under a temporary name (`con_nome`).
//
// scrivi_senza_sostituire(nome, byte, permessi)
//   BYTE as a new file NOME, as a rescued grid is kept: written under a
//   new name beside it (O_EXCL, PERMESSI less the umask), flushed, renamed
//   to NOME only where nothing has that name (EEXIST otherwise, so no
//   earlier rescue is ever replaced), the folder flushed. 0, or the errno
//   of what failed, and then no file is left behind.
//
// Every call goes through the level library's table of system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "livello/schema.h"

inline constexpr std::size_t LIMITE_GIORNALE = std::size_t{1} << 20;
inline constexpr std::string_view MAGIA_GIORNALE{"LVGIORN1", 8};
inline constexpr int NOMI_GIORNALE = 16;

enum class TipoVoce : std::uint8_t { MODIFICA = 1, ANNULLA = 2, RIPRISTINA = 3, OBIETTIVO = 4, LIVELLO = 5 };

std::string nome_giornale(std::string_view file_livello, int numero = 1);
int numero_giornale(std::string_view file_livello, std::string_view voce);
std::string nome_giornale_vecchio(std::string_view file_livello);
// Whether BYTE begins with the journal's magic.
bool inizia_come_giornale(std::span<const unsigned char> byte);

// ---- The format ----

struct Ripresa {
    bool valido = false;        // the header is whole: without it nothing else counts
    pid_t pid = 0;              // its writer's process id
    std::int64_t inizio = 0;    // when its writer started it, seconds since 1970
    Schema schema{};            // the grid after every whole record
    std::string obiettivo;      // the objective likewise
    Schema partenza{};          // the grid its header holds: the level the session started from
    std::string obiettivo_partenza;  // and that level's objective
    std::size_t voci = 0;       // whole records applied
    std::size_t perdute = 0;    // records lost to a cut or damage
};

Ripresa leggi_giornale(std::span<const unsigned char> byte);

std::string intestazione_giornale(pid_t pid, std::int64_t inizio, const Schema& schema,
                                  std::string_view obiettivo);
// The record of a change from `prima` to `dopo`: the runs they differ in,
// with `dopo`'s values.
std::string voce_celle(TipoVoce tipo, std::uint32_t numero, const Schema& prima, const Schema& dopo);
std::string voce_obiettivo(std::uint32_t numero, std::string_view obiettivo);
// The level record: `voce_celle`'s runs, then `obiettivo`.
std::string voce_livello(std::uint32_t numero, const Schema& prima, const Schema& dopo, std::string_view obiettivo);

// ---- The file of a session ----

struct Giornale {
    int fd = -1;                    // open and locked by this process; -1: none
    int blocco = -1;                // when not -1, the descriptor holding the lock, `fd` writing
    std::string nome;               // its name, beside the level file
    std::uint64_t lunghezza = 0;    // its bytes, all whole records
    std::uint32_t voci = 0;         // records after its header
    bool da_sincronizzare = false;  // written since the last fdatasync
    std::string intestazione;       // its header, which a file written afresh keeps
    Schema partenza{};              // the header's level, from which that file's records start
    std::string obiettivo_partenza;
    std::uint32_t rinnovi = 0;      // files it has been, each a new inode
    bool con_nome = false;          // its file was made under a temporary name: the folder takes no unnamed file
};

enum class Trovato {
    NESSUNO,      // nothing has the name
    VIVO,         // a live editor's journal
    ABBANDONATO,  // a crashed session's journal
    ESTRANEO,     // something not ours to read: `errore` says what
    ILLEGGIBILE,  // it could not be looked at: `errore` says why
};

struct GiornaleTrovato {
    Trovato stato = Trovato::NESSUNO;
    std::string nome;           // the name looked at
    int errore = 0;             // ESTRANEO: ELOOP a link, ENOTSUP not a file, EMLINK
                                // another name, EPERM another owner, EBADMSG no journal's
                                // magic; ILLEGGIBILE: errno
    int fd = -1;                // ABBANDONATO: open and locked until released
    dev_t dispositivo = 0;      // the file found, so that only it is ever removed
    ino_t inode = 0;
    std::int64_t scritto = 0;   // its last write, seconds since 1970
    Ripresa ripresa;            // VIVO: its header (`pid`); ABBANDONATO: all it holds
};

GiornaleTrovato cerca_giornale(const std::string& nome);
// ABBANDONATO: removes it when the name is still that file; true if gone.
// Releases it either way.
bool scarta_giornale(GiornaleTrovato& trovato);
void rilascia_giornale(GiornaleTrovato& trovato);

int crea_giornale(Giornale& giornale, const std::string& nome, const Schema& schema,
                  std::string_view obiettivo, const GiornaleTrovato* sostituito = nullptr);
int annota_celle(Giornale& giornale, TipoVoce tipo, const Schema& prima, const Schema& dopo,
                 std::string_view obiettivo);
int annota_obiettivo(Giornale& giornale, const Schema& schema, std::string_view obiettivo);
int annota_livello(Giornale& giornale, const Schema& prima, const Schema& dopo, std::string_view obiettivo);
int sincronizza_giornale(Giornale& giornale);
void chiudi_giornale(Giornale& giornale);
void lascia_giornale(Giornale& giornale);

bool segui_giornale(const std::string& nome, Ripresa& ripresa);
bool segui_giornali(const std::string& file_livello, Ripresa& ripresa);

int togli_temporanei_morti(const std::string& file_livello);

int scrivi_senza_sostituire(const std::string& nome, std::string_view byte, mode_t permessi);
