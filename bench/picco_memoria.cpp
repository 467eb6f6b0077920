// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program with standard input from a file and prints the peak
// resident memory it reached, in KiB.
// Usage: picco_memoria INPUT PROGRAM [ARG...]
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: picco_memoria INPUT PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    const pid_t figlio = fork();
    if (figlio == 0) {
        const int ingresso = open(argv[1], O_RDONLY);
        const int nulla = open("/dev/null", O_WRONLY);
        if (ingresso < 0 || nulla < 0)
            _exit(127);
        dup2(ingresso, 0);
        dup2(nulla, 1);
        dup2(nulla, 2);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int stato = 0;
    waitpid(figlio, &stato, 0);
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    std::printf("%ld\n", uso.ru_maxrss);
    return 0;
}
