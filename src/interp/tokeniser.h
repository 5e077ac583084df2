/* Script tokeniser: cuts script text into typed tokens for the evaluator, pointers into the text only.
   Valid C, so hosts and plug-ins can walk a script the way the evaluator does. */
#ifndef ZORIM_INTERP_TOKENISER_H
#define ZORIM_INTERP_TOKENISER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Token types, in the order of the name table (zorimTokenTypeName). */
enum {
  PT_ESC = 0,     /* plain or quoted word piece */
  PT_STR = 1,     /* braced piece, taken literally */
  PT_CMD = 2,     /* bracketed command */
  PT_VAR = 3,     /* variable reference */
  PT_SEP = 4,     /* blanks between words */
  PT_EOL = 5,     /* end of a command */
  PT_EOF = 6,     /* end of the text */
  PT_FLOAT = 7,   /* never produced */
  PT_NONE = 8,    /* never produced */
  PT_EXPAND = 9,  /* the {*} marker */
  PT_UNKNOWN = 10 /* never produced */
};

typedef struct zorimParser {
  const char* text;            /* the script, not owned */
  const char* cursor;          /* next character to read */
  int32_t left;                /* characters left from cursor to the end */
  const char* token_start;     /* first character of the current token */
  const char* token_end;       /* last character (inclusive); empty when before token_start */
  int32_t token_type;          /* PT_*; also the previous token the next scan looks at */
  int32_t in_quote;            /* inside a double-quoted part; survives across its tokens */
  int32_t has_subscript;       /* the variable token had a parenthesised subscript */
  const char* subscript_start; /* first character inside the parentheses */
  const char* subscript_end;   /* the closing parenthesis */
  int32_t subscript_length;    /* characters inside the parentheses */
  /* Private (0 until first needed): where the last ')' of the text lies, so a run of
     subscripts that no ')' follows costs one look at the text instead of one per variable. */
  int32_t paren_limit;
  /* Private: subscript scans that found no matching ')'. Each such scan reads to the end of the
     text, so a host that sees them pile up may hand over a table instead: */
  int32_t unmatched_scans;
  /* Private, optional: for every offset of the text holding '(', the offset of its matching ')'
     or -1; the subscript scan then reads the table instead of the text. Owned by the host. */
  const int32_t* paren_match;
} zorimParser;

/* 0, or 1 for no parser or a text too long for 32-bit offsets (INT32_MAX bytes or more). */
int zorimParserInit(zorimParser* parser, const char* text);
/* 0 after a token, 1 on a parse error. */
int zorimNextToken(zorimParser* parser);
/* "ESC", "STR", ... for a token type; "UNKNOWN" outside the table. */
const char* zorimTokenTypeName(int type);

#ifdef __cplusplus
}
#endif

#endif
