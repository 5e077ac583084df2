/* zorim_asm: `asm text ?-debug?` runs a small register-machine program and answers ax in
   decimal. The language is described in README.md beside this file. */
#include "interp/zorim_plugin.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

ZORIM_PLUGIN_DEFINE_INTERFACE()

static zorimCommonRoutines api;
ZORIM_PLUGIN_DEFINE_EXPORT(api)

#define STEP_LIMIT 100000000L

enum Op { OP_MOV, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_INC, OP_DEC, OP_CMP, OP_JMP, OP_JE, OP_JNE, OP_JL, OP_JG,
          OP_LOOP, OP_HALT };

static const char* const op_names[] = {"mov", "add", "sub", "mul", "div", "inc", "dec", "cmp",
                                       "jmp", "je",  "jne", "jl",  "jg",  "loop", "halt"};

/* An operand: a register (0..3 for ax bx cx dx) or a constant. */
typedef struct Operand {
  /* Registers are numbered in the order ax, bx, cx, dx, so a value of 2 means cx, which is the
     counter that `loop` decrements. */
  int reg; /* -1 for a constant */
  int64_t value;
} Operand;

typedef struct Statement {
  enum Op op;
  Operand a, b;
  /* This is filled in by resolve() only for jumps and `loop`. Other statements keep the 0 that
     memset gave them. */
  long target; /* statement index a jump goes to */
  long line;
  /* This points into Program.source. It was lower-cased while parsing, so it can be compared with
     the lower-cased label names using strcmp. */
  char* label_ref; /* label a jump names, until it is resolved */
  /* The statement keeps its own heap copy of its source text, which release() frees. The copy is
     printed by -debug and quoted by the division-by-zero message. */
  const char* text;
} Statement;

typedef struct Label {
  char* name;
  /* This is the index of the statement that follows the label, which is p->count when the label is
     read. A label after the last statement gets p->count, so jumping to it ends the run. */
  long statement;
  long line;
} Label;

typedef struct Program {
  /* The text is owned here, and labels and jump operands point into it. It must therefore outlive
     the statements and labels, which is why release() frees it last. */
  char* source; /* copy of the text, cut into statements in place */
  Statement* statements;
  long count, capacity;
  Label* labels;
  long label_count, label_capacity;
  /* This buffer holds the one message filled by set_error(). zorim_asm() prints it and hands it
     back as the command result. */
  char error[512];
} Program;

/* grow() makes room for one more item and succeeds at once while count < *capacity. Otherwise the
   capacity doubles, starting at 64 (64, 128, 256, ...). On a failed realloc the old block and
   capacity stay as they were. */
static int grow(void** items, long* capacity, long count, size_t size) {
  void* bigger;
  long wanted;
  if (count < *capacity) return 1;
  wanted = *capacity ? *capacity * 2 : 64;
  bigger = realloc(*items, (size_t)wanted * size);
  if (!bigger) return 0;
  *items = bigger;
  *capacity = wanted;
  return 1;
}

/* set_error() always returns 0, so a failing parser step can `return set_error(...)` in one line.
   A line of 0 or less drops the line number and the quoted word. The word is cut at 400 characters
   so the message fits in the 512-byte buffer. */
static int set_error(Program* p, long line, const char* what, const char* word) {
  if (line > 0) snprintf(p->error, sizeof p->error, "asm: line %ld: %s '%.400s'", line, what, word);
  else snprintf(p->error, sizeof p->error, "asm: %s", what);
  return 0;
}

/* trim() strips leading blanks and tabs, plus trailing blanks, tabs and carriage returns, by
   writing a new terminator in place. For example, "  mov ax, 1\r" becomes "mov ax, 1". The pointer
   it returns may lie inside the argument. */
static char* trim(char* s) {
  char* end;
  while (*s == ' ' || *s == '\t') ++s;
  end = s + strlen(s);
  while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
  *end = 0;
  return s;
}

static void lower(char* s) {
  for (; *s; ++s) *s = (char)tolower((unsigned char)*s);
}

/* A register name is matched in any case. Otherwise the word must be a decimal or 0x-prefixed
   hexadecimal constant with an optional leading '-'. "-9223372036854775808" is accepted, since its
   magnitude equals INT64_MAX+1, and negating it wraps to INT64_MIN. "0xFFFFFFFFFFFFFFFF" becomes
   -1. */
