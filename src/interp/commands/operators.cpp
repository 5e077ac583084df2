// The prefix operator commands: arithmetic, relational, assignment and text comparison groups,
// `+++`, `!` and `~`, and the increment group. Each group is one handler registered under several
// words; the word it was called by chooses the operation. Operands are read straight from the word
// texts and short results are written into the result's own block.
#include "interp/commands/operators.h"

#include "interp/arrays.h"
#include "interp/classify.h"
#include "interp/command_kit.h"
#include "interp/quick_call.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/expressions.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/numtext.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace zorim {

namespace {

// ---- Helpers ----

inline int32_t int_result(zorimInterpreter* interp, int64_t value) {
  char text[kIntTextSize];
  set_result_text(interp, text, write_int(text, value));
  return ZORIM_OK;
}

inline int32_t uint_result(zorimInterpreter* interp, uint64_t value) {
  char text[kIntTextSize];
  set_result_text(interp, text, write_uint(text, value));
  return ZORIM_OK;
}

inline int32_t truth_result(zorimInterpreter* interp, bool value) {
  set_result_text(interp, value ? "1" : "0", 1);
  return ZORIM_OK;
}

int32_t real_result(zorimInterpreter* interp, double value) {
  char text[kRealTextSize];
  set_result_text(interp, text, write_real(text, value));
  return ZORIM_OK;
}

// The exception report of the group: printed only with verbose or debug on; code 1, result kept.
int32_t exception(const char* name, const char* detail) {
  zorimReportException(name, detail);
  return ZORIM_ERROR;
}

bool is_empty_marker(const char* word) {
  return (word[0] == '{' && word[1] == '}' && !word[2]) || (word[0] == '"' && word[1] == '"' && !word[2]);
}

// Whether any word from `first` on is `option` (exactly, or in any case).
bool has_option(int32_t argc, char** argv, int32_t first, const char* option, Case match) {
  Words w(nullptr, argc, argv);
  return w.find(option, match, first) != 0;
}

// Stores a computed text in the variable the first word named: in place for a plain variable,
// else through the setter of `set`, which refuses constants, arrays, dictionaries and structs.
int32_t store_variable(zorimInterpreter* interp, zorimVar* var, const char* name, const char* text, size_t n) {
  if (write_plain_value(var, text, n)) return ZORIM_OK;
  return zorimSetVarRef(interp, name, text, 1) == 0 ? ZORIM_OK : ZORIM_ERROR;
}

// A computed value stored in the variable the first word named (none: null) and given as the
// result. A signed integer's digits are written once, into a plain variable's own block (which
// keeps the number beside them); `text` (kIntTextSize bytes at least) holds any other value's `n`
// bytes.
int32_t store_and_give(zorimInterpreter* interp, zorimVar* var, const char* name, bool integer, int64_t value,
                       char* text, size_t n) {
  if (integer) {
    if (var && write_int_value(var, value)) {
      set_result_text(interp, var->val, static_cast<size_t>(var->size));
      return ZORIM_OK;
    }
    n = write_int(text, value);
  }
  if (var && store_variable(interp, var, name, text, n) != ZORIM_OK) return ZORIM_ERROR;
  set_result_text(interp, text, n);
  return ZORIM_OK;
}

// Word `k` as a short plain decimal (small_decimal): from the number a `$name` word's record keeps
// beside its text, which the record then keeps when it did not yet.
bool sourced_decimal(char** argv, int k, int64_t& value) {
  zorimVar* var = word_record(argv, k);
  if (var && record_int(var, value)) return true;
  if (!small_decimal(argv[k], value)) return false;
  if (var) remember_int(var, value);
  return true;
}
[[gnu::noinline]] bool sourced_decimals(char** argv, int64_t& a, int64_t& b) {
  return sourced_decimal(argv, 1, a) && sourced_decimal(argv, 2, b);
}
// Only words copied from a `$name` can have a record: the others are read at once.
inline bool operand_decimal(char** argv, int k, int64_t& value) {
  if (__builtin_expect(detail::g_word_facts.sourced & (1u << k), 0)) return sourced_decimal(argv, k, value);
  return small_decimal(argv[k], value);
}
// Words 1 and 2 as short plain decimals, as operand_decimal reads each.
inline bool operand_decimals(char** argv, int64_t& a, int64_t& b) {
  if (__builtin_expect(detail::g_word_facts.sourced & 6u, 0)) return sourced_decimals(argv, a, b);
  return small_decimal(argv[1], a) && small_decimal(argv[2], b);
}

// A variable's text as a short plain decimal, from the number kept beside it when one stands.
bool variable_decimal(zorimVar* var, const char* text, int64_t& value) {
  return record_int(var, value) || small_decimal(text, value);
}

// 64-bit shifts with every count defined: 64 or more shift everything out (the sign for an
// arithmetic right shift).
inline uint64_t shift_left(uint64_t v, uint64_t count) { return count >= 64 ? 0 : v << count; }
inline uint64_t shift_right_logical(uint64_t v, uint64_t count) { return count >= 64 ? 0 : v >> count; }
inline int64_t shift_right_arith(int64_t v, uint64_t count) { return count >= 64 ? (v < 0 ? -1 : 0) : v >> count; }

// Wrapping power by squaring: the same value as multiplying `e - 1` times.
uint64_t power_wrapping(uint64_t base, uint32_t e) {
  uint64_t result = 1;
  while (e) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return result;
}

// ---- Arithmetic group ----

int32_t real_arithmetic(zorimInterpreter* interp, const char* op, const char* a, const char* b) {
  const double x = is_decimal_text(a) ? text_to_real(a, nullptr) : static_cast<double>(read_operand_int(a));
  const double y = is_decimal_text(b) ? text_to_real(b, nullptr) : static_cast<double>(read_operand_int(b));
  const char c0 = op[0], c1 = op[0] ? op[1] : 0;
  if (c0 == '&' || c0 == '|' || c0 == '^' || ((c0 == '>' || c0 == '<') && c1 == c0 && !op[2])) {
    const int64_t i = dec_to_int64_wrap(a, nullptr), j = dec_to_int64_wrap(b, nullptr);
    const auto count = static_cast<uint64_t>(j);
    int64_t r;
    if (c0 == '&') r = i & j;
    else if (c0 == '|') r = i | j;
    else if (c0 == '^') r = i ^ j;
    else if (c0 == '>') r = shift_right_arith(i, count);
    else r = static_cast<int64_t>(shift_left(static_cast<uint64_t>(i), count));
    return real_result(interp, static_cast<double>(r));
  }
  if (c1 == 0 && (c0 == '+' || c0 == '-' || c0 == '/')) {
    if (c0 == '+') return real_result(interp, x + y);
    if (c0 == '-') return real_result(interp, x - y);
    if (y == 0) {
      zorimReportError(interp, "Float division by zero (%s / %s)\r\n", a, b);
      set_result_text(interp, "0", 1);
      return ZORIM_ERROR;
    }
    return real_result(interp, x / y);
  }
  if (c0 == '*' && c1 == 0) {
    real_split split;
    if (x >= 2147483647.0 && y >= 2147483647.0 && split_real_exact(x, y, &split)) {
      char text[96];
      int n = std::snprintf(text, sizeof text, "%lld.%.*s%lld", static_cast<long long>(split.int_part),
                            split.frac_zeros, "000000000000000000000000", static_cast<long long>(split.frac_digits));
      set_result_text(interp, text, static_cast<size_t>(n));
      return ZORIM_OK;
    }
    return real_result(interp, x * y);
  }
  if (c0 == '*' && c1 == '*' && !op[2]) return real_result(interp, std::pow(x, y));
  if (c0 == '%' && c1 == 0) {
    if (y == 0) return exception(op, "Division by zero");
    return real_result(interp, std::fmod(x, y));
  }
  return real_result(interp, 0.0);
}

// `<<` and `>>` in integer mode; `width` is null without a third word.
int32_t integer_shift(zorimInterpreter* interp, const char* word, bool left, int64_t a, int64_t b, const char* width) {
  if (b < 0) return exception(word, "Negative shift argument");
  const auto count = static_cast<uint64_t>(b);
  const int32_t bits = width ? dec_to_int32(width, nullptr) : 0;
  if (bits == 8 || bits == 16) {
    const uint64_t mask = bits == 8 ? 0xFF : 0xFFFF;
    if (left) return int_result(interp, count < static_cast<uint64_t>(bits)
                                            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(a)) << count) & mask)
                                            : 0);
    return int_result(interp, static_cast<int64_t>(static_cast<uint64_t>(shift_right_arith(a, count)) & mask));
  }
  if (bits == 32) {
    const auto low = static_cast<uint32_t>(a);
    if (left) return uint_result(interp, count < 32 ? static_cast<uint32_t>(low << count) : 0u);
    return uint_result(interp, static_cast<uint32_t>(shift_right_arith(a, count)));
  }
  const uint64_t used = count % 256;
  const auto v = static_cast<uint64_t>(a);
  return int_result(interp, static_cast<int64_t>(left ? shift_left(v, used) : shift_right_logical(v, used)));
}

