/* The project's 15-bit linear congruential generator: the same sequence on every platform,
   so texts scrambled with its keystream stay readable everywhere. */
#ifndef ZORIM_SUPPORT_RAND15_H
#define ZORIM_SUPPORT_RAND15_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct rand15_state {
  uint32_t x;
} rand15_state;

static inline void rand15_seed(rand15_state* g, uint32_t seed) { g->x = seed; }

/* 0..32767 */
static inline int rand15_next(rand15_state* g) {
  g->x = g->x * 214013u + 2531011u;
  return (int)((g->x >> 16) & 0x7FFF);
}

#ifdef __cplusplus
}
#endif

#endif
