/* The floor under the game on a terminal: sets the terminal up as little as
 * a full-screen program must (the terminal type's description, raw mode),
 * writes a first screen recorded from the game in one write, and then
 * either waits for a key or replays a recording of the game's later
 * updates, each at its moment.
 *
 * Usage: mk_floor_terminal FIRST-SCREEN [REPLAY]
 * REPLAY: "MKREPLAY <period ns> <count>\n", then <count> updates, each
 * "<offset ns> <length>\n" and <length> bytes; the offsets are within one
 * period, which repeats until the program is ended. */
#define _GNU_SOURCE
#include <curses.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

/* The whole file, with a NUL after it for sscanf. */
static char* slurp(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (!f) { perror(path); exit(2); }
    size_t cap = 1 << 16, n = 0, got;
    char* data = malloc(cap + 1);
    while (data && (got = fread(data + n, 1, cap - n, f)) > 0) {
        n += got;
        if (n == cap) data = realloc(data, (cap *= 2) + 1);
    }
    fclose(f);
    if (!data) exit(2);
    data[n] = '\0';
    *size = n;
    return data;
}

static void writeAll(const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) exit(1);
        p += w;
        n -= (size_t)w;
    }
}

struct Update {
    long long offset;
    size_t length;
    const char* bytes;
};

int main(int argc, char** argv) {
    if (argc < 2) { fputs("usage: mk_floor_terminal FIRST-SCREEN [REPLAY]\n", stderr); return 2; }
    int err = 0;
    if (setupterm(NULL, STDOUT_FILENO, &err) != OK) { fputs("mk_floor_terminal: no terminal type\n", stderr); return 2; }
    struct termios saved, raw;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) { perror("tcgetattr"); return 2; }
    raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    size_t firstSize;
    char* first = slurp(argv[1], &firstSize);
    writeAll(first, firstSize);

    if (argc < 3) {
        char key;
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
        }
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        return 0;
    }

    size_t size;
    char* replay = slurp(argv[2], &size);
    long long period = 0;
    int count = 0, used = 0;
    /* Each line's end is one newline, matched by hand: a scanf blank would
     * also take the blanks that may begin an update's bytes. */
    if (sscanf(replay, "MKREPLAY %lld %d%n", &period, &count, &used) != 2 || period <= 0 || count <= 0 ||
        replay[used] != '\n') {
        fputs("mk_floor_terminal: not a replay\n", stderr);
        return 2;
    }
    struct Update* updates = calloc((size_t)count, sizeof *updates);
    size_t at = (size_t)used + 1;
    for (int i = 0; i < count; ++i) {
        size_t length = 0;
        if (at >= size || sscanf(replay + at, "%lld %zu%n", &updates[i].offset, &length, &used) != 2 ||
            replay[at + (size_t)used] != '\n' || at + (size_t)used + 1 + length > size) {
            fputs("mk_floor_terminal: replay cut short\n", stderr);
            return 2;
        }
        updates[i].bytes = replay + at + used + 1;
        updates[i].length = length;
        at += (size_t)used + 1 + length;
    }

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    long long base = start.tv_sec * 1000000000LL + start.tv_nsec;
    for (long long round = 0;; ++round) {
        for (int i = 0; i < count; ++i) {
            const long long t = base + round * period + updates[i].offset;
            const struct timespec when = {t / 1000000000LL, t % 1000000000LL};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, NULL) == EINTR) {
            }
            writeAll(updates[i].bytes, updates[i].length);
        }
    }
}