int32_t integer_arithmetic(zorimInterpreter* interp, const char* word, const char* op, int64_t a, int64_t b,
                           int32_t argc, char** argv) {
  const auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  const char c0 = op[0], c1 = op[0] ? op[1] : 0;
  if (c1 == 0) {
    switch (c0) {
      case '+': return int_result(interp, static_cast<int64_t>(ua + ub));
      case '-': return int_result(interp, static_cast<int64_t>(ua - ub));
      case '*': return int_result(interp, static_cast<int64_t>(ua * ub));
      case '/':
        if (b == 0) {
          zorimReportError(interp, "Integer division by zero (%s / %s)\r\n", argv[1], argv[2]);
          set_result_text(interp, "0", 1);
          return ZORIM_ERROR;
        }
        if (a == INT64_MIN && b == -1) return exception(word, "Integer math error");
        return int_result(interp, a / b);
      case '%':
        if (b == 0) return exception(word, "Division by zero");
        if (b == -1) return int_result(interp, 0);
        return int_result(interp, a % b);
      case '&': return int_result(interp, a & b);
      case '|': return int_result(interp, a | b);
      case '^': return int_result(interp, a ^ b);
      default: return int_result(interp, 0);
    }
  }
  if (op[2]) return int_result(interp, 0);
  if (c0 == '&' && c1 == '&') return truth_result(interp, a != 0 && b != 0);
  if (c0 == '|' && c1 == '|') return truth_result(interp, a != 0 || b != 0);
  if (c0 == '*' && c1 == '*') {
    const auto e = static_cast<int32_t>(static_cast<uint32_t>(ub));
    if (older_command_set() ? e <= 1 : b == 0) return int_result(interp, older_command_set() ? a : 1);
    const int64_t r = e <= 1 ? a : static_cast<int64_t>(power_wrapping(ua, static_cast<uint32_t>(e)));
    if (r == INT64_MIN) return exception(word, "** Math overflow");
    return int_result(interp, r);
  }
  if ((c0 == '<' || c0 == '>') && c1 == c0) return integer_shift(interp, word, c0 == '<', a, b, argc > 3 ? argv[3] : nullptr);
  return int_result(interp, 0);
}

// + - * / ** % & | ^ && || a b
// >> << a n ?width?
int32_t zorimCommandArithmetic(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 3) return zorimWrongArgCount(interp, argc, argv);
  const char* op = operation_word(argv[0]);
  int64_t a, b;
  if (operand_decimals(argv, a, b))
    return integer_arithmetic(interp, argv[0], op, a, b, argc, argv);
  Words w(interp, argc, argv);
  return guarded(w, {GuardStyle::kException}, [&] {
    if (is_decimal_text(argv[1]) || is_decimal_text(argv[2])) return real_arithmetic(interp, op, argv[1], argv[2]);
    return integer_arithmetic(interp, argv[0], op, read_operand_int(argv[1]), read_operand_int(argv[2]), argc, argv);
  });
}

// ---- Relational group ----

template <typename T>
bool relation_holds(const char* op, T a, T b) {
  if (op[0] == '=' && op[1] == '=' && !op[2]) return a == b;
  if (op[0] == '!' && op[1] == '=' && !op[2]) return a != b;
  if (op[0] == '<') return op[1] == '=' ? a <= b : a < b;
  return op[1] == '=' ? a >= b : a > b;
}

