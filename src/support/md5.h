/* MD5 digests of memory blocks and files, written as 32 lower-case hex chars.
   Also the first step of every hash-table lookup. */
#ifndef ZORIM_SUPPORT_MD5_H
#define ZORIM_SUPPORT_MD5_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct md5_context {
  uint32_t state[4];
  uint32_t count[2]; /* message length in bits, low word first */
  unsigned char buffer[64];
} md5_context;

void md5_init(md5_context* ctx);
void md5_update(md5_context* ctx, const unsigned char* bytes, unsigned count);
/* Writes the 16-byte digest and wipes the context. */
void md5_final(unsigned char digest[16], md5_context* ctx);
/* out: 33 bytes. */
void md5_hex_digest(const unsigned char digest[16], char* out);
/* The 16-byte digest of count bytes (a short text in one block, without a context). */
void md5_digest(const void* bytes, size_t count, unsigned char digest[16]);
/* md5_digest of four texts at once (faster than one by one when all are below 56 bytes). */
void md5_digest4(const void* const bytes[4], const size_t counts[4], unsigned char digests[4][16]);
/* md5_digest4 of eight texts (faster again where the processor has wide vectors). */
void md5_digest8(const void* const bytes[8], const size_t counts[8], unsigned char digests[8][16]);
/* A negative count writes "". */
void md5_of_data(char* out, const void* bytes, int count);
/* 1 and the digest when the regular file could be read whole (an empty file included);
   0 and "" when it cannot be opened, is not a regular file, or a read fails. */
short md5_of_file(const char* path, char* out);

#ifdef __cplusplus
}
#endif

#endif
