// Maths, statistics and random numbers: rounding and real-number parts, integer commands,
// statistics over the words, Mersenne Twister draws and the boolean words.
#include "commands/data/maths.h"

#include "interp/command_kit.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "support/numchars.h"
#include "support/numtext.h"
#include "support/random.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

// The round command clamps its places to 0..340, so the largest request prints 340 decimals, and
// the cast to short in round never overflows.
constexpr int kMaxRoundPlaces = 340;  // enough for every decimal of the smallest double

// A real printed with one C format, sized to the result.
std::string real_text(const char* format, double value) {
  // Calling snprintf with a null buffer and size 0 only measures the text. A negative count from a
  // format error leaves the string empty.
  const int n = std::snprintf(nullptr, 0, format, value);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The size passed is one more than the length because snprintf also writes a terminating null,
  // and std::string keeps room for that null at data()[size()].
  std::snprintf(text.data(), text.size() + 1, format, value);
  return text;
}

// This overload feeds an int ahead of the double, so the format must use a `*` precision such as
// "%.*f".
std::string real_text(const char* format, int places, double value) {
  const int n = std::snprintf(nullptr, 0, format, places, value);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, format, places, value);
  return text;
}

double real_word(const char* word) { return text_to_real(word, nullptr); }
int32_t int32_word(const char* word) { return dec_to_int32_mod(word, nullptr); }

// |value| in 64 bits, held to the 32-bit range.
int32_t clamped_abs(int32_t value) {
  // The absolute value is taken in 64 bits so that INT32_MIN does not overflow, then capped. For
  // example, -2147483648 gives 2147483648, which is held to 2147483647.
  return static_cast<int32_t>(std::min<int64_t>(std::llabs(static_cast<int64_t>(value)), INT32_MAX));
}

// The first pair n/d (d = 2..10000, n = 1..d-1, in that order) equal to `fraction` as doubles. As
// n/d grows with n, only the numerators next to fraction*d can match; testing them from the
// smallest up finds the same first pair as a scan of every numerator.
bool find_ratio(double fraction, long& numerator, long& denominator) {
  // Denominators run upward, so the first hit has the smallest denominator. For 0.75: d=2 tries
  // 1/2, d=3 tries 1/3 and 2/3, and d=4 starts at centre-1=2, so 2/4 fails and 3/4 is returned.
  for (long d = 2; d <= 10000; ++d) {
    const long centre = static_cast<long>(fraction * static_cast<double>(d));
    // The window from centre-1 to centre+2 absorbs truncation and rounding in fraction*d, and is
    // cut to 1..d-1 so only proper fractions are tried.
    for (long n = std::max(1L, centre - 1); n <= std::min(d - 1, centre + 2); ++n) {
      if (static_cast<double>(n) / static_cast<double>(d) == fraction) {
        numerator = n;
        denominator = d;
        return true;
      }
    }
  }
  // No match up to d=10000 leaves the outputs untouched, and vfract then echoes its word.
  return false;
}

// Holds the last value rndseq returned and is shared by every rndseq call in the process. It
// starts at 0, so a first draw of 0 is redrawn too.
uint64_t g_last_rndseq = 0;

}  // namespace