// > >= < <= == != a b ?-unsigned?
int32_t zorimCommandRelational(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 3) return zorimWrongArgCount(interp, argc, argv);
  const char* op = operation_word(argv[0]);
  const bool known = is_relation(op);
  int64_t a, b;
  if (known && argc == 3 && operand_decimals(argv, a, b))
    return truth_result(interp, relation_holds(op, a, b));
  const char* left = argv[1];
  const char* right = argv[2];
  const int kind_a = number_kind(left), kind_b = number_kind(right);
  if (kind_a == 0 || kind_b == 0) {
    if (!known) return truth_result(interp, false);
    int c = std::strcmp(is_empty_marker(left) ? "" : left, is_empty_marker(right) ? "" : right);
    return truth_result(interp, relation_holds(op, c, 0));
  }
  if (kind_a == 2 || kind_b == 2) {
    if (!known) return truth_result(interp, false);
    const double x = kind_a == 2 ? text_to_real(left, nullptr) : static_cast<double>(read_operand_int(left));
    const double y = kind_b == 2 ? text_to_real(right, nullptr) : static_cast<double>(read_operand_int(right));
    return truth_result(interp, relation_holds(op, x, y));
  }
  if (!known) {
    console_printf("Unhandled operator '%s' in relational%s", argv[0], line_end());
    return truth_result(interp, false);
  }
  a = read_operand_int(left);
  b = read_operand_int(right);
  if (has_option(argc, argv, 3, "-unsigned", Case::Exact))
    return truth_result(interp, relation_holds(op, static_cast<uint64_t>(a), static_cast<uint64_t>(b)));
  return truth_result(interp, relation_holds(op, a, b));
}

// ---- Assignment group ----

// *= += -= /= &= |= ^= name value ?-unsigned?
int32_t zorimCommandCombiMath(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 3) return zorimWrongArgCount(interp, argc, argv);
  const char* op = operation_word(argv[0]);
  zorimVar* var = zorimGetVar(interp, argv[1], -1);
  const char* left = var ? (var->val && *var->val ? var->val : "0") : argv[1];
  const char* right = argv[2];
  const char c0 = op[0];
  const bool two = op[1] == '=' && !op[2];
  char text[kRealTextSize];
  size_t n = 0;
  int64_t whole = 0;
  const bool known = var && variable_decimal(var, left, whole);  // a short plain decimal is no real
  bool signed_whole = false;  // the result is `whole`, written as a signed integer
  Words w(interp, argc, argv);
  const int32_t code = guarded(w, {GuardStyle::kException, "zorimCommandCombiMath", argv[0]}, [&]() -> int32_t {
    if ((!known && is_decimal_text(left)) || is_decimal_text(right)) {
      const double x = text_to_real(left, nullptr), y = text_to_real(right, nullptr);
      double r;
      if (two && c0 == '+') r = x + y;
      else if (two && c0 == '-') r = x - y;
      else if (two && c0 == '*') r = x * y;
      else if (two && c0 == '/') {
        if (y == 0) return Words(interp, argc, argv).fail("%s: Division by zero\r\n", argv[0]);
        r = x / y;
      } else {
        return Words(interp, argc, argv).fail("%s: Unhandled float operator\r\n", argv[0]);
      }
      n = write_real(text, r);
    } else {
      int64_t x = whole, y;
      if (!known && !small_decimal(left, x)) x = dec_to_int64_wrap(left, nullptr);
      if (!operand_decimal(argv, 2, y)) y = dec_to_int64_wrap(right, nullptr);
      const bool is_unsigned = has_option(argc, argv, 3, "-unsigned", Case::Exact);
      const auto ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
      uint64_t r;
      if (two && c0 == '+') r = ux + uy;
      else if (two && c0 == '-') r = ux - uy;
      else if (two && c0 == '*') r = ux * uy;
      else if (two && c0 == '/') {
        if (y == 0) return Words(interp, argc, argv).fail("%s: Division by zero\r\n", argv[0]);
        if (is_unsigned) r = ux / uy;
        else if (x == INT64_MIN && y == -1) return exception("zorimCommandCombiMath", argv[0]);
        else r = static_cast<uint64_t>(x / y);
      } else if (two && c0 == '|') r = ux | uy;
      else if (two && c0 == '&') r = ux & uy;
      else if (two && c0 == '^') r = ux ^ uy;
      else return Words(interp, argc, argv).fail("%s: Unhandled integer operator\r\n", argv[0]);
      if (is_unsigned) n = write_uint(text, r);
      whole = static_cast<int64_t>(r);
      signed_whole = !is_unsigned;
    }
    return ZORIM_OK;
  });
  if (code != ZORIM_OK) return code;
  return store_and_give(interp, var, argv[1], signed_whole, whole, text, n);
}

// ---- Text comparison group ----

int compare_folded(const char* a, const char* b, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}

int compare_bytes(const char* a, const char* b, size_t limit) {
  return limit == SIZE_MAX ? std::strcmp(a, b) : std::strncmp(a, b, limit);
}

// What a text comparison's command word asks: the two-letter relation (eq ne lt gt le ge: 0 to 5,
// -1 for none) and what a third letter adds, "i" (folded) or "n" (counted).
struct TextRelation {
  int relation = -1;
  bool counted = false, folded_word = false, plain = false;
  bool known() const { return relation >= 0 && (plain || counted || folded_word); }
};

TextRelation text_relation(const char* op) {
  const size_t len = std::strlen(op);
  const char suffix = len == 3 ? op[2] : 0;
  static constexpr const char* kRelations[] = {"eq", "ne", "lt", "gt", "le", "ge"};
  TextRelation r;
  for (int k = 0; k < 6; ++k)
    if ((len == 2 || len == 3) && op[0] == kRelations[k][0] && op[1] == kRelations[k][1]) r.relation = k;
  r.counted = suffix == 'n' && r.relation <= 1 && r.relation >= 0;
  r.folded_word = suffix == 'i' && r.relation >= 0;
  r.plain = len == 2 && r.relation >= 0;
  return r;
}

bool relation_of_order(int relation, int c) {
  switch (relation) {
    case 0: return c == 0;
    case 1: return c != 0;
    case 2: return c < 0;
    case 3: return c > 0;
    case 4: return c <= 0;
    default: return c >= 0;
  }
}

// eq ne lt gt le ge a b ?-nocase?
// eqi nei lti gti lei gei a b; eqn nen a b n ?-nocase?
int32_t zorimCommandTextCompare(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 3) return zorimWrongArgCount(interp, argc, argv);
  bool nocase = false;
  int32_t last = 0;
  for (int32_t i = 1; i < argc; ++i) {
    if (!is_empty_marker(argv[i]) && argv[i][0] == '-') {
      if (strcasecmp(argv[i], "-nocase") == 0) nocase = true;
      continue;
    }
    last = i;
  }
  const char* a = is_empty_marker(argv[1]) ? "" : argv[1];
  const char* b = is_empty_marker(argv[2]) ? "" : argv[2];
  const TextRelation r = text_relation(operation_word(argv[0]));
  if (!r.known()) return truth_result(interp, false);
  int c;
  if (last >= 3) {
    if (!r.counted) return zorimWrongArgCount(interp, argc, argv);
    const int32_t n = dec_to_int32(argv[last], nullptr);
    const size_t limit = n < 0 ? 0 : static_cast<size_t>(n);
    c = nocase ? compare_folded(a, b, limit) : compare_bytes(a, b, limit);
  } else if (r.counted || (nocase && !r.plain)) {
    return zorimWrongArgCount(interp, argc, argv);
  } else {
    c = nocase || r.folded_word ? compare_folded(a, b, SIZE_MAX) : compare_bytes(a, b, SIZE_MAX);
  }
  return truth_result(interp, relation_of_order(r.relation, c));
}

