// Waiting on descriptor 0, and the hang-up read on it.
#include "terminale_ingresso.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "copia_hup.h"
#include "sessione.h"

void attendi_ingresso()
{
    pollfd attesa{STDIN_FILENO, POLLIN, 0};
    ::poll(&attesa, 1, -1);
}

// The kernel signals the shell first, and it passes SIGHUP on only after
// this read has already seen the end.
void se_il_terminale_e_chiuso(int errore)
{
    if (!sessione.ingresso.terminale || (errore != 0 && errore != EIO))
        return;
    if (errore == 0) {
        pollfd stato{STDIN_FILENO, POLLIN, 0};
        termios modi{};
        const bool appeso = (::poll(&stato, 1, 0) == 1 && (stato.revents & POLLHUP)) ||
                            (::tcgetattr(STDIN_FILENO, &modi) != 0 && errno == EIO);
        if (!appeso)
            return;
    }
    chiusura_del_terminale();
}
