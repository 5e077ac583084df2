/* zorim_bignum: `big + a b` and `big fib n` on whole decimal numbers of any length. */
#include "interp/zorim_plugin.h"

#include <gmp.h>
#include <stdlib.h>
#include <string.h>

ZORIM_PLUGIN_DEFINE_INTERFACE()

static zorimCommonRoutines api;
ZORIM_PLUGIN_DEFINE_EXPORT(api)

#define FIB_INDEX_MAX 10000000UL

static int32_t fail(zorimInterpreter* interp, const char* what, const char* word) {
  return zorim_plugin_fail(&api, interp, what, word);
}

/* A whole decimal number with an optional "-": checked here, since GMP's reader skips blanks. */
static int is_decimal(const char* text) {
  if (*text == '-') ++text;
  if (!*text) return 0;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return 0;
  }
  return 1;
}

static int32_t set_number(zorimInterpreter* interp, const mpz_t value) {
  /* mpz_sizeinbase may overstate the digit count by one. The two extra bytes hold a '-' sign and
     the terminator. */
  char* text = (char*)malloc(mpz_sizeinbase(value, 10) + 2);
  if (!text) return fail(interp, "big: out of memory", NULL);
  mpz_get_str(text, 10, value);
  api.set_result(interp, text, 0);
  free(text);
  return ZORIM_OK;
}

static int32_t big_add(zorimInterpreter* interp, const char* a_text, const char* b_text) {
  mpz_t a, b;
  int32_t code;
  if (!is_decimal(a_text)) return fail(interp, "big: invalid number", a_text);
  if (!is_decimal(b_text)) return fail(interp, "big: invalid number", b_text);
  /* Both texts have passed is_decimal(), so the conversion cannot fail, and both numbers are
     cleared below whatever set_number() returns. */
  mpz_init_set_str(a, a_text, 10);
  mpz_init_set_str(b, b_text, 10);
  mpz_add(a, a, b);
  code = set_number(interp, a);
  mpz_clear(a);
  mpz_clear(b);
  return code;
}

static int32_t big_fib(zorimInterpreter* interp, const char* n_text) {
  mpz_t f;
  unsigned long n = 0;
  const char* p;
  int32_t code;
  if (!is_decimal(n_text)) return fail(interp, "big: invalid number", n_text);
  if (*n_text == '-') return fail(interp, "big: fib index out of range", n_text);
  for (p = n_text; *p; ++p) {
    /* The range check runs after every digit, so n never exceeds 10,000,009 before the next
       multiply and cannot overflow. Leading zeros are harmless: "007" gives 7. */
    n = n * 10 + (unsigned long)(*p - '0');
    if (n > FIB_INDEX_MAX) return fail(interp, "big: fib index out of range", n_text);
  }
  mpz_init(f);
  /* mpz_fib_ui gives F(0) = 0 and F(1) = 1, so `big fib 10` answers 55. */
  mpz_fib_ui(f, n);
  code = set_number(interp, f);
  mpz_clear(f);
  return code;
}

ZORIM_EXPORT int32_t zorim_big(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)privdata;
  if (argc < 2) return fail(interp, "big: wrong number of arguments", NULL);
  /* Operation words are compared case-sensitively. `+` needs exactly two numbers and `fib` exactly
     one. */
  if (strcmp(argv[1], "+") == 0) {
    if (argc != 4) return fail(interp, "big: wrong number of arguments", NULL);
    return big_add(interp, argv[2], argv[3]);
  }
  if (strcmp(argv[1], "fib") == 0) {
    if (argc != 3) return fail(interp, "big: wrong number of arguments", NULL);
    return big_fib(interp, argv[2]);
  }
  return fail(interp, "big: unknown operation", argv[1]);
}

static char* commands[] = {"big"};
static char* functions[] = {"zorim_big"};

ZORIM_EXPORT void _lib_init(void) {}
ZORIM_EXPORT void _lib_cleanup(int reserved) { (void)reserved; }
ZORIM_PLUGIN_DEFINE_MODULE(commands, functions, 100, "2026/Dec/14", "Big numbers: big + a b, big fib n")