// ---- Increment by one, not and complement ----

// +++ value
int32_t zorimCommandIncrOne(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return zorimWrongArgCount(interp, argc, argv);
  zorimVar* var = zorimGetVar(interp, argv[1], -1);
  const char* text = var ? (var->val ? var->val : "") : argv[1];
  bool unknown = false;
  const int64_t value = read_operand_int(text, &unknown);
  if (unknown) return Words(interp, argc, argv).fail(msg::kUnknownType, argv[0], text);
  char out[kIntTextSize];
  const size_t n = write_int(out, static_cast<int64_t>(static_cast<uint64_t>(value) + 1));
  if (var && store_variable(interp, var, argv[1], out, n) != ZORIM_OK) return ZORIM_ERROR;
  set_result_text(interp, out, n);
  return ZORIM_OK;
}

// ! ~ value ?-unsigned?
int32_t zorimCommandNot(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return zorimWrongArgCount(interp, argc, argv);
  const bool is_unsigned = has_option(argc, argv, 2, "-unsigned", Case::Any);
  if (argc > 2 && !is_unsigned) return zorimWrongArgCount(interp, argc, argv);
  const char* x = argv[1];
  if (!*x) return truth_result(interp, true);
  const bool hex = x[0] == '0' && (x[1] | 0x20) == 'x' && zorimIsHexDigits(x + 2);
  if (!hex && !is_numeric_text(x)) return Words(interp, argc, argv).fail(msg::kExpectedNumber, argv[0], x);
  const int64_t value = read_operand_int(x);
  if (operation_word(argv[0])[0] == '!') return truth_result(interp, value == 0);
  return is_unsigned ? uint_result(interp, ~static_cast<uint64_t>(value)) : int_result(interp, ~value);
}

// ---- Increment group ----

struct IncrOptions {
  int64_t delta = 1;
  bool is_unsigned = false;
  int32_t width = 0;
};

IncrOptions incr_options(int32_t argc, char** argv, bool subtract) {
  IncrOptions o;
  if (argc > 2) o.delta = dec_to_int64_wrap(argv[2], nullptr);
  if (subtract) o.delta = static_cast<int64_t>(0 - static_cast<uint64_t>(o.delta));
  for (int32_t i = 2; i < argc; ++i) {
    if (strcasecmp(argv[i], "-unsigned") == 0) {
      o.is_unsigned = true;
    } else if (strcasecmp(argv[i], "-width") == 0 && i + 1 < argc) {
      const int32_t width = dec_to_int32(argv[++i], nullptr);
      o.width = width < 0 ? 0 : width;
    }
  }
  return o;
}

inline bool is_number_word(const char* text) { return is_number_chars(text) || is_numeric_text(text); }

// An element `name(key)` that exists: its number text goes up by the delta, written by width.
int32_t incr_element(zorimInterpreter* interp, int32_t argc, char** argv, const char* element, const IncrOptions& o) {
  if (!is_number_word(element))
    return Words(interp, argc, argv).fail("%s: Array argument '%s' is not a number\r\n", argv[0], element);
  const uint64_t value = static_cast<uint64_t>(dec_to_int64_wrap(element, nullptr)) + static_cast<uint64_t>(o.delta);
  char text[kIntTextSize];
  size_t n;
  if (o.is_unsigned) n = write_uint(text, value);
  else if (o.width == 8) n = write_int(text, static_cast<uint8_t>(value));
  else if (o.width == 16) n = write_int(text, static_cast<uint16_t>(value));
  else if (o.width == 32) n = write_uint(text, static_cast<uint32_t>(value));
  else n = write_int(text, static_cast<int64_t>(value));
  const int code = zorimArraySetRef(interp, argv[1], text, 0, 0, 0);
  if (older_command_set()) return code;
  if (code != 0) {
    set_result_text(interp, "", 0);
    return code;
  }
  set_result_text(interp, text, n);
  return ZORIM_OK;
}

// ++ -- incr decr name ?delta? ?-unsigned? ?-width n?
int32_t zorimCommandIncr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return zorimWrongArgCount(interp, argc, argv);
  const char* op = operation_word(argv[0]);
  const bool subtract = op[0] == 'd' || op[0] == '-';
  // The counting loop's own forms, `incr name` and `incr name delta`: one lookup, one store in place,
  // through a plain link (`global`, `upvar`) to its target's own record.
  int64_t current, delta = 1;
  const bool counting = argc == 2 || (argc == 3 && operand_decimal(argv, 2, delta));
  zorimVar* found = counting ? word_var_unread(interp, argv, 1) : nullptr;
  zorimVar* target = found ? written_through(interp, found) : nullptr;
  if (target && target->val && variable_decimal(target, target->val, current)) {
    const uint64_t step = subtract ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
    const auto value = static_cast<int64_t>(static_cast<uint64_t>(current) + step);
    if (target == found) {
      char text[kIntTextSize];
      return store_and_give(interp, target, argv[1], true, value, text, 0);
    }
    if (write_int_value(target, value)) {
      link_written(found);
      set_result_text(interp, target->val, static_cast<size_t>(target->size));
      return ZORIM_OK;
    }
  }
  zorimVar* var = word_var(interp, argv, 1);
  if (counting && var && var->val && variable_decimal(var, var->val, current)) {
    const uint64_t step = subtract ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
    char text[kIntTextSize];
    return store_and_give(interp, var, argv[1], true, static_cast<int64_t>(static_cast<uint64_t>(current) + step),
                          text, 0);
  }
  const IncrOptions o = incr_options(argc, argv, subtract);
  const char* word = argv[1];
  if (!var) {
    char* element = nullptr;
    if (zorimIsElementRef(word) && zorimArrayGetRef(interp, word, &element, 0))
      return incr_element(interp, argc, argv, element ? element : "", o);
    if (!is_number_word(word)) {
      const char* format = older_command_set() ? "%s: Argument '%s' is neither scalar variable or number\r\n"
                                               : "%s: '%s' is neither scalar variable or number\r\n";
      return Words(interp, argc, argv).fail(format, argv[0], word);
    }
  }
  const char* text = var ? (var->val ? var->val : "") : word;
  bool unknown = false;
  const uint64_t value = static_cast<uint64_t>(read_operand_int(text, &unknown)) + static_cast<uint64_t>(o.delta);
  if (unknown) return Words(interp, argc, argv).fail(msg::kUnknownType, argv[0], text);
  char out[kIntTextSize];
  const size_t n = o.is_unsigned ? write_uint(out, value) : write_int(out, static_cast<int64_t>(value));
  if (var && store_variable(interp, var, word, out, n) != ZORIM_OK) return ZORIM_ERROR;
  set_result_text(interp, out, n);
  return ZORIM_OK;
}

