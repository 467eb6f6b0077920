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
// On standard output, as readline's prompt is.
inline const std::string DOMANDA_SOVRASCRIVI = "vuoi sovrascriverlo? ";
inline const std::string DOMANDA_APRI = "modifiche non salvate: continuare? ";
