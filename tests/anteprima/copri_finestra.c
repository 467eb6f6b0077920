/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Covers the top-left of the screen with a window of one plain colour for a
 * while, then takes it away, as another program's window passing over.
 * Usage: copri_finestra MILLISECONDS */
#include <X11/Xlib.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    Display *display = XOpenDisplay(NULL);
    if (display == NULL)
        return 1;
    XSetWindowAttributes attributi = {0};
    attributi.background_pixel = 0xFF00FF; /* magenta: in no level's palette */
    attributi.override_redirect = True;
    const Window sopra = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 800, 600, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWBackPixel | CWOverrideRedirect, &attributi);
    XMapRaised(display, sopra);
    XSync(display, False);
    const long ms = strtol(argv[1], NULL, 10);
    const struct timespec attesa = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&attesa, NULL);
    XDestroyWindow(display, sopra);
    XCloseDisplay(display);
    return 0;
}