// ---- Choice ----

// ? cond then else
// `? cond then else` or `? cond then : else`: the condition is a script, or an expression while
// option `expression` is on.
int32_t zorimCommandChoice(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 4) return zorimWrongArgCount(interp, argc, argv);
  int code;
  std::string value;
  bool has_value = true;
  if (switches().expression == 1) {
    code = zorimEval(interp, argv[1], 0, 0);
    value = interp->result ? interp->result : "";
  } else {
    interp->last_subst_code = 0;
    char* text = nullptr;
    code = zorimEvalExpression(interp, argv[1], &text);
    has_value = text != nullptr;
    value = text ? text : "";
    std::free(text);
  }
  if (code != ZORIM_OK || !has_value) {
    set_result_copy(interp, value);
    return code;
  }
  const char* chosen = argv[3];
  if (text_to_real(value.c_str(), nullptr) != 0) chosen = argv[2];
  else if (argc > 4 && std::strcmp(argv[3], ":") == 0) chosen = argv[4];
  return zorimEval(interp, chosen, 0, 0);
}

// ---- The expression engine's short cut ----


// ---- Quick operations ----

// What `+ a b` and its kin give for two short plain decimals (see quick_apply).
QuickOp arithmetic_operation(const char* op) {
  if (op[0] && op[1] == op[0] && !op[2]) return op[0] == '&' ? QuickOp::And : op[0] == '|' ? QuickOp::Or : QuickOp::None;
  if (!op[0] || op[1]) return QuickOp::None;
  switch (op[0]) {
    case '+': return QuickOp::Add;
    case '-': return QuickOp::Subtract;
    case '*': return QuickOp::Multiply;
    case '/': return QuickOp::Divide;
    case '%': return QuickOp::Remainder;
    default: return QuickOp::None;
  }
}

// What `< a b` and its kin give for two short plain decimals.
QuickOp relational_operation(const char* op) {
  if (!is_relation(op)) return QuickOp::None;
  if (op[0] == '<') return op[1] ? QuickOp::LessEq : QuickOp::Less;
  if (op[0] == '>') return op[1] ? QuickOp::GreaterEq : QuickOp::Greater;
  return op[0] == '=' ? QuickOp::Equal : QuickOp::NotEqual;
}

// ---- Quick answers ----
// The built-in operators and counters on short plain decimals, as their handlers answer them: from
// the words the evaluator gathered, and then, bound to the records they read, from the memo alone.

