// SPDX-License-Identifier: GPL-3.0-or-later
// Straight from the server with XGetImage: a program started for each pixel
// took tens of seconds on a loaded machine, and one waits for ever on a
// window that is gone.
#include "pixel_x11.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window that is gone, or a point off it, is an X error: the default
// handler would end the test program.
int errori_visti = 0;

int conta_errore(Display*, XErrorEvent*)
{
    ++errori_visti;
    return 0;
}

// The colour's byte under a mask of the visual, whatever its shift.
int componente(unsigned long valore, unsigned long maschera)
{
    if (maschera == 0)
        return -1;
    int spostamento = 0;
    while (!(maschera & 1)) {
        maschera >>= 1;
        ++spostamento;
    }
    const unsigned long livello = (valore >> spostamento) & maschera;
    return static_cast<int>(livello * 255 / maschera);
}

}  // namespace

Rgb pixel_finestra(const std::string& finestra, int x, int y)
{
    const Rgb nessuno{-1, -1, -1};
    char* fine = nullptr;
    const unsigned long id = std::strtoul(finestra.c_str(), &fine, 0);
    if (finestra.empty() || (*fine != '\0' && *fine != '\n'))
        return nessuno;
    Display* schermo = XOpenDisplay(nullptr);
    if (schermo == nullptr)
        return nessuno;
    errori_visti = 0;
    XErrorHandler prima = XSetErrorHandler(conta_errore);
    Rgb colore = nessuno;
    XWindowAttributes attributi;
    if (XGetWindowAttributes(schermo, id, &attributi) != 0 && errori_visti == 0) {
        XImage* immagine = XGetImage(schermo, id, x, y, 1, 1, AllPlanes, ZPixmap);
        XSync(schermo, False);
        if (immagine != nullptr && errori_visti == 0) {
            const unsigned long valore = XGetPixel(immagine, 0, 0);
            colore = {componente(valore, attributi.visual->red_mask),
                      componente(valore, attributi.visual->green_mask),
                      componente(valore, attributi.visual->blue_mask)};
        }
        if (immagine != nullptr)
            XDestroyImage(immagine);
    }
    XSync(schermo, False);
    XSetErrorHandler(prima);
    XCloseDisplay(schermo);
    return colore;
}

bool pixel_diventa(const std::string& finestra, int x, int y, Rgb atteso, std::chrono::milliseconds limite)
{
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    for (;;) {
        const Rgb visto = pixel_finestra(finestra, x, y);
        if (visto == atteso)
            return true;
        if (std::chrono::steady_clock::now() >= scadenza) {
            ADD_FAILURE() << "time-out: pixel " << x << "," << y << " of the window is " << visto << ", not "
                          << atteso << ", after " << limite.count() << " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
