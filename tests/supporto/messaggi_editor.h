// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's own texts that several tests expect, spelled out here rather
// than taken from its code, so a changed message shows.
#pragma once

#include <string>

// What the command loop says first, on standard error.
inline const std::string BANNER =
    "Programma editing livelli platform; scrivere 'help' per un elenco dei comandi\n\n";

// The messages and questions that more than one test expects.
inline const std::string NON_RICONOSCIUTO = "comando non riconosciuto\n";
inline const std::string NON_CONSENTITA = "riga non consentita!\n";
inline const std::string MANCA = "bisogna inserire la tripletta!\n";
inline const std::string NUOVO = "nuovo livello: il file non esiste ancora\n";
inline const std::string GIA_ESISTENTE = "file gi\xC3\xA0 esistente\n";
// help's text, byte for byte.
inline const std::string AIUTO =
    "Programma di generazione mappa per platform: inserisce una riga per volta, in uno schema "
    "50x37, le triplette che costituiranno lo schema del gioco\n\n"
    "Elenco comandi disponibili: (* = da completare)\n"
    "\thelp:\tQuesto messaggio\n"
    "\tquit:\tEsce dal programma\n"
    "\topen:\tapre un file da cui leggere i dati\n"
    "\tsave:\tsalva su file\n"
    "\tadd:\tinserisce una tripletta:\n"
    "\t\tbisogna specificare la colonna e la tripletta\n"
    "\t*edit:\tedita la riga indicata lasciando i dati presenti\n"
    "\tfill:\triempe una riga con la tripletta\n"
    "\tshow:\tmostra il numero di riga indicato\n"
    "\tblok:\tmostra TUTTI i valori dei blocchi\n"
    "\t*story:\tinserisce lo scopo del livello\n"
    "\t*null:\tgenera uno schema vuoto\n";
// On standard output, as readline's prompt is.
inline const std::string DOMANDA_SOVRASCRIVI = "vuoi sovrascriverlo? ";
inline const std::string DOMANDA_APRI = "modifiche non salvate: continuare? ";