namespace {

// ceil x
int32_t zorimCommandCeil(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Words after x are ignored.
  if (!w.at_least(2)) return w.wrong_count();
  set_result_int(interp, trunc_to_int64(std::ceil(real_word(w[1]))));
  return ZORIM_OK;
}

// round x ?places?
int32_t zorimCommandRound(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The third word is the place count. Negative counts become 0, and the same count sets the
  // decimals printed, so "round 3.14159 2" always shows two digits after the point.
  const int32_t places = std::clamp(w.has(2) ? int32_word(w[2]) : 0, 0, kMaxRoundPlaces);
  const double rounded = round_places_product(real_word(w[1]), static_cast<short>(places));
  set_result_copy(interp, real_text("%.*f", places, rounded));
  return ZORIM_OK;
}

// fpart x ?precision?
int32_t zorimCommandFPart(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return zorim::guarded(w, {zorim::GuardStyle::kException, "zorimCommandFPart", "fpart"}, [&] {
    // Precision defaults to 10 and is held to 1..10.
    const int32_t precision = std::clamp(w.has(2) ? int32_word(w[2]) : 10, 1, 10);
    const std::string text = real_text("%-.*f", precision, frac_real(real_word(w[1])));
    // The three scans each skip one leading run, first of '-', then of '0', then of '.', leaving
    // the digits after the point. For example, "-0.25" becomes "25".
    size_t at = text.find_first_not_of('-');
    at = text.find_first_not_of('0', at == std::string::npos ? text.size() : at);
    at = text.find_first_not_of('.', at == std::string::npos ? text.size() : at);
    // If every character was skipped, the result is empty.
    set_result_copy(interp, at == std::string::npos ? std::string_view() : std::string_view(text).substr(at));
    return ZORIM_OK;
  });
}

// fraction integral x
int32_t zorimCommandFraction(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Exactly one value is taken, unlike most commands here, which ignore extra words.
  if (!w.exactly(2)) return w.wrong_count();
  const double x = real_word(w[1]);
  // The same handler serves both names and chooses by the command word: integral prints no
  // decimals, and fraction prints 15.
  if (std::strcmp(w.name(), "integral") == 0) set_result_copy(interp, real_text("%.0f", int_part_real(x)));
  else set_result_copy(interp, real_text("%.15f", frac_real(x)));
  return ZORIM_OK;
}

// fmod x y
int32_t zorimCommandFmod(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // Negative operands are raised to 0, so "fmod -7 3" gives 0.000000, and any y at or below 0
  // becomes the division-by-zero error.
  const double x = std::max(real_word(w[1]), 0.0);
  const double y = std::max(real_word(w[2]), 0.0);
  if (y == 0) return w.fail(zorim::msg::kDivisionByZero, w.name());
  set_result_copy(interp, real_text("%f", std::fmod(x, y)));
  return ZORIM_OK;
}

// vfract x ?precision? ?-float?
int32_t zorimCommandVFract(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int precision = 6;
  bool as_float = false;
  // Every word from the third on is either -float or a precision. The last precision wins and is
  // held to 1..15, with 0 or negative values becoming 1.
  for (int32_t i = 2; i < argc; ++i) {
    if (w.is(i, "-float")) {
      as_float = true;
      continue;
    }
    const int32_t wanted = int32_word(w[i]);
    precision = wanted >= 1 ? std::min(wanted, 15) : 1;
  }
  // At most 256 characters of x are copied.
  std::string value(w[1], std::min<size_t>(std::strlen(w[1]), 256));
  // Leading signs are stripped, so the sign of x never affects the ratio.
  value.erase(0, value.find_first_not_of("-+") == std::string::npos ? value.size() : value.find_first_not_of("-+"));
  while (!value.empty() && value.back() == '0') value.pop_back();
  const double fraction =
      round_places_product(frac_real(std::fabs(real_word(value.c_str()))), static_cast<short>(precision));
  // The negated test sends NaN as well as 0 and 1 to the empty result. An integer x therefore
  // gives an empty string.
  if (!(fraction > 0 && fraction < 1)) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  long numerator = 0, denominator = 0;
  if (!find_ratio(fraction, numerator, denominator)) {
    // When no ratio is found, the original word is returned unchanged.
    set_result_copy(interp, w[1]);
    return ZORIM_OK;
  }
  // Both numbers are at most 10000, so even the -float form fits easily.
  char text[48];
  // With -float, 3/4 is written "3.0/4.0".
  std::snprintf(text, sizeof text, as_float ? "%ld.0/%ld.0" : "%ld/%ld", numerator, denominator);
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// precision number
int32_t zorimCommandPrecision(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* text = w[1];
  size_t end = std::strlen(text);
  while (end > 0 && zorim::numchars::is_blank_or_tab(text[end - 1])) --end;
  size_t digit = 0;  // position of the rightmost digit 1..9, 0 for none yet
  int64_t decimals = 0;
  // The scan runs from the right and stops at the first '.' it meets. Index 0 is never examined,
  // so ".5" counts 0. For "3.1400" the rightmost nonzero digit is at index 3 and the point at
  // index 1, giving 2, because trailing zeros are not counted.
  for (size_t i = end; i-- > 1;) {
    if (!digit && text[i] >= '1' && text[i] <= '9') digit = i;
    if (text[i] == '.') {
      // A point with no nonzero digit after it, as in "3.000", counts 0. Text without a point also
      // leaves 0.
      decimals = digit ? static_cast<int64_t>(digit - i) : 0;
      break;
    }
  }
  set_result_int(interp, decimals);
  return ZORIM_OK;
}

// atof x
int32_t zorimCommandAtof(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // atof prints six decimals, while ftoa prints the exponent form.
  set_result_copy(interp, real_text("%f", real_word(w[1])));
  return ZORIM_OK;
}

// ftoa x
int32_t zorimCommandFtoa(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  set_result_copy(interp, real_text("%e", real_word(w[1])));
  return ZORIM_OK;
}

// fib n
int32_t zorimCommandFib(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // Negative indices become 0.
  const int32_t n = std::max(int32_word(w[1]), 0);
  // Indices of 94 and up are refused before any computation.
  if (n >= 94) return w.fail("%s: %li Overflow\r\n", w.name(), static_cast<long>(n));
  char text[24];
  // 24 bytes hold the 20 digits of any uint64_t plus the null.
  std::snprintf(text, sizeof text, "%" PRIu64, fib_iterative(n));
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// max min n ?n ...?
int32_t zorimCommandMax(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // One handler serves max and min, chosen by the command word. The first word seeds best and ties
  // keep the earlier value, so "min 5 3 9" gives 3.
  const bool smallest = std::strcmp(w.name(), "min") == 0;
  int64_t best = dec_to_int64(w[1], nullptr);
  for (int32_t i = 2; i < argc; ++i) {
    const int64_t value = dec_to_int64(w[i], nullptr);
    if (smallest ? value < best : value > best) best = value;
  }
  set_result_int(interp, best);
  return ZORIM_OK;
}

// all n ?n ...?
int32_t zorimCommandAll(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool all = true;
  // The loop stops at the first word that reads as zero, so "all 1 2 0" gives 0.
  for (int32_t i = 1; i < argc && all; ++i) all = int32_word(w[i]) != 0;
  set_result_copy(interp, all ? "1" : "0");
  return ZORIM_OK;
}

// any n ?n ...?
int32_t zorimCommandAny(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool any = false;
  // The loop stops at the first nonzero word.
  for (int32_t i = 1; i < argc && !any; ++i) any = int32_word(w[i]) != 0;
  set_result_copy(interp, any ? "1" : "0");
  return ZORIM_OK;
}

// inrange value target ?percent?
int32_t zorimCommandInRange(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const int64_t value = dec_to_int64(w[1], nullptr);
  // The target is read through the 32-bit reader while the value uses 64 bits.
  const int64_t target = int32_word(w[2]);
  const double percent = w.has(3) ? std::max(real_word(w[3]), 0.0) : 10.0;
  // The spread is percent of the target, truncated. For "inrange 105 100" the spread is 10 and the
  // distance 5, giving 1, while 111 gives 0. A negative percent becomes 0, so only an exact match
  // passes.
  const int64_t spread = trunc_to_int64(percent / 100.0 * static_cast<double>(target));
  // |spread| and the distance in 128 bits: neither may overflow whatever the words say.
  const __int128 reach = spread < 0 ? -static_cast<__int128>(spread) : static_cast<__int128>(spread);
  const __int128 distance = static_cast<__int128>(value) - target;
  const bool inside = (distance < 0 ? -distance : distance) <= reach;
  set_result_copy(interp, inside ? "1" : "0");
  return ZORIM_OK;
}

// mean x ?x ...?
int32_t zorimCommandMean(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  double sum = 0;
  for (int32_t i = 1; i < argc; ++i) sum += real_word(w[i]);
  // The divisor is the count of words after the command name. "%15.15f" prints 15 decimals in a
  // field at least 15 wide.
  set_result_copy(interp, real_text("%15.15f", sum / (argc - 1)));
  return ZORIM_OK;
}

// median x ?x ...?
int32_t zorimCommandMedian(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return zorim::guarded(w, {zorim::GuardStyle::kQuiet, nullptr, nullptr, "0"}, [&] {
    std::vector<double> values;
    values.reserve(static_cast<size_t>(argc - 1));
    for (int32_t i = 1; i < argc; ++i) values.push_back(real_word(w[i]));
    // Five values give index 2 and four give index 1. nth_element only puts that rank in place
    // instead of sorting everything.
    const size_t middle = (values.size() + 1) / 2 - 1;  // the lower middle for an even count
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    set_result_copy(interp, real_text("%15.15f", values[middle]));
    return ZORIM_OK;
  });
}

// mode v ?v ...?
int32_t zorimCommandMode(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // count is the number of times a word appears, and first is the word index of its first
  // appearance.
  struct Tally {
    int32_t count = 0;
    int32_t first = 0;
  };
  // Keys are views into the argv words, which outlive this call's map.
  std::unordered_map<std::string_view, Tally> tallies;
  tallies.reserve(static_cast<size_t>(argc));
  for (int32_t i = 1; i < argc; ++i) {
    if (!*w[i]) continue;  // empty words are not counted
    Tally& t = tallies[w[i]];
    // The post-increment records the position only on the first appearance.
    if (t.count++ == 0) t.first = i;
  }
  const Tally* best = nullptr;
  for (const auto& [word, tally] : tallies) {
    // The highest count wins, and ties go to the earliest first appearance, so hash order never
    // decides. For "mode a b b a c", a and b both have 2, and a comes first, so the result is a.
    if (!best || tally.count > best->count || (tally.count == best->count && tally.first < best->first))
      best = &tally;
  }
  // A best count below 2, or only empty words, means there is no mode.
  if (!best || best->count < 2) return w.fail("%s: Series has no mode\r\n", w.name());
  // The result is cut to 42 characters.
  set_result_copy(interp, std::string_view(w[best->first]).substr(0, 42));
  return ZORIM_OK;
}

// srand ?seed?
int32_t zorimCommandSrand(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // No seed means 0, and negative seeds wrap through the uint32_t cast.
  seed_rand(static_cast<uint32_t>(w.has(1) ? int32_word(w[1]) : 0));
  set_result_copy(interp, "");
  return ZORIM_OK;
}

// rnd lo hi
int32_t zorimCommandRnd(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  // Both bounds are made non-negative first, so -5 is used as 5.
  set_result_int(interp, mt_random_range(clamped_abs(int32_word(w[1])), clamped_abs(int32_word(w[2]))));
  return ZORIM_OK;
}

// rndseq lo hi
int32_t zorimCommandRndSeq(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  // Negative bounds and INT32_MAX both map to INT32_MAX, so "rndseq -1 10" uses INT32_MAX as lo.
  auto bound = [](int32_t value) { return value < 0 || value >= INT32_MAX ? INT32_MAX : value; };
  const int32_t lo = bound(int32_word(w[1]));
  const int32_t hi = bound(int32_word(w[2]));
  int32_t value = mt_random_range(lo, hi);
  // The draw is repeated at most 1000 times while it equals the previous result. After that, a
  // repeat is accepted.
  for (int redraws = 0; redraws < 1000 && static_cast<uint64_t>(value) == g_last_rndseq; ++redraws)
    value = mt_random_range(lo, hi);
  // The result is stored for the next rndseq call to avoid.
  g_last_rndseq = static_cast<uint64_t>(value);
  set_result_int(interp, value);
  return ZORIM_OK;
}

// false true bool ?v?
// sbool v
int32_t zorimCommandBool(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const char* name = w.name();
  // sbool gives -1 for a nonzero value and 0 otherwise.
  if (std::strcmp(name, "sbool") == 0) {
    if (!w.at_least(2)) return w.wrong_count();
    set_result_copy(interp, int32_word(w[1]) ? "-1" : "0");
    return ZORIM_OK;
  }
  // With no value, true gives 1, false gives 0, and bool gives the word false.
  if (!w.has(1)) {
    set_result_copy(interp, std::strcmp(name, "true") == 0 ? "1" : std::strcmp(name, "false") == 0 ? "0" : "false");
    return ZORIM_OK;
  }
  const char* v = w[1];
  // The words true and false, in any case, give numerals, while numbers give words. So "bool TRUE"
  // gives 1 and "bool 5" gives true.
  if (stricmp_ascii(v, "true") == 0) set_result_copy(interp, "1");
  else if (stricmp_ascii(v, "false") == 0) set_result_copy(interp, "0");
  else set_result_copy(interp, int32_word(v) ? "true" : "false");
  return ZORIM_OK;
}

}  // namespace

namespace zorim {

namespace {

// Several names share a handler, which branches on the command word.
const CommandEntry kMathsCommands[] = {
    {"ceil", zorimCommandCeil},
    {"round", zorimCommandRound},
    {"fpart", zorimCommandFPart},
    {"fraction", zorimCommandFraction},
    {"integral", zorimCommandFraction},
    {"fmod", zorimCommandFmod},
    {"vfract", zorimCommandVFract},
    {"precision", zorimCommandPrecision, kCurrentSet},
    {"atof", zorimCommandAtof},
    {"ftoa", zorimCommandFtoa},
    {"fib", zorimCommandFib},
    {"max", zorimCommandMax},
    {"min", zorimCommandMax},
    {"all", zorimCommandAll},
    {"any", zorimCommandAny},
    {"inrange", zorimCommandInRange},
    {"mean", zorimCommandMean},
    {"median", zorimCommandMedian},
    {"mode", zorimCommandMode},
    {"srand", zorimCommandSrand},
    {"rnd", zorimCommandRnd},
    {"rndseq", zorimCommandRndSeq},
    {"false", zorimCommandBool},
    {"true", zorimCommandBool},
    {"bool", zorimCommandBool},
    {"sbool", zorimCommandBool},
};

}  // namespace

// The whole table is added in a single call.
void register_maths_commands(CommandBatch& batch) { batch.add(kMathsCommands); }

}  // namespace zorim
