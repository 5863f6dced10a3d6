/* A stand-in malloc for one test: loaded with LD_PRELOAD under the full-load
 * fingerprint run, it hands small blocks out of a region of its own from the top
 * down and gives freed blocks back in a random order (seed: WRENCH_HEAP_SEED), so
 * the addresses of the game's objects, and their order, have nothing to do with
 * the order they were made in. A run whose end follows its objects' addresses
 * anywhere (a sort, a tie broken or a container ordered by pointer) ends
 * differently under it than with glibc's malloc. Large blocks and aligned ones
 * stay with glibc. Built only for the plain build: the sanitizers bring their own. */
#define _GNU_SOURCE
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

extern void* __libc_malloc(size_t);
extern void __libc_free(void*);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_calloc(size_t, size_t);

#define REGION_BYTES (8ull << 30) /* reserved, not committed */
#define GRAIN 16
#define CLASSES 64 /* blocks of up to 63 grains here; larger ones go to glibc */
#define KEPT 4096  /* freed blocks kept per class for reuse */

static char* region;
static char* regionTop;
static void* freed[CLASSES][KEPT];
static int freedCount[CLASSES];
static uint64_t state;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static uint64_t Next(void) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static int Setup(void) {
    if (region) {
        return 1;
    }
    void* mapped = mmap(0, REGION_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
        return 0;
    }
    region = (char*)mapped;
    regionTop = region + REGION_BYTES;
    const char* seed = getenv("WRENCH_HEAP_SEED");
    state = (seed ? strtoull(seed, 0, 10) : 1) * 2654435761ull + 88172645463325252ull;
    return 1;
}

static int Ours(const void* p) {
    return region && (const char*)p >= region && (const char*)p < region + REGION_BYTES;
}

/* Each block has one grain in front of it that holds its class. */
static size_t ClassOf(const void* p) {
    return ((const size_t*)p)[-2];
}

void* malloc(size_t size) {
    const size_t grains = (size + GRAIN - 1) / GRAIN + (size == 0);
    if (grains >= CLASSES) {
        return __libc_malloc(size);
    }
    pthread_mutex_lock(&lock);
    void* block = 0;
    if (Setup()) {
        const int c = (int)grains;
        if (freedCount[c] > 0 && Next() % 4 != 0) {
            const int i = (int)(Next() % (uint64_t)freedCount[c]);
            block = freed[c][i];
            freed[c][i] = freed[c][--freedCount[c]];
        } else if (regionTop - region > (long)((grains + 3) * GRAIN)) {
            regionTop -= (grains + 1 + Next() % 3) * GRAIN; /* a random gap between blocks */
            block = regionTop + GRAIN;
            ((size_t*)block)[-2] = grains;
        }
    }
    pthread_mutex_unlock(&lock);
    return block ? block : __libc_malloc(size);
}

void free(void* p) {
    if (!p) {
        return;
    }
    if (!Ours(p)) {
        __libc_free(p);
        return;
    }
    pthread_mutex_lock(&lock);
    const size_t c = ClassOf(p);
    if (freedCount[c] < KEPT) {
        freed[c][freedCount[c]++] = p;
    } else {
        freed[c][Next() % KEPT] = p; /* the one it replaces is never handed out again */
    }
    pthread_mutex_unlock(&lock);
}

void* calloc(size_t count, size_t size) {
    if (size != 0 && count > (size_t)-1 / size) {
        return 0;
    }
    const size_t bytes = count * size;
    if (bytes >= (CLASSES - 1) * GRAIN) {
        return __libc_calloc(count, size);
    }
    void* block = malloc(bytes);
    if (block) {
        memset(block, 0, bytes);
    }
    return block;
}

void* realloc(void* p, size_t size) {
    if (!p) {
        return malloc(size);
    }
    if (!Ours(p)) {
        return __libc_realloc(p, size);
    }
    const size_t room = ClassOf(p) * GRAIN;
    if (size <= room && size > 0) {
        return p;
    }
    void* moved = malloc(size);
    if (moved) {
        memcpy(moved, p, room < size ? room : size);
        free(p);
    }
    return moved;
}
