/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Asks a window to close as a window manager's close button does: a
 * WM_DELETE_WINDOW message. Usage: chiudi_finestra WINDOW-ID */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    Display *display = XOpenDisplay(NULL);
    if (display == NULL)
        return 1;
    XEvent evento = {0};
    evento.xclient.type = ClientMessage;
    evento.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    evento.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    evento.xclient.format = 32;
    evento.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    evento.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, evento.xclient.window, False, NoEventMask, &evento);
    XCloseDisplay(display);
    return 0;
}
