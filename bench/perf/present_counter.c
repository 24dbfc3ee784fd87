/* Loaded with LD_PRELOAD into the game by scripts/perf: counts the frames the game presents and
   notes when the first one was shown, then writes both to $CASTLE_PERF_OUT at exit.
   $CASTLE_PERF_T0 is the CLOCK_MONOTONIC time (ns) at which the game was started. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static unsigned long long presents;
static double firstPresentSeconds = -1;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (presents++ == 0) {
        const char* t0 = getenv("CASTLE_PERF_T0");
        firstPresentSeconds = t0 ? Now() - strtod(t0, NULL) / 1e9 : -1;
    }
}

__attribute__((destructor)) static void Report(void) {
    const char* path = getenv("CASTLE_PERF_OUT");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%llu %.6f\n", presents, firstPresentSeconds);
    fclose(f);
}
