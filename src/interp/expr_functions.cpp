// The expression functions (`sin(x)`, `max(a,b)`, ...): the table the evaluator, the
// decomposition, `arity` and `funct` share, and the functions applied to argument values.
#include "interp/expressions.h"

#include "interp/number_words.h"
#include "interp/report.h"
#include "support/numtext.h"
#include "support/random.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Each row pairs a function name with its declared argument count. zorimFunctionArity searches all
// rows, but zorimIsFunction searches only the first kKnownToEvaluator rows, so "error" must stay
// the last row.
extern "C" const zorimExprFunction zorimExprFunctionNames[41] = {
    {"abs", 1},   {"acos", 1},     {"asin", 1},  {"atan", 1},   {"bool", 1},     {"ceil", 1},  {"decr", 1},
    {"div", 2},   {"cos", 1},      {"cosh", 1},  {"degrees", 1}, {"double", 1},  {"exp", 1},   {"fib", 1},
    {"fix", 1},   {"floor", 1},    {"fmod", 2},  {"fraction", 1}, {"hypot", 2},  {"incr", 1},  {"int", 1},
    {"integral", 1}, {"log", 1},   {"log10", 1}, {"max", 2},    {"min", 2},      {"mul", 2},   {"pow", 2},
    {"rand", 0},  {"rnd", 2},      {"round", 2}, {"sgn", 1},    {"sin", 1},      {"sinh", 1},  {"sqr", 1},
    {"sqrt", 1},  {"srand", 0},    {"tan", 1},   {"tanh", 1},   {"wide", 1},     {"error", 1},
};

