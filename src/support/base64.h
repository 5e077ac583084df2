/* Base64 with the standard alphabet: encoding with optional line wrapping, and a forgiving decoder. */
#ifndef ZORIM_SUPPORT_BASE64_H
#define ZORIM_SUPPORT_BASE64_H

#ifdef __cplusplus
extern "C" {
#endif

/* Encodes n bytes into a new heap string stored in *out (the caller frees it) and returns it.
   line_length < 4: one line; otherwise rounded up to a multiple of 4, each full line ended by
   CR LF (crlf set) or LF. Null, with nothing allocated, when *out is not null, data is null,
   n is negative or memory runs out. */
char* EncodeString64(const char* data, char** out, int n, int line_length, short crlf);

/* Decodes text into a new zeroed heap buffer stored in *out (the caller frees it) and returns the
   byte count; the bytes are followed by a 0 byte. Foreign chars are skipped and an incomplete last
   group dropped. 0 with nothing allocated when *out is not null, text is null or 3 chars or fewer. */
int DecodeString64(const char* text, char** out);

#ifdef __cplusplus
}
#endif

#endif
