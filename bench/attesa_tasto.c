/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Opens a small window and waits for a key with attendi_un_tasto, saying on
 * standard output when it starts waiting and, at the end, how long the wait
 * took and how much CPU it used. Driven by the X tests and the benchmark. */
#include <stdio.h>
#include <sys/resource.h>
#include <time.h>

#include "vidaux.h"

static double adesso(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double cpu(void)
{
    struct rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    return (double)uso.ru_utime.tv_sec + (double)uso.ru_utime.tv_usec / 1e6 +
           (double)uso.ru_stime.tv_sec + (double)uso.ru_stime.tv_usec / 1e6;
}

int main(void)
{
    SDL_Surface *schermo = init(320, 240, 0);
    SDL_Flip(schermo);
    printf("pronto %dx%d\n", schermo->w, schermo->h);
    fflush(stdout);
    const double inizio = adesso(), cpu_inizio = cpu();
    attendi_un_tasto();
    const double durata = adesso() - inizio, cpu_usata = cpu() - cpu_inizio;
    printf("fine parete=%.3f cpu=%.3f\n", durata, cpu_usata);
    return 0;
}