// A word of more than 18 plain digits (a '-' first allowed), which small_decimal leaves to the
// handlers: read as they read it, wrapping past 64 bits. No record keeps such a number beside its
// text, so an answer that read one from a record binds nothing.
[[gnu::noinline]] bool long_decimal(const char* text, int64_t& value) {
  const char* start = text + (text[0] == '-');
  const char* p = start;
  uint64_t v = 0;  // as dec_to_int64_wrap reads it, on the same pass
  for (unsigned d; (d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') <= 9; ++p) v = v * 10 + d;
  if (*p || p - start <= 18) return false;
  value = static_cast<int64_t>(text[0] == '-' ? 0 - v : v);
  return true;
}

// A quick word as a decimal: a literal read at planning, the number a record keeps beside its
// text (kept now when it did not yet), or its text read now; `binds` turns false for a long one
// (see long_decimal).
[[gnu::always_inline]] inline bool quick_decimal(const QuickWord& w, int64_t& value, bool& binds) {
  if (w.has_number) {
    value = w.number;
    return true;
  }
  if (w.var && record_int(w.var, value)) return true;
  if (!small_decimal(w.text, value)) {
    binds = false;
    return long_decimal(w.text, value);
  }
  if (w.var) remember_int(w.var, value);
  return true;
}

// A plain record's number read from its text and kept beside it again, when a write of a text (as
// `set` of a bracket's result leaves it) dropped the number: false when the text is no short plain
// decimal or not write_int's digits for it (nothing is then kept).
[[gnu::noinline]] bool reread_int(zorimVar* var, int64_t& value) {
  const char* text = var->val;
  const char* stop;
  if (!text || !small_decimal(text, value, &stop)) return false;
  // The digits end where the recorded length says, so the recorded text is just them: kept at
  // once when they are write_int's (no zero in front, no "-0"), as remember_int keeps them.
  VarNode* node = node_of(var);
  const char* digits = text + (text[0] == '-');
  if (node->text_block == text && node->text_length == static_cast<uint32_t>(stop - text)) {
    if (digits[0] == '0' && (digits[1] || digits != text)) return false;
    keep_int(node, value);
    return true;
  }
  remember_int(var, value);
  return record_int(var, value);
}

// An integer result written in the result's own block when it has room, as set_result_text would.
[[gnu::always_inline]] inline void give_int(zorimInterpreter* interp, int64_t value) {
  if (char* block = result_in_place(interp, kIntTextSize - 1)) {
    write_short_int(block, value);
    return;
  }
  int_result(interp, value);
}
[[gnu::always_inline]] inline void give_truth(zorimInterpreter* interp, bool value) {
  if (char* block = result_in_place(interp, 1)) {
    block[0] = value ? '1' : '0';
    block[1] = 0;
    return;
  }
  truth_result(interp, value);
}

// Where a bound answer reads an operand: the literal it was, the number a record keeps beside its
// text, or the result its bracket left (see QuickWord::bracket). Each way has a bound answer of
// its own, chosen when the answer binds.
enum OperandFrom : uint8_t { kFromLiteral, kFromRecord, kFromBracket };

struct BoundOperand {
  union {
    int64_t literal;
    zorimVar* var;  // the record its word gave when the answer bound (see bound_found)
  };
  // Not null: the record is found again through this name at each run (see QuickCall::any_frame).
  const VarName* name;
  // The record whose number was last checked, in the round its memo notes: it is read without
  // looking at its text again while that round lasts (see core_round).
  const zorimVar* seen;
};

// How quick word `w`, read as `value`, is read again; `bracket`: where a bracket's result stands.
[[gnu::always_inline]] inline OperandFrom operand_of(const QuickWord& w, int64_t value, BoundOperand& o,
                                                      uint8_t& bracket) {
  bracket = kNoBracket;
  o.name = nullptr;
  o.seen = nullptr;
  if (!w.has_number && w.var) {
    o.var = w.var;
    o.name = w.source;
    return kFromRecord;
  }
  o.literal = value;
  if (w.has_number || !w.bracket) return kFromLiteral;
  bracket = w.bracket;
  return kFromBracket;
}
// Whether a quick word's operand binds: a literal, a record keeping its number, or a pure bracket.
[[gnu::always_inline]] inline bool operand_binds(const QuickWord& w) { return w.has_number || w.var || w.bracket; }
// Whether a bound operand is found in any frame: no record, or one found again by its name.
[[gnu::always_inline]] inline bool operand_anywhere(OperandFrom from, const BoundOperand& o) {
  return from != kFromRecord || o.name;
}

// The plain record (no link, another type) a bound record operand reads now, or null.
[[gnu::always_inline]] inline zorimVar* operand_record(const zorimInterpreter* interp, const BoundOperand& o) {
  zorimVar* var = o.var;
  if (o.name && !detail::g_bound_here) [[unlikely]] {
    if (!interp->callframe) return nullptr;
    var = slot_find(interp, o.name);
    if (!var) return nullptr;
  }
  return !var->parent && var->type == ZORIM_VAR_AUTO ? var : nullptr;
}
// The number record `var` keeps beside its text: checked against the text unless it was checked in
// this round already (`round_now`: the memo's round is the current one), read again from the text
// when none is kept. The record is then the operand's `seen`.
[[gnu::always_inline]] inline bool record_number(zorimVar* var, BoundOperand& o, bool round_now, int64_t& value) {
  if (!((round_now && var == o.seen ? kept_int(var, value) : record_int(var, value)) || reread_int(var, value)))
    return false;
  o.seen = var;
  return true;
}
// A text as the quick answers read a decimal: one digit at once, else short, or long as the
// handlers read it.
[[gnu::always_inline]] inline bool text_decimal(const char* text, int64_t& value) {
  if (const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(text[0])) - '0'; d <= 9 && !text[1]) {
    value = d;
    return true;
  }
  return small_decimal(text, value) || long_decimal(text, value);
}
// The operand now, read as `From` says.
template <uint8_t From>
[[gnu::always_inline]] inline bool operand_now(const zorimInterpreter* interp, BoundOperand& o, uint8_t bracket,
                                               bool round_now, int64_t& value) {
  if constexpr (From == kFromLiteral) {
    value = o.literal;
    return true;
  } else if constexpr (From == kFromBracket) {
    const char* text = bracket_text(interp, bracket);
    return text && text_decimal(text, value);
  } else {
    zorimVar* var = operand_record(interp, o);
    return var && record_number(var, o, round_now, value);
  }
}

// What an operator's quick answer keeps: its operation, found on its first answer (the command
// word is the planned command's own), its operands once they bind, and the round their `seen`
// records were last checked in.
struct OperatorMemo {
  QuickOp op;
  uint8_t a_bracket, b_bracket;  // see operand_of
  uint64_t round;
  BoundOperand a, b;
};

// An operator bound to operands read as `A` and `B` say: a truth (`Truth`) or an integer result.
template <bool Truth, uint8_t A, uint8_t B>
bool operator_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  OperatorMemo& m = memo_as<OperatorMemo>(memo);
  const uint64_t round = core_round();
  const bool round_now = m.round == round;
  int64_t a, b, r;
  if (!operand_now<A>(interp, m.a, m.a_bracket, round_now, a) || !operand_now<B>(interp, m.b, m.b_bracket, round_now, b) ||
      !quick_apply(m.op, a, b, r))
    return false;
  m.round = round;  // the records read are the operands' `seen` now
  if constexpr (Truth) give_truth(interp, r != 0);
  else give_int(interp, r);
  code = ZORIM_OK;
  return true;
}
template <bool Truth, uint8_t A>
constexpr BoundAnswer kOperatorBoundBy[3] = {operator_bound<Truth, A, kFromLiteral>, operator_bound<Truth, A, kFromRecord>,
                                             operator_bound<Truth, A, kFromBracket>};
template <bool Truth>
constexpr const BoundAnswer* kOperatorBound[3] = {kOperatorBoundBy<Truth, kFromLiteral>, kOperatorBoundBy<Truth, kFromRecord>,
                                                  kOperatorBoundBy<Truth, kFromBracket>};

// An operator's words read as its memo, bound when both operands are literals or records that keep
// their numbers; false when they are no such numbers or the operation is none.
template <bool Truth, QuickOp (*Operation)(const char*)>
[[gnu::always_inline]] inline bool operator_memo(QuickCall& call, int64_t& r) {
  OperatorMemo& m = memo_as<OperatorMemo>(call.memo);
  if (m.op == QuickOp::None) m.op = Operation(operation_word(call.words[0].text));
  int64_t a, b;
  const QuickWord& x = call.words[1];
  const QuickWord& y = call.words[2];
  bool binds = true;
  if (m.op == QuickOp::None || call.argc != 3 || !quick_decimal(x, a, binds) || !quick_decimal(y, b, binds) ||
      !quick_apply(m.op, a, b, r))
    return false;
  // A literal, a record whose number stands now (quick_decimal kept it), or a pure bracket binds.
  if (binds && operand_binds(x) && operand_binds(y)) {
    const OperandFrom from_a = operand_of(x, a, m.a, m.a_bracket);
    const OperandFrom from_b = operand_of(y, b, m.b, m.b_bracket);
    m.round = 0;  // no record is `seen` yet
    call.bind_pure(kOperatorBound<Truth>[from_a][from_b]);
    if (operand_anywhere(from_a, m.a) && operand_anywhere(from_b, m.b)) call.any_frame();
  }
  return true;
}

// + - * / % a b
bool arithmetic_quick(QuickCall& call) {
  int64_t r;
  if (!operator_memo<false, arithmetic_operation>(call, r)) return false;
  give_int(call.interp, r);
  return true;
}

