/* Preloaded into the game under a display (LD_PRELOAD), notes every
 * SDL_UpdateWindowSurfaceRects the game makes: one line to the file named
 * by MK_RECT_LOG, "seconds count x,y,w,h ...", with the monotonic clock's
 * time, then hands the call on to SDL. The window floor replays such lines. */
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*UpdateRects)(SDL_Window*, const SDL_Rect*, int);

static UpdateRects real(void) {
    static UpdateRects found;
    if (!found) found = (UpdateRects)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    if (!found) {
        /* SDL opened later by dlopen, outside the program's own scope. */
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (sdl) found = (UpdateRects)dlsym(sdl, "SDL_UpdateWindowSurfaceRects");
    }
    return found;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
    static int fd = -2;
    if (fd == -2) {
        const char* path = getenv("MK_RECT_LOG");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (fd >= 0) {
        char line[4096];
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        int n = snprintf(line, sizeof line, "%lld.%09ld %d", (long long)now.tv_sec, now.tv_nsec, numrects);
        for (int i = 0; i < numrects && n < (int)sizeof line - 64; ++i)
            n += snprintf(line + n, sizeof line - n, " %d,%d,%d,%d", rects[i].x, rects[i].y, rects[i].w, rects[i].h);
        line[n++] = '\n';
        if (write(fd, line, (size_t)n) < 0) fd = -1;
    }
    UpdateRects next = real();
    return next ? next(window, rects, numrects) : -1;
}