namespace {

// A name outside this prefix is not a function to zorimIsFunction. So a parsed walk that meets
// `error(` emits a Clear step instead of a call.
constexpr int kKnownToEvaluator = 40;  // every row but "error"
// This bound also sizes the buffer in two_arguments' round: the places plus 320 characters.
constexpr int kMaxRoundPlaces = 340;   // past this "%.*f" has nothing more to show

// write_real returns the length it wrote, and only that many bytes of the stack buffer are copied.
std::string real_text(double value) {
  char text[zorim::kRealTextSize];
  return std::string(text, zorim::write_real(text, value));
}

std::string int_text(int64_t value) {
  char text[zorim::kIntTextSize];
  return std::string(text, zorim::write_int(text, value));
}

// The "wrap" reader is given no end pointer, so callers learn nothing about where the digits
// stopped.
int64_t decimal64(const std::string& text) { return dec_to_int64_wrap(text.c_str(), nullptr); }

// The empty optional is the caller's sign that no value was produced; the report carries the
// function name and its raw argument text.
std::optional<std::string> domain_error(zorimInterpreter* interp, std::string_view name, const std::string& arg) {
  zorimReportError(interp, "%.*s(%s): Domain error\r\n", static_cast<int>(name.size()), name.data(), arg.c_str());
  return std::nullopt;
}

// Both the length and the ASCII letters must match, ignoring case. So "log" never matches "log10",
// and "SIN" matches "sin".
bool is_named(std::string_view name, const char* candidate) {
  return name.size() == std::strlen(candidate) && strnicmp_ascii(name.data(), candidate, static_cast<int>(name.size())) == 0;
}

// The argument is read once as a real. The integer functions (bool, srand, incr, decr, fib,
// integral) read the text again with their own decimal readers.
std::optional<std::string> one_argument(zorimInterpreter* interp, std::string_view name, const std::string& arg) {
  const double x = text_to_real(arg.c_str(), nullptr);
  auto is = [&](const char* candidate) { return is_named(name, candidate); };
  if (is("abs")) return real_text(std::fabs(x));
  if (is("bool")) {
    // A numeric text is true when its int32 value is nonzero. Any other text is true only if it is
    // "true" in any case, so "yes" gives 0.
    const bool truth = is_numeric_text(arg.c_str()) ? dec_to_int32(arg.c_str(), nullptr) != 0
                                                     : stricmp_ascii(arg.c_str(), "true") == 0;
    return int_text(truth ? 1 : 0);
  }
  if (is("srand")) {
    // Both generators get the same seed, and the call always yields "0".
    const auto seed = static_cast<uint32_t>(dec_to_int32(arg.c_str(), nullptr));
    crt_srand(seed);
    seed_rand(seed);
    return std::string("0");
  }
  // The step is done in uint64_t so that INT64_MAX + 1 wraps to INT64_MIN rather than overflowing
  // a signed value.
  if (is("incr")) return int_text(static_cast<int64_t>(static_cast<uint64_t>(decimal64(arg)) + 1));
  if (is("decr")) return int_text(static_cast<int64_t>(static_cast<uint64_t>(decimal64(arg)) - 1));
  // A negative value is floored as a real, so "-2.5" becomes -3. A non-negative one is read from
  // the text with the decimal reader instead of from x.
  if (is("int") || is("wide")) return int_text(x < 0 ? trunc_to_int64(std::floor(x)) : decimal64(arg));
  if (is("acos") || is("asin")) {
    // Inputs outside [-1, 1] are reported and yield no value.
    if (x < -1 || x > 1) return domain_error(interp, name, arg);
    return real_text(is("acos") ? std::acos(x) : std::asin(x));
  }
  if (is("atan")) return real_text(std::atan(x));
  if (is("ceil")) return real_text(std::ceil(x));
  if (is("cos")) return real_text(std::cos(x));
  if (is("cosh")) return real_text(std::cosh(x));
  if (is("double")) return real_text(x);
  if (is("floor")) return real_text(std::floor(x));
  if (is("fix")) return int_text(trunc_to_int64(x));
  if (is("fib")) {
    char text[zorim::kIntTextSize];
    return std::string(text, zorim::write_uint(text, fib_lookup(dec_to_int32(arg.c_str(), nullptr))));
  }
  if (is("fraction")) return real_text(frac_real(x));
  if (is("exp")) return real_text(std::exp(x));
  if (is("integral")) return int_text(dec_to_int32(arg.c_str(), nullptr));
  if (is("round")) {
    char text[zorim::kRealTextSize];
    const double r = round_places(x, 0);
    // Infinite and NaN results skip "%.0f" and go through real_text like every other real.
    if (!std::isfinite(r)) return real_text(r);
    std::snprintf(text, sizeof text, "%.0f", r);
    return std::string(text);
  }
  if (is("sin")) return real_text(std::sin(x));
  if (is("sinh")) return real_text(std::sinh(x));
  if (is("tan")) return real_text(std::tan(x));
  if (is("tanh")) return real_text(std::tanh(x));
  if (is("log") || is("log10")) {
    // Only negative inputs are refused; 0 passes on to std::log or std::log10.
    if (x < 0) return domain_error(interp, name, arg);
    return real_text(is("log") ? std::log(x) : std::log10(x));
  }
  if (is("sqr")) return real_text(x * x);
  if (is("sqrt")) {
    if (x < 0) return domain_error(interp, name, arg);
    return real_text(std::sqrt(x));
  }
  if (is("sgn")) return int_text(sign_real(x));
  if (is("degrees")) return real_text(x * 57.29577951471995);
  // This is reached by any name without a one-argument form here, for example "max" given one
  // argument. The count is reported, and the text of 0.0 is still returned.
  zorimReportError(interp, "function: Error, wrong # of args (%li) for '%.*s'\r\n", 1L, static_cast<int>(name.size()),
                   name.data());
  return real_text(0.0);
}

std::optional<std::string> two_arguments(zorimInterpreter* interp, std::string_view name, const std::string& first,
                                         const std::string& second) {
  const double a = text_to_real(first.c_str(), nullptr), b = text_to_real(second.c_str(), nullptr);
  auto is = [&](const char* candidate) { return is_named(name, candidate); };
  // A zero divisor yields 0 rather than an infinity.
  if (is("div")) return real_text(b == 0 ? 0.0 : a / b);
  if (is("mul")) return real_text(a * b);
  if (is("fmod")) return real_text(std::fmod(a, b));
  if (is("hypot")) return real_text(std::hypot(a, b));
  if (is("max")) return real_text(a > b ? a : b);
  if (is("min")) return real_text(a < b ? a : b);
  if (is("pow")) {
    // An exponent above 1000 is reported and yields no value, for example pow(2,1001). A large
    // base with a small exponent is not checked.
    if (b > 1000) {
      zorimReportError(interp, "Error: RValue overflow - pow(%s,%s)\r\n", first.c_str(), second.c_str());
      return std::nullopt;
    }
    return real_text(std::pow(a, b));
  }
  if (is("round")) {
    // Negative places become 0, so round(1.5,-2) rounds to a whole number.
    const int32_t places = std::clamp(dec_to_int32(second.c_str(), nullptr), 0, kMaxRoundPlaces);
    const double r = round_places(a, static_cast<short>(places));
    if (!std::isfinite(r)) return real_text(r);
    // The 320 spare characters hold the integer digits of the largest double (309), a sign and the
    // point.
    std::string text(static_cast<size_t>(places) + 320, '\0');
    const int n = std::snprintf(text.data(), text.size(), "%.*f", static_cast<int>(places), r);
    // A negative snprintf result leaves an empty text.
    text.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return text;
  }
  if (is("rnd")) {
    // Negative bounds count as 0, and the bounds are put in order, so rnd(10,3) draws like
    // rnd(3,10).
    const int32_t lo = std::max(dec_to_int32(first.c_str(), nullptr), 0);
    const int32_t hi = std::max(dec_to_int32(second.c_str(), nullptr), 0);
    return int_text(mt_random_range(std::min(lo, hi), std::max(lo, hi)));
  }
  zorimReportError(interp, "Error: Wrong number of arguments (%li) for function '%.*s'\r\n", 2L,
                   static_cast<int>(name.size()), name.data());
  return std::string("0");
}

}  // namespace

namespace zorim {

// The dispatch goes by argument count alone. Arguments past the second are ignored.
std::optional<std::string> apply_function(zorimInterpreter* interp, std::string_view name,
                                          std::span<const std::string> args) {
  if (args.empty()) {
    // The drawn integer is scaled to a real below 1. Any other name called with no arguments,
    // including srand, yields the text of 0.0.
    if (is_named(name, "rand")) return real_text(mt_random_range(0, 2147483647) * 4.656612875245797e-10);
    return real_text(0.0);
  }
  if (args.size() == 1) return one_argument(interp, name, args[0]);
  return two_arguments(interp, name, args[0], args[1]);
}

}  // namespace zorim

extern "C" {

// The comparison ignores case, and a null name gives 0.
int zorimIsFunction(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < kKnownToEvaluator; ++i)
    if (stricmp_ascii(name, zorimExprFunctionNames[i].name) == 0) return 1;
  return 0;
}

// Unlike zorimIsFunction, this is case-sensitive and includes "error". Thus "SIN" gives -1 here,
// and a null name or one not in the table also gives -1.
int zorimFunctionArity(const char* name) {
  if (!name) return -1;
  for (const zorimExprFunction& row : zorimExprFunctionNames)
    if (std::strcmp(name, row.name) == 0) return row.args;
  return -1;
}

}  // extern "C"