// < <= > >= == != a b
bool relational_quick(QuickCall& call) {
  int64_t r;
  if (!operator_memo<true, relational_operation>(call, r)) return false;
  give_truth(call.interp, r != 0);
  return true;
}

// Two compared words, neither an option, as the handler compares them: false for an option word.
[[gnu::always_inline]] inline bool compare_texts(zorimInterpreter* interp, const char* a, const char* b, int relation,
                                                 bool folded) {
  if (a[0] == '-' || b[0] == '-') return false;
  if (is_empty_marker(a)) a = "";
  if (is_empty_marker(b)) b = "";
  const int c = folded ? compare_folded(a, b, SIZE_MAX) : std::strcmp(a, b);
  give_truth(interp, relation_of_order(relation, c));
  return true;
}

// What a text comparison keeps once bound: each word a literal (the plan's own text), a record or
// the result its bracket left (see QuickWord::bracket).
struct TextCompareMemo {
  const char* literal[2];
  zorimVar* var[2];  // null: the literal or the bracket
  const VarName* name[2];  // see BoundOperand::name
  uint8_t bracket[2];  // see BracketWord
  int8_t relation;
  bool folded;
};

// A bound word's text now: a literal's, a bracket's, or a record's own text while it stays a plain
// record with a value; null when it no longer does.
[[gnu::always_inline]] inline const char* bound_text(const zorimInterpreter* interp, TextCompareMemo& m, int k) {
  if (m.bracket[k]) return bracket_text(interp, m.bracket[k]);
  if (!m.var[k]) return m.literal[k];
  bool checked = false;
  zorimVar* var = bound_record(interp, m.var[k], m.name[k], checked);
  return var && is_plain_record(var) ? var->val : nullptr;
}

bool text_compare_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  TextCompareMemo& m = memo_as<TextCompareMemo>(memo);
  const char* a = bound_text(interp, m, 0);
  const char* b = bound_text(interp, m, 1);
  if (!a || !b || !compare_texts(interp, a, b, m.relation, m.folded)) return false;
  code = ZORIM_OK;
  return true;
}

// eq ne lt gt le ge eqi ... a b: two words, neither an option, compared as the handler compares them.
bool text_compare_quick(QuickCall& call) {
  if (call.argc != 3) return false;
  const TextRelation r = text_relation(operation_word(call.words[0].text));
  if (!r.plain && !r.folded_word) return false;
  if (!compare_texts(call.interp, call.words[1].text, call.words[2].text, r.relation, r.folded_word)) return false;
  // Literals, plain records and a pure bracket bind; a gathered text does not.
  TextCompareMemo& m = memo_as<TextCompareMemo>(call.memo);
  for (int k = 0; k < 2; ++k) {
    const QuickWord& w = call.words[k + 1];
    if (!w.keep && !w.var && !w.bracket) return true;
    m.literal[k] = w.var || w.bracket ? nullptr : w.text;
    m.var[k] = w.var;
    m.name[k] = w.var ? w.source : nullptr;
    m.bracket[k] = w.bracket;
  }
  m.relation = static_cast<int8_t>(r.relation);
  m.folded = r.folded_word;
  call.bind_pure(text_compare_bound);
  if ((!m.var[0] || m.name[0]) && (!m.var[1] || m.name[1])) call.any_frame();
  return true;
}

// What a counter's quick answer keeps once bound: the counted record (found again by its name in
// any frame) and the delta.
struct CounterMemo {
  BoundOperand counter;
  BoundOperand delta;
  uint64_t round;  // the round the `seen` records were last checked in
  bool down;
  uint8_t delta_bracket;  // see operand_of
};

[[gnu::always_inline]] inline int64_t counted(int64_t current, int64_t delta, bool down) {
  const uint64_t step = down ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
  return static_cast<int64_t>(static_cast<uint64_t>(current) + step);
}

// A plain record's text given as the result, as set_result_text gives it: a short text copied as
// one word where both blocks hold one.
[[gnu::always_inline]] inline void give_record_text(zorimInterpreter* interp, zorimVar* var, size_t n) {
  if (n < 8 && node_of(var)->text_capacity >= 8) {
    if (char* block = result_in_place(interp, 7)) {
      std::memcpy(block, var->val, 8);
      return;
    }
  } else if (char* block = result_in_place(interp, n)) {
    std::memcpy(block, var->val, n + 1);
    return;
  }
  set_result_text(interp, var->val, n);
}

// `value` written into a plain record that keeps its number (checked now), carried over its digits
// in place when it can be, and given as the result; false, nothing written, when the write needs
// more (see write_needs_care, count_in_place).
[[gnu::always_inline]] inline bool count_to(zorimInterpreter* interp, zorimVar* var, int64_t value) {
  if (write_needs_care(node_of(var)) || !count_in_place(var, value)) return false;
  give_record_text(interp, var, node_of(var)->text_length);
  return true;
}

// A count bound to a delta read as `From` says.
template <uint8_t From>
bool incr_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  CounterMemo& m = memo_as<CounterMemo>(memo);
  const uint64_t round = core_round();
  const bool round_now = m.round == round;
  zorimVar* var = operand_record(interp, m.counter);
  int64_t current, delta;
  if (!var || !is_plain_record(var) || !record_number(var, m.counter, round_now, current) ||
      !operand_now<From>(interp, m.delta, m.delta_bracket, round_now, delta))
    return false;
  m.round = round;  // the records read are the operands' `seen` now
  if (!count_to(interp, var, counted(current, delta, m.down))) return false;
  code = ZORIM_OK;
  return true;
}
constexpr BoundAnswer kCounterBound[3] = {incr_bound<kFromLiteral>, incr_bound<kFromRecord>, incr_bound<kFromBracket>};

// What a count through a link keeps once bound: the link, the record it was written through to,
// and the delta (a literal or a record of the frame where it bound).
struct LinkCounterMemo {
  zorimVar* link;
  zorimVar* target;
  BoundOperand delta;
  bool down;
  bool delta_record;
};

// The count through a link (`global`, `upvar`) to `m.target`, the plain record written_through
// found for it, as the handler counts it: false, nothing written, when the target holds no short
// plain decimal.
[[gnu::always_inline]] inline bool count_through(zorimInterpreter* interp, const LinkCounterMemo& m, int64_t delta) {
  zorimVar* target = m.target;
  int64_t current;
  if (!target->val || !variable_decimal(target, target->val, current)) return false;
  if (!write_int_value(target, counted(current, delta, m.down))) return false;
  link_written(m.link);
  give_record_text(interp, target, static_cast<size_t>(target->size));
  return true;
}

