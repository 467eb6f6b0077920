/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A game's plugin: a shared object with the vidaux archive linked in. */
#include <vidaux.h>

Uint32 fps_del_plugin(void)
{
    return get_fps();
}
