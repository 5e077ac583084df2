/* Hex digits and hex text to bytes and back (upper case on output, either case on input). */
#ifndef ZORIM_SUPPORT_HEXCODEC_H
#define ZORIM_SUPPORT_HEXCODEC_H

#ifdef __cplusplus
extern "C" {
#endif

int is_hex_digit(char c);
/* 1 when every char is a hex digit (an empty text counts); 0 for null. */
int is_hex_string(const char* text);
/* 0..15, or -1. */
int hex_digit_value(char c);
/* A NUL or non-ASCII char makes the whole byte 0; another non-digit counts as 0. */
unsigned char hex_pair_to_byte(char high, char low);
/* Two upper-case digits in a static buffer, overwritten by the next call. */
char* byte_to_hex(unsigned char byte);
/* Decodes two chars per byte into buffer (buf_len + 1 bytes): at most buf_len bytes and a
   terminator. A null or one-char text, or buf_len below half the text's length, leaves it untouched. */
char* hex_to_bytes(const char* text, char* buffer, int buf_len);
/* Writes min(count, buf_len) bytes as upper-case pairs and a terminator (twice that plus one bytes).
   Null arguments or a non-positive count or buf_len leave the buffer untouched. */
char* bytes_to_hex(const void* bytes, int count, char* buffer, int buf_len);
/* Value of up to two leading hex digits; how many were read goes to *digits. */
int parse_hex_pair(const char* text, int* digits);

#ifdef __cplusplus
}
#endif

#endif
