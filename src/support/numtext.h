/* Number text: classifying, reading and writing numbers in bases 2..32 and the prefixed forms,
   the decimal and real readers the interpreter uses for words, rounding and exact splitting of
   reals, Fibonacci numbers, digit grouping, IPv4 text, packed decimal and bit reversal. */
#ifndef ZORIM_SUPPORT_NUMTEXT_H
#define ZORIM_SUPPORT_NUMTEXT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Classifying number text: 1 or 0 (number_kind: 0 none, 1 integer, 2 real). ---- */
int is_numeric_text(const char* text);
int is_integer_text(const char* text);
int is_decimal_text(const char* text);
int is_number_chars(const char* text);
int number_kind(const char* text);

/* ---- Decimal and real words, read the same way on every platform and locale. ----
   Leading white space (blank \t \n \v \f \r), an optional sign, then digits up to the first
   other char; no digits gives 0. end (may be null) receives the first char not read (the text
   itself when nothing was read). */
int64_t dec_to_int64(const char* text, const char** end);    /* saturates at the int64 limits */
int32_t dec_to_int32(const char* text, const char** end);    /* saturates at the int32 limits */
int32_t dec_to_int32_mod(const char* text, const char** end); /* low 32 bits of dec_to_int64 */
int64_t dec_to_int64_wrap(const char* text, const char** end); /* wraps modulo 2^64 past 64 bits */
/* Digits with at most one ".", then an exponent only when e/E, optional sign and a digit
   follow; "." whatever the locale; "inf", "nan" and hex forms read as 0; out of range gives
   +-HUGE_VAL. */
double text_to_real(const char* text, const char** end);

/* ---- Bases ---- */
/* value in base 2..32, lower-case letters; "" when the base is outside 2..32 or the text with
   its sign and terminator does not fit buffer_length. Answers buffer. */
char* itoa_base(int value, char* buffer, int buffer_length, int base);
int64_t base_text_to_int64(const char* text, short base);
/* New heap string (caller frees), base 2..16, upper-case digits, left-padded with "0" to width
   (at most 65); null for another base. */
char* int64_to_base_text(uint64_t value, short base, short width);
int32_t hex_to_int32(const char* text);
int64_t hex_to_int64(const char* text);
int64_t bin_to_int64(const char* text);
/* Writes the n (0..64) most significant bits as "0"/"1" and a terminator; answers buffer. */
char* int64_to_bin(int64_t value, char* buffer, int n);
/* New heap string (caller frees): the octal text, "0o" in front with prefix set, then "\n". */
char* int64_to_oct(int64_t value, short prefix);
int64_t oct_to_int64(const char* text);
/* Up to three octal digits after blanks and tabs, as an 8-bit value; digits read go to
   digits_out (may be null). */
int parse_octal3(const char* text, int* digits_out);

/* ---- Reals ---- */
double round_places(double x, short n);
/* Half away from zero on the binary product x * 10^n (1.005 to 2 places gives 1.00). */
double round_places_product(double x, short n);
double frac_real(double x);
double int_part_real(double x);
int sign_real(double x);
int64_t trunc_to_int64(double x); /* saturates at the int64 limits; NaN gives 0 */
double square_real(double x);
double abs_real(double x);
int significant_length(double x);

/* The product a * b as an integer part and fraction digits (the "%.15f" digits of the
   fraction after its leading zeros). Print it as int_part, ".", frac_zeros times "0", then
   frac_digits. */
typedef struct real_split {
  int64_t int_part;
  int64_t frac_digits;
  int frac_zeros; /* zeros between the point and the fraction digits */
} real_split;
/* 1 when the split is exact; 0 (both parts 0) when the product is negative or its integer
   part passes the int64 range. */
int split_real_exact(double a, double b, real_split* out);

/* ---- Fibonacci: F(1) = F(2) = 1; 0 for n <= 0 and above 93. ---- */
uint64_t fib_iterative(int n);
uint64_t fib_lookup(int n);
uint64_t fib_recursive(int n); /* exponential; for small n only */

/* ---- Digit grouping into a 256-byte buffer. The fraction is cut to decimals chars behind
   the point (decimals 0 drops the point). Null when the grouped integer part passes 100 chars
   or the whole result 255. ---- */
char* group_digits(const char* text, char* buffer, int decimals, char separator, int group,
                   short with_sign);
/* The same into one static buffer, overwritten by the next call. */
char* group_digits_static(const char* text, int decimals, char separator, int group,
                          short with_sign);
char* group_int_digits(int32_t value, int decimals, char separator, int group, short with_sign);

/* ---- IPv4 dotted-quad text ---- */
char* ip_to_string(char* buffer, uint32_t value); /* buffer of 16 bytes */
char* ip_to_string_static(uint32_t value);        /* overwritten by the next call */
uint32_t string_to_ip(const char* text);          /* 0 when invalid */
int octal_octet(const char* text);
int dot_count(const char* text);

/* ---- Packed decimal: two chars per byte; new heap buffers (caller frees). ---- */
char* pack_decimal(const char* text, int n);
char* unpack_decimal(const char* packed, int n);

/* ---- Bits ---- */
uint8_t reverse_bits8(uint8_t value);
uint16_t reverse_bits16(uint16_t value);
uint32_t reverse_bits32(uint32_t value);
uint64_t reverse_bits64(uint64_t value);
void swap_ints(int* a, int* b);

#ifdef __cplusplus
}
#endif

#endif