static int parse_operand(Program* p, long line, char* word, Operand* out) {
  static const char* const regs[] = {"ax", "bx", "cx", "dx"};
  char* end;
  int i, negative = 0, hex = 0;
  uint64_t value = 0;
  word = trim(word);
  for (i = 0; i < 4; ++i) {
    if (strcasecmp(word, regs[i]) == 0) {
      out->reg = i;
      out->value = 0;
      return 1;
    }
  }
  end = word;
  if (*end == '-') negative = 1, ++end;
  errno = 0;
  /* The 0x prefix counts only when a hex digit follows. A bare "0x" therefore goes to the decimal
     branch, stops at the 'x' and is refused as trailing text. */
  if (end[0] == '0' && (end[1] == 'x' || end[1] == 'X') && isxdigit((unsigned char)end[2])) {
    hex = 1;
    value = strtoull(end + 2, &end, 16);
  } else if (isdigit((unsigned char)*end)) {
    value = strtoull(end, &end, 10);
  } else {
    return set_error(p, line, "bad operand", word);
  }
  /* A constant that does not fit is refused, never clamped: a decimal one must lie in the
     signed range, a hexadecimal one is any 64-bit pattern. */
  if (*end || errno == ERANGE) return set_error(p, line, "bad operand", word);
  if (!hex && value > (negative ? (uint64_t)INT64_MAX + 1 : (uint64_t)INT64_MAX))
    return set_error(p, line, "bad operand", word);
  out->reg = -1;
  /* Negation is done on the unsigned value, so the INT64_MAX+1 case never overflows a signed type. */
  out->value = (int64_t)(negative ? 0 - value : value);
  return 1;
}

static int add_label(Program* p, char* name, long line) {
  /* An empty name, or one containing a blank, tab or comma, is refused. The name is lower-cased so
     labels and jumps match in any case. */
  if (!*name || strpbrk(name, " \t,")) return set_error(p, line, "bad label", name);
  lower(name);
  if (!grow((void**)&p->labels, &p->label_capacity, p->label_count, sizeof(Label))) return set_error(p, 0, "out of memory", "");
  p->labels[p->label_count].name = name;
  p->labels[p->label_count].statement = p->count;
  p->labels[p->label_count].line = line;
  ++p->label_count;
  return 1;
}

static int parse_statement(Program* p, long line, char* text) {
  Statement* s;
  char *mnemonic = text, *operands, *comma;
  int op, arity;
  /* The mnemonic ends at the first blank or tab, and what follows is trimmed into the operand
     text. */
  operands = mnemonic + strcspn(mnemonic, " \t");
  if (*operands) *operands++ = 0;
  operands = trim(operands);
  for (op = 0; op <= OP_HALT; ++op) {
    if (strcasecmp(mnemonic, op_names[op]) == 0) break;
  }
  if (op > OP_HALT) return set_error(p, line, "unknown instruction", mnemonic);
  if (!grow((void**)&p->statements, &p->capacity, p->count, sizeof(Statement))) return set_error(p, 0, "out of memory", "");
  s = &p->statements[p->count];
  memset(s, 0, sizeof *s);
  s->op = (enum Op)op;
  s->line = line;
  s->a.reg = s->b.reg = -1;
  /* Arity: mov/add/sub/mul/div/cmp take two operands, inc/dec take one, halt takes none. The jumps
     and `loop` get -1, meaning they take one label. */
  arity = op <= OP_DIV || op == OP_CMP ? 2 : op <= OP_DEC ? 1 : op == OP_HALT ? 0 : -1;
  if (arity == -1) { /* a jump: one label */
    if (!*operands || strpbrk(operands, " \t,")) return set_error(p, line, "bad operand", operands);
    lower(operands);
    s->label_ref = operands;
  } else if (arity == 0) {
    if (*operands) return set_error(p, line, "bad operand", operands);
  } else {
    comma = strchr(operands, ',');
    /* A comma must appear exactly when two operands are expected. For example, "inc ax, 1" and
       "add ax" are both refused. */
    if ((arity == 2) != (comma != NULL)) return set_error(p, line, "bad operand", operands);
    if (comma) *comma = 0;
    if (!parse_operand(p, line, operands, &s->a)) return 0;
    if (comma && !parse_operand(p, line, comma + 1, &s->b)) return 0;
    /* Every operation except cmp writes to its first operand. That operand must therefore be a
       register, which lets run() write through `d` without a null check. */
    if (op != OP_CMP && s->a.reg < 0) return set_error(p, line, "bad operand", operands);
  }
  ++p->count;
  return 1;
}

