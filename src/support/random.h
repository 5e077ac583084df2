/* Random numbers: the Mersenne Twister (MT19937) for script draws and random texts, and the
   small seeded runtime generator behind rand_range and one kind of random text. */
#ifndef ZORIM_SUPPORT_RANDOM_H
#define ZORIM_SUPPORT_RANDOM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Twister: seeds itself from the clock on its first draw unless seeded before. */
void mt_seed(uint32_t seed);
void mt_seed_time(uint32_t seed);
int mt_random_range(int lo, int hi);

/* The runtime generator: state = state * 1103515245 + 12345, draws (state >> 16) & 0x7FFF.
   Fixed for good so seeded scripts repeat their draws. (The scrambler keeps its own generator.) */
void crt_srand(uint32_t seed);
int crt_rand(void);
void seed_rand(uint32_t seed);
int rand_range(int lo, int hi);
int rand_mod(uint32_t n);

/* n characters of the given kind (0..16, others mixed) into buffer (n + 1 bytes), drawn by the
   Twister when use_twister is set, else by the runtime generator. */
char* random_text(char* buffer, int n, int kind, int use_twister);

/* Back to the start-up state: Twister unseeded, runtime generator seeded with 1. */
void random_state_reset(void);

#ifdef __cplusplus
}
#endif

#endif
