// SPDX-License-Identifier: GPL-3.0-or-later
// How fast `anteprima_livello --segui` follows a save, and what it costs
// while nothing changes. Under an X server (DISPLAY): it starts the preview
// on a level file of its own, then 50 times writes a new level and waits,
// reading the window's pixel through Xlib, until the picture shows it; the
// time from the writer's close() to that is one latency. Then it measures
// the preview's CPU time over 5 s of waiting with nothing to do.
// Prints "latenza mediana=MS p95=MS" and "cpu=PERCENT".
// Given the editor too, the 50 changes are typed at it instead, in a
// pseudo-terminal, and never saved: the preview draws them from the
// editor's journal, and the time from the Enter key to the picture is one
// latency. Prints "non_salvata mediana=MS p95=MS" only.
// Usage: latenza_anteprima ANTEPRIMA_LIVELLO [EDITOR_LIVELLI]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Orologio = std::chrono::steady_clock;

// The preview's palette for the block values used here (1 to 16).
constexpr unsigned char TAVOLOZZA[16][3] = {
    {200, 76, 12}, {60, 188, 252}, {0, 168, 0},    {252, 224, 168}, {168, 16, 0},  {248, 184, 0},
    {104, 68, 252}, {188, 188, 188}, {0, 120, 248}, {248, 120, 88},  {88, 216, 84}, {124, 124, 124},
    {216, 0, 204},  {0, 232, 216},   {136, 20, 0},  {252, 252, 252}};

void scrivi_livello(const std::string& file, int valore)
{
    std::string byte(7400, '\0');
    byte[0] = static_cast<char>(valore);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, byte.data(), byte.size()) != static_cast<ssize_t>(byte.size()))
        std::exit(1);
    ::close(fd);
}

Window cerca(Display* display, Window finestra)
{
    XClassHint classe{};
    if (XGetClassHint(display, finestra, &classe)) {
        const bool nostra = classe.res_name && std::strcmp(classe.res_name, "anteprima_livello") == 0;
        XFree(classe.res_name);
        XFree(classe.res_class);
        XWindowAttributes attributi{};
        if (nostra && XGetWindowAttributes(display, finestra, &attributi) && attributi.map_state == IsViewable)
            return finestra;
    }
    Window radice, genitore, *figli = nullptr;
    unsigned int quanti = 0;
    Window trovata = 0;
    if (XQueryTree(display, finestra, &radice, &genitore, &figli, &quanti)) {
        for (unsigned int i = 0; i < quanti && trovata == 0; ++i)
            trovata = cerca(display, figli[i]);
        XFree(figli);
    }
    return trovata;
}

bool mostra(Display* display, Window finestra, int valore)
{
    XImage* immagine = XGetImage(display, finestra, 8, 8, 1, 1, AllPlanes, ZPixmap);
    if (immagine == nullptr)
        return false;
    const unsigned long p = XGetPixel(immagine, 0, 0);
    const auto canale = [&](unsigned long maschera) {
        int spostamento = 0;
        while (maschera && !(maschera & 1)) {
            maschera >>= 1;
            ++spostamento;
        }
        return static_cast<int>((p >> spostamento) & 0xFF);
    };
    const unsigned char* atteso = TAVOLOZZA[valore - 1];
    const bool uguale = canale(immagine->red_mask) == atteso[0] && canale(immagine->green_mask) == atteso[1] &&
                        canale(immagine->blue_mask) == atteso[2];
    XDestroyImage(immagine);
    return uguale;
}

double cpu_secondi(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string campo;
    unsigned long utime = 0, stime = 0;
    for (int i = 1; i <= 15 && stat >> campo; ++i) {
        if (i == 14)
            utime = std::stoul(campo);
        if (i == 15)
            stime = std::stoul(campo);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The editor on `file` in a pseudo-terminal; its master side, or -1.
int avvia_editor(const char* editor, const std::string& cartella, pid_t& pid)
{
    char* programma = ::realpath(editor, nullptr);
    if (programma == nullptr)
        return -1;
    int terminale = -1;
    pid = ::forkpty(&terminale, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (::chdir(cartella.c_str()) != 0)
            ::_exit(127);
        ::execl(programma, programma, "level.map", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::free(programma);
    if (pid < 0)
        return -1;
    ::fcntl(terminale, F_SETFL, ::fcntl(terminale, F_GETFL) | O_NONBLOCK);
    return terminale;
}

// What the editor's terminal shows is not looked at, only taken away.
void svuota(int terminale)
{
    char dati[4096];
    while (::read(terminale, dati, sizeof dati) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    char cartella[] = "/tmp/latenza-XXXXXX";
    if (::mkdtemp(cartella) == nullptr)
        return 1;
    const std::string file = std::string(cartella) + "/level.map";
    scrivi_livello(file, 1);
    const pid_t anteprima = ::fork();
    if (anteprima == 0) {
        ::execl(argv[1], argv[1], file.c_str(), "--segui", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    Window finestra = 0;
    for (int i = 0; i < 400 && finestra == 0; ++i) {
        finestra = cerca(display, DefaultRootWindow(display));
        if (finestra == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int esito = 1;
    if (finestra != 0) {
        for (int i = 0; i < 200 && !mostra(display, finestra, 1); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pid_t editor = -1;
        const int terminale = argc == 3 ? avvia_editor(argv[2], cartella, editor) : -1;
        if (argc == 3 && terminale < 0)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(argc == 3 ? 500 : 0));
        std::vector<double> latenze;
        for (int prova = 0; prova < 50; ++prova) {
            const int valore = 2 + prova % 15;
            if (terminale >= 0) {
                svuota(terminale);
                const std::string linea = "fill 0 " + std::to_string(valore) + ",0,0\r";
                if (::write(terminale, linea.data(), linea.size()) != static_cast<ssize_t>(linea.size()))
                    return 1;
            } else {
                scrivi_livello(file, valore);
            }
            const auto chiuso = Orologio::now();
            while (!mostra(display, finestra, valore) && Orologio::now() - chiuso < std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            latenze.push_back(std::chrono::duration<double, std::milli>(Orologio::now() - chiuso).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::sort(latenze.begin(), latenze.end());
        if (terminale >= 0) {
            std::printf("non_salvata mediana=%.2f p95=%.2f\n", (latenze[24] + latenze[25]) / 2, latenze[47]);
            ::kill(editor, SIGKILL);
            ::waitpid(editor, nullptr, 0);
            ::unlink((std::string(cartella) + "/.level.map.giornale").c_str());
            ::kill(anteprima, SIGTERM);
            ::waitpid(anteprima, nullptr, 0);
            ::unlink(file.c_str());
            ::rmdir(cartella);
            return 0;
        }
        const double inizio = cpu_secondi(anteprima);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double cpu = cpu_secondi(anteprima) - inizio;
        std::printf("latenza mediana=%.2f p95=%.2f\n", (latenze[24] + latenze[25]) / 2, latenze[47]);
        std::printf("cpu=%.2f\n", 100 * cpu / 5);
        esito = 0;
    }
    ::kill(anteprima, SIGTERM);
    ::waitpid(anteprima, nullptr, 0);
    ::unlink(file.c_str());
    ::rmdir(cartella);
    return esito;
}