static int compare_labels(const void* x, const void* y) {
  const Label* a = (const Label*)x;
  const Label* b = (const Label*)y;
  /* Labels are sorted by name and then by line. Duplicates end up adjacent, with the later line
     second, so the duplicate-label message cites the repeated definition. */
  int c = strcmp(a->name, b->name);
  return c ? c : (a->line > b->line) - (a->line < b->line);
}

static int resolve(Program* p) {
  long i;
  if (p->label_count > 1) qsort(p->labels, (size_t)p->label_count, sizeof(Label), compare_labels);
  for (i = 1; i < p->label_count; ++i) {
    if (strcmp(p->labels[i].name, p->labels[i - 1].name) == 0)
      return set_error(p, p->labels[i].line, "duplicate label", p->labels[i].name);
  }
  for (i = 0; i < p->count; ++i) {
    Statement* s = &p->statements[i];
    long lo = 0, hi = p->label_count;
    Label* found = NULL;
    if (!s->label_ref) continue;
    /* This is a lower-bound binary search over the sorted labels. Duplicates have already been
       refused, so the first match is the only one. */
    while (lo < hi) {
      long mid = lo + (hi - lo) / 2;
      if (strcmp(p->labels[mid].name, s->label_ref) < 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo < p->label_count && strcmp(p->labels[lo].name, s->label_ref) == 0) found = &p->labels[lo];
    if (!found) return set_error(p, s->line, "unknown label", s->label_ref);
    s->target = found->statement;
  }
  return 1;
}

static int parse(Program* p, const char* text) {
  char *cursor, *next;
  long line = 0;
  size_t n = strlen(text);
  p->source = (char*)malloc(n + 1);
  if (!p->source) return set_error(p, 0, "out of memory", "");
  memcpy(p->source, text, n + 1);
  /* Lines are numbered from 1. On each line, text from the first ';' is dropped. Text before the
     first ':' is a label, and any statement may follow it on the same line (for example, "top: dec
     cx"). */
  for (cursor = p->source; cursor; cursor = next) {
    char *statement, *colon;
    next = strchr(cursor, '\n');
    if (next) *next++ = 0;
    ++line;
    statement = cursor + strcspn(cursor, ";");
    *statement = 0;
    statement = trim(cursor);
    colon = strchr(statement, ':');
    if (colon) {
      *colon = 0;
      if (!add_label(p, trim(statement), line)) return 0;
      statement = trim(colon + 1);
    }
    if (!*statement) continue;
    {
      const long before = p->count;
      /* The statement's text is kept for -debug before parsing cuts it. */
      size_t len = strlen(statement);
      char* copy = (char*)malloc(len + 1);
      int ok;
      if (!copy) return set_error(p, 0, "out of memory", "");
      memcpy(copy, statement, len + 1);
      ok = parse_statement(p, line, statement);
      /* The copy belongs to the statement just appended at index `before`. If no statement was
         added, the copy is freed here so nothing leaks. */
      if (!ok || p->count == before) {
        free(copy);
        return 0;
      }
      p->statements[before].text = copy;
    }
  }
  /* Labels may be defined after the jumps that use them, so names are resolved only once every
     line has been read. */
  return resolve(p);
}

/* This works on a partly built program as well, because zorim_asm() zeroes the Program first and
   free() ignores null pointers. */
static void release(Program* p) {
  long i;
  for (i = 0; i < p->count; ++i) free((void*)p->statements[i].text);
  free(p->statements);
  free(p->labels);
  free(p->source);
}

/* These helpers do the arithmetic in uint64_t, so overflow wraps in two's complement instead of
   being undefined. For example, INT64_MAX + 1 gives INT64_MIN. */
static int64_t wrap_add(int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }
static int64_t wrap_sub(int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }
static int64_t wrap_mul(int64_t a, int64_t b) { return (int64_t)((uint64_t)a * (uint64_t)b); }

static int run(Program* p, int debug, int64_t* regs) {
  long pc = 0, steps = 0;
  int cmp = 0;
  /* The run ends when pc reaches the statement count, either by falling off the end, through
     `halt`, or by a jump to a trailing label. */
  while (pc < p->count) {
    Statement* s = &p->statements[pc];
    int64_t b = s->b.reg >= 0 ? regs[s->b.reg] : s->b.value;
    int64_t* d = s->a.reg >= 0 ? &regs[s->a.reg] : NULL;
    long next = pc + 1;
    /* The step limit of 100,000,000 statements stops endless programs and reports an error instead
       of hanging the interpreter. */
    if (++steps > STEP_LIMIT) return set_error(p, 0, "step limit reached", "");
    switch (s->op) {
      case OP_MOV: *d = b; break;
      case OP_ADD: *d = wrap_add(*d, b); break;
      case OP_SUB: *d = wrap_sub(*d, b); break;
      case OP_MUL: *d = wrap_mul(*d, b); break;
      case OP_DIV:
        if (b == 0) return set_error(p, s->line, "division by zero", s->text);
        *d = (b == -1) ? wrap_sub(0, *d) : *d / b;
        break;
      case OP_INC: *d = wrap_add(*d, 1); break;
      case OP_DEC: *d = wrap_sub(*d, 1); break;
      case OP_CMP: {
        /* Only cmp can have a constant first operand, which is why it reads from the operand value
           when `d` is null. */
        const int64_t a = d ? *d : s->a.value;
        cmp = (a > b) - (a < b);
        break;
      }
      case OP_JMP: next = s->target; break;
      case OP_JE: if (cmp == 0) next = s->target; break;
      case OP_JNE: if (cmp != 0) next = s->target; break;
      case OP_JL: if (cmp < 0) next = s->target; break;
      case OP_JG: if (cmp > 0) next = s->target; break;
      /* `loop` decrements cx and jumps while the result is non-zero. Starting with cx = 3, the
         jump is taken twice and the loop body runs three times. */
      case OP_LOOP:
        regs[2] = wrap_sub(regs[2], 1);
        if (regs[2] != 0) next = s->target;
        break;
      case OP_HALT: next = p->count; break;
    }
    /* The trace line is printed after the statement runs, so it shows the registers' new values. */
    if (debug) {
      printf("%ld: %s | ax=%lld bx=%lld cx=%lld dx=%lld\n", s->line, s->text, (long long)regs[0], (long long)regs[1],
             (long long)regs[2], (long long)regs[3]);
    }
    pc = next;
  }
  if (debug) fflush(stdout);
  return 1;
}

ZORIM_EXPORT int32_t zorim_asm(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  Program program;
  int64_t regs[4] = {0, 0, 0, 0};
  int debug = 0, ok;
  int32_t i;
  char text[32];
  (void)privdata;
  if (argc < 2) return zorim_plugin_fail(&api, interp, "asm: wrong number of arguments", NULL);
  /* Any later argument equal to -debug, in any case, turns on tracing. Other extra words are
     ignored. */
  for (i = 2; i < argc; ++i) {
    if (strcasecmp(argv[i], "-debug") == 0) debug = 1;
  }
  memset(&program, 0, sizeof program);
  ok = parse(&program, argv[1]) && run(&program, debug, regs);
  if (ok) {
    /* 32 bytes hold any int64_t in decimal: at most 20 characters, including the sign. */
    snprintf(text, sizeof text, "%lld", (long long)regs[0]);
    api.set_result(interp, text, 0);
  } else {
    /* Plug-ins have no error reporter: the message also goes to standard error, so that a
       host whose script stops on it (mnemo) still shows why. */
    fprintf(stderr, "%s\n", program.error);
    api.set_result(interp, program.error, 0);
  }
  release(&program);
  return ok ? ZORIM_OK : ZORIM_ERROR;
}

/* These lists pair up entry for entry: the script command `asm` runs the exported function
   zorim_asm. */
static char* commands[] = {"asm"};
static char* functions[] = {"zorim_asm"};

ZORIM_EXPORT void _lib_init(void) {}
ZORIM_EXPORT void _lib_cleanup(int reserved) { (void)reserved; }
ZORIM_PLUGIN_DEFINE_MODULE(commands, functions, 100, "2026/Dec/14", "Register-machine assembler: asm text ?-debug?")
