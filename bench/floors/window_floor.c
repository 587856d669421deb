/* The floor under the game in a window: an SDL program that opens a window
 * of the game's size, draws into its software surface and shows the
 * rectangles the game shows, at the moments it shows them, reading its
 * events once per update as any SDL program must. Without a replay it
 * shows the window and waits for its events.
 *
 * Usage: mk_floor_window WIDTH HEIGHT [REPLAY]
 * REPLAY: "MKRECTS <period ns> <count>\n", then <count> lines
 * "<offset ns> <n> x,y,w,h ..." (offsets within one period, which repeats
 * until the program is ended). */
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

struct Update {
    long long offset;
    int count;
    SDL_Rect* rects;
};

int main(int argc, char** argv) {
    if (argc < 3) { fputs("usage: mk_floor_window WIDTH HEIGHT [REPLAY]\n", stderr); return 2; }
    const int width = atoi(argv[1]), height = atoi(argv[2]);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) { fprintf(stderr, "mk_floor_window: %s\n", SDL_GetError()); return 2; }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
    if (!surface) { fprintf(stderr, "mk_floor_window: %s\n", SDL_GetError()); return 2; }
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);

    if (argc < 4) {
        SDL_Event event;
        while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        }
        SDL_Quit();
        return 0;
    }

    FILE* f = fopen(argv[3], "r");
    if (!f) { perror(argv[3]); return 2; }
    long long period = 0;
    int count = 0;
    if (fscanf(f, "MKRECTS %lld %d", &period, &count) != 2 || period <= 0 || count <= 0) {
        fputs("mk_floor_window: not a replay\n", stderr);
        return 2;
    }
    struct Update* updates = calloc((size_t)count, sizeof *updates);
    for (int i = 0; i < count; ++i) {
        if (fscanf(f, "%lld %d", &updates[i].offset, &updates[i].count) != 2 || updates[i].count < 0) {
            fputs("mk_floor_window: replay cut short\n", stderr);
            return 2;
        }
        updates[i].rects = calloc((size_t)updates[i].count + 1, sizeof(SDL_Rect));
        for (int j = 0; j < updates[i].count; ++j) {
            SDL_Rect* r = &updates[i].rects[j];
            if (fscanf(f, " %d,%d,%d,%d", &r->x, &r->y, &r->w, &r->h) != 4) {
                fputs("mk_floor_window: replay cut short\n", stderr);
                return 2;
            }
        }
    }
    fclose(f);

    const Uint32 colours[2] = {SDL_MapRGB(surface->format, 0, 0, 0), SDL_MapRGB(surface->format, 170, 0, 0)};
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const long long base = start.tv_sec * 1000000000LL + start.tv_nsec;
    for (long long round = 0;; ++round) {
        for (int i = 0; i < count; ++i) {
            const long long t = base + round * period + updates[i].offset;
            const struct timespec when = {t / 1000000000LL, t % 1000000000LL};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, NULL) == EINTR) {
            }
            for (int j = 0; j < updates[i].count; ++j)
                SDL_FillRect(surface, &updates[i].rects[j], colours[(round + i + j) & 1]);
            SDL_UpdateWindowSurfaceRects(window, updates[i].rects, updates[i].count);
            SDL_PumpEvents();
        }
    }
}