bool incr_link_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  LinkCounterMemo& m = memo_as<LinkCounterMemo>(memo);
  int64_t delta = m.delta.literal;
  // The link may stand for another record now, or its chain may no longer be written through; a
  // delta record that became a link or another type reads otherwise.
  if (written_through(interp, m.link) != m.target ||
      (m.delta_record && !operand_now<kFromRecord>(interp, m.delta, kNoBracket, false, delta)) ||
      !count_through(interp, m, delta))
    return false;
  code = ZORIM_OK;
  return true;
}

// incr through a link whose chain the handler writes through to a plain record (written_through).
[[gnu::noinline]] bool incr_link_quick(QuickCall& call, zorimVar* link) {
  zorimVar* target = written_through(call.interp, link);
  int64_t delta = 1;
  bool binds = true;
  // A long delta takes the handler's general way, which writes through the setter.
  if (!target || (call.argc == 3 && (!quick_decimal(call.words[2], delta, binds) || !binds))) return false;
  const char* op = operation_word(call.words[0].text);
  const QuickWord* d = call.argc == 3 ? &call.words[2] : nullptr;
  LinkCounterMemo m{link, target, {}, op[0] == 'd' || op[0] == '-', d && !d->has_number && d->var};
  if (m.delta_record) m.delta.var = d->var;  // read in this frame only: no name
  else m.delta.literal = delta;
  m.delta.name = nullptr;
  m.delta.seen = nullptr;
  if (!count_through(call.interp, m, delta)) return false;
  if (!d || d->has_number || d->var) {
    memo_as<LinkCounterMemo>(call.memo) = m;
    call.bind(incr_link_bound);
  }
  return true;
}

// incr decr ++ -- name ?delta?: a plain variable that holds a short plain decimal, counted in place.
bool incr_quick(QuickCall& call) {
  if (call.argc != 2 && call.argc != 3) return false;
  zorimVar* var = quick_named(call, 1);
  int64_t current, delta = 1;
  if (var && var->parent) return incr_link_quick(call, var);
  if (!var || !is_plain_record(var) || !var->val) return false;
  // The first count of a text no count wrote (`set i 0`) keeps its number from then on.
  const bool kept = record_int(var, current) || reread_int(var, current);
  bool binds = true;
  if ((!kept && !small_decimal(var->val, current)) || (call.argc == 3 && !quick_decimal(call.words[2], delta, binds)))
    return false;
  const bool down = operation_word(call.words[0].text)[0] == 'd' || operation_word(call.words[0].text)[0] == '-';
  const int64_t value = counted(current, delta, down);
  if (kept && count_to(call.interp, var, value)) {
    const QuickWord* d = call.argc == 3 ? &call.words[2] : nullptr;
    if (!binds || (d && !operand_binds(*d))) return true;
    CounterMemo& m = memo_as<CounterMemo>(call.memo);
    m.counter.var = var;
    m.counter.name = call.words[1].name;
    m.counter.seen = nullptr;
    m.down = down;
    OperandFrom from = kFromLiteral;
    m.delta_bracket = kNoBracket;
    if (d) {
      from = operand_of(*d, delta, m.delta, m.delta_bracket);
    } else {
      m.delta.literal = 1;
      m.delta.name = nullptr;
      m.delta.seen = nullptr;
    }
    m.round = 0;  // no record is `seen` yet
    call.bind(kCounterBound[from]);
    if (operand_anywhere(from, m.delta)) call.any_frame();
    return true;
  }
  if (!write_int_value(var, value)) return false;
  set_result_text(call.interp, var->val, node_of(var)->text_length);
  return true;
}

// ---- Table ----

constexpr CommandEntry kOperatorCommands[] = {
    {"+", zorimCommandArithmetic},     {"-", zorimCommandArithmetic},     {"*", zorimCommandArithmetic},
    {"/", zorimCommandArithmetic},     {"**", zorimCommandArithmetic},    {">>", zorimCommandArithmetic},
    {"<<", zorimCommandArithmetic},    {"%", zorimCommandArithmetic},     {"&", zorimCommandArithmetic},
    {"|", zorimCommandArithmetic},     {"^", zorimCommandArithmetic},     {"&&", zorimCommandArithmetic},
    {"||", zorimCommandArithmetic},    {">", zorimCommandRelational},     {">=", zorimCommandRelational},
    {"<", zorimCommandRelational},     {"<=", zorimCommandRelational},    {"==", zorimCommandRelational},
    {"!=", zorimCommandRelational},    {"*=", zorimCommandCombiMath},     {"+=", zorimCommandCombiMath},
    {"-=", zorimCommandCombiMath},     {"/=", zorimCommandCombiMath},     {"&=", zorimCommandCombiMath},
    {"|=", zorimCommandCombiMath},     {"^=", zorimCommandCombiMath},     {"eq", zorimCommandTextCompare},
    {"ne", zorimCommandTextCompare},   {"lt", zorimCommandTextCompare},   {"gt", zorimCommandTextCompare},
    {"le", zorimCommandTextCompare},   {"ge", zorimCommandTextCompare},   {"eqi", zorimCommandTextCompare},
    {"nei", zorimCommandTextCompare},  {"lti", zorimCommandTextCompare},  {"gti", zorimCommandTextCompare},
    {"lei", zorimCommandTextCompare},  {"gei", zorimCommandTextCompare},  {"eqn", zorimCommandTextCompare},
    {"nen", zorimCommandTextCompare},  {"+++", zorimCommandIncrOne},      {"!", zorimCommandNot},
    {"~", zorimCommandNot},            {"++", zorimCommandIncr},          {"--", zorimCommandIncr},
    {"incr", zorimCommandIncr},        {"decr", zorimCommandIncr},        {"?", zorimCommandChoice},
};

}  // namespace

void register_operator_commands(CommandBatch& batch) {
  operate_quickly(zorimCommandArithmetic, arithmetic_operation);
  operate_quickly(zorimCommandRelational, relational_operation);
  answer_quickly(zorimCommandArithmetic, arithmetic_quick);
  answer_quickly(zorimCommandRelational, relational_quick);
  answer_quickly(zorimCommandIncr, incr_quick);
  answer_quickly(zorimCommandTextCompare, text_compare_quick);
  // They read every word before they write a variable and edit none: no copies of their words.
  for (zorimHandler h : {zorimCommandArithmetic, zorimCommandRelational, zorimCommandTextCompare, zorimCommandNot,
                         zorimCommandIncr})
    share_words_with(h);
  batch.add(kOperatorCommands);
}

}  // namespace zorim
