/* Loaded with LD_PRELOAD into the game by scripts/perf: counts the frames the game presents and
   notes when the first one was shown, then writes both to $CASTLE_PERF_OUT at exit.
   $CASTLE_PERF_T0 is the CLOCK_MONOTONIC time (ns) at which the game was started. With
   $CASTLE_PERF_FROM=K it also writes the process's CPU seconds (user + system) spent after the
   K-th present and the number of presents after it: the steady cost of a stretch of frames. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

static unsigned long long presents, from;
static double firstPresentSeconds = -1, cpuAtFrom = -1;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double CpuSeconds(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)u.ru_utime.tv_sec + (double)u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec +
           (double)u.ru_stime.tv_usec / 1e6;
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* f = getenv("CASTLE_PERF_FROM");
        from = f ? strtoull(f, NULL, 10) : 0;
    }
    real(renderer);
    if (presents++ == 0) {
        const char* t0 = getenv("CASTLE_PERF_T0");
        firstPresentSeconds = t0 ? Now() - strtod(t0, NULL) / 1e9 : -1;
    }
    if (from && presents == from) cpuAtFrom = CpuSeconds();
}

__attribute__((destructor)) static void Report(void) {
    const char* path = getenv("CASTLE_PERF_OUT");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%llu %.6f", presents, firstPresentSeconds);
    if (cpuAtFrom >= 0) fprintf(f, " %.6f %llu", CpuSeconds() - cpuAtFrom, presents - from);
    fprintf(f, "\n");
    fclose(f);
}
