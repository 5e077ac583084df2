// format, printf and scan. Each specifier is parsed here; the C library only ever sees a
// specifier this file built (flags, digits, the argument's length), never script text, and scan
// reads with the project's own number readers.
#include "commands/data/format.h"

#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "platform/terminal_tty.h"
#include "support/numchars.h"
#include "support/numtext.h"

#include <charconv>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

using zorim::Words;
namespace nc = zorim::numchars;

constexpr int64_t kMaxField = 1000000;  // width or precision beyond this is refused
constexpr size_t kMaxResult = 2147483646;  // longest text a result may hold
constexpr const char* kInvalidSpecifier = "%s: Invalid format specifier '%s'\r\n";  // cmd, specifier

// The word with its backslash escapes undone while the `escape` switch is on: the word itself
// when it holds no backslash, else its undone copy in `held`.
std::string_view escaped_text(const char* word, std::string& held) {
  if (!zorim::switches().escape || !std::strchr(word, '\\')) return word;
  held = word;
  zorimUnescape(held.data());
  held.resize(std::strlen(held.c_str()));
  return held;
}

// Digits of a width or precision, saturated just past the limit so a long run stays "too large".
int64_t read_digits(const char*& p) {
  int64_t value = 0;
  while (nc::is_digit(*p)) {
    if (value <= kMaxField) value = value * 10 + (*p - '0');
    ++p;
  }
  return value;
}

// ---- format ----

struct FormatSpec {
  bool minus = false;
  bool zero = false;
  int64_t width = -1;      // -1: none
  int64_t precision = -1;  // -1: none
  bool wide = false;       // "ll" or "I64": 64-bit integers
  char conversion = 0;
};

class Formatter {
 public:
  Formatter(int32_t argc, char** argv) : argc_(argc), argv_(argv), next_(argc > 2 ? 2 : 1) {}

  // Builds the text; false with `bad` holding the specifier as written when one is refused.
  bool run(const char* format, std::string& bad) {
    const char* p = format;
    while (*p) {
      if (*p != '%') {
        const char* stop = std::strchr(p, '%');
        if (!stop) stop = p + std::strlen(p);
        append(p, static_cast<size_t>(stop - p));
        p = stop;
        continue;
      }
      if (p[1] == '%') {
        append("%", 1);
        p += 2;
        continue;
      }
      const char* start = p;
      FormatSpec spec;
      p = parse(p + 1, spec);
      if (spec.conversion == 0 || spec.conversion == ' ' || spec.conversion == '\t') break;
      ++p;
      if (spec.width > kMaxField || spec.precision > kMaxField) {
        bad.assign(start, p);
        return false;
      }
      if (spec.conversion == '%') continue;
      if (next_ >= argc_) continue;  // no argument: the specifier is dropped
      print(spec, argv_[next_++]);
    }
    return true;
  }

  std::string& text() { return out_; }

 private:
  // A "*" takes the next word as a 32-bit number when one is left.
  bool star(int64_t& value) {
    if (next_ >= argc_) return false;
    value = dec_to_int32(argv_[next_++], nullptr);
    return true;
  }

  const char* parse(const char* p, FormatSpec& spec) {
    if (*p == '+') {
      ++p;
    } else if (*p == '-') {
      spec.minus = true;
      ++p;
    }
    if (*p == '0') {
      spec.zero = true;
      ++p;
    }
    if (*p == '*') {
      ++p;
      int64_t width;
      if (star(width)) {
        if (width < 0) spec.minus = true;
        spec.width = width < 0 ? -width : width;
      }
    } else if (nc::is_digit(*p)) {
      spec.width = read_digits(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        int64_t precision;
        if (star(precision) && precision >= 0) spec.precision = precision;
      } else {
        spec.precision = read_digits(p);
      }
    }
    if ((p[0] | 0x20) == 'l' && (p[1] | 0x20) == 'l') {
      spec.wide = true;
      p += 2;
    } else if ((p[0] | 0x20) == 'i' && p[1] == '6' && p[2] == '4') {
      spec.wide = true;
      p += 3;
    } else if (p[0] == 'l') {
      ++p;
    }
    spec.conversion = *p;
    return p;
  }

  void append(const char* text, size_t n) {
    if (n > kMaxResult - out_.size()) throw std::length_error("format result");
    out_.append(text, n);
  }

  void append_fill(size_t n, char c) {
    if (n > kMaxResult - out_.size()) throw std::length_error("format result");
    out_.append(n, c);
  }

  // An integer written as the C library writes it with the flags "-" and "0", a width and a
  // precision (at least that many digits; none for a zero with precision 0).
  void print_integer(const FormatSpec& spec, bool negative, uint64_t magnitude, unsigned base, bool upper) {
    const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[72];
    char* const end = digits + sizeof digits;
    char* d = end;
    if (spec.precision != 0 || magnitude != 0) {
      // One loop per base: a constant divisor is a multiplication.
      auto write = [&](auto radix) {
        do {
          *--d = symbols[magnitude % radix];
          magnitude /= radix;
        } while (magnitude);
      };
      if (base == 10) write(std::integral_constant<uint64_t, 10>{});
      else if (base == 16) write(std::integral_constant<uint64_t, 16>{});
      else write(std::integral_constant<uint64_t, 8>{});
    }
    const auto count = static_cast<size_t>(end - d);
    const size_t precision = spec.precision > 0 ? static_cast<size_t>(spec.precision) : 0;
    size_t zeros = precision > count ? precision - count : 0;
    const size_t body = (negative ? 1 : 0) + zeros + count;
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t pad = width > body ? width - body : 0;
    const bool zero_fill = spec.zero && !spec.minus && spec.precision < 0;
    if (!spec.minus && !zero_fill) append_fill(pad, ' ');
    if (negative) append("-", 1);
    if (zero_fill) zeros += pad;
    append_fill(zeros, '0');
    append(d, count);
    if (spec.minus) append_fill(pad, ' ');
  }

  template <typename T>
  void print_signed(const FormatSpec& spec, T value) {
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    print_integer(spec, negative, magnitude, 10, false);
  }

  void print_unsigned(const FormatSpec& spec, uint64_t value) {
    const char c = spec.conversion;
    print_integer(spec, false, value, c == 'u' ? 10 : c == 'o' ? 8 : 16, c == 'X');
  }

  // Prints one value with a specifier built from the parsed fields; the printed text counts up to
  // its first zero byte, as a C buffer would (a "%c" of 0 adds nothing).
  template <typename T>
  void print_value(const FormatSpec& spec, bool with_zero, bool with_precision, const char* length, T value) {
    char built[64];
    char* b = built;
    *b++ = '%';
    if (spec.minus) *b++ = '-';
    if (with_zero && spec.zero) *b++ = '0';
    // Both fields are at most kMaxField: seven digits each.
    if (spec.width >= 0) b = std::to_chars(b, b + 16, spec.width).ptr;
    if (with_precision && spec.precision >= 0) {
      *b++ = '.';
      b = std::to_chars(b, b + 16, spec.precision).ptr;
    }
    for (const char* l = length; *l;) *b++ = *l++;
    *b++ = spec.conversion;
    *b = 0;
    char small[128];  // most values fit: one printing pass
    const int n = std::snprintf(small, sizeof small, built, value);
    if (n <= 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
      append(small, strnlen(small, static_cast<size_t>(n)));
      return;
    }
    const size_t old = out_.size();
    if (static_cast<size_t>(n) > kMaxResult - old) throw std::length_error("format result");
    out_.resize(old + static_cast<size_t>(n) + 1);
    std::snprintf(out_.data() + old, static_cast<size_t>(n) + 1, built, value);
    const void* zero = std::memchr(out_.data() + old, 0, static_cast<size_t>(n));
    out_.resize(zero ? static_cast<size_t>(static_cast<const char*>(zero) - out_.data()) : old + n);
  }

  // "%f" of a finite value: the library's digits for that precision (to_chars rounds as the C
  // printer does), padded as it pads with "-", "0" and a width. False when the text would not fit
  // the buffer: the C printer then writes it.
  bool print_fixed(const FormatSpec& spec, double value) {
    char digits[160];
    const int precision = spec.precision >= 0 ? static_cast<int>(spec.precision) : 6;
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    if (error != std::errc()) return false;
    const auto count = static_cast<size_t>(end - digits);
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t pad = width > count ? width - count : 0;
    if (spec.minus) {
      append(digits, count);
      append_fill(pad, ' ');
    } else if (spec.zero) {
      const size_t sign = digits[0] == '-' ? 1 : 0;  // zeros go between the sign and the digits
      append(digits, sign);
      append_fill(pad, '0');
      append(digits + sign, count - sign);
    } else {
      append_fill(pad, ' ');
      append(digits, count);
    }
    return true;
  }

  void print_text(const FormatSpec& spec, const char* word) {
    std::string held;
    const std::string_view text = escaped_text(word, held);
    size_t n = text.size();
    if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < n) n = static_cast<size_t>(spec.precision);
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t pad = width > n ? width - n : 0;
    if (!spec.minus) append_fill(pad, ' ');
    append(text.data(), n);
    if (spec.minus) append_fill(pad, ' ');
  }

  void print(const FormatSpec& spec, const char* word) {
    switch (spec.conversion) {
      case 'd':
      case 'i':
        if (spec.wide) print_signed(spec, static_cast<long long>(dec_to_int64(word, nullptr)));
        else print_signed(spec, static_cast<int>(dec_to_int32(word, nullptr)));
        return;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (spec.wide) print_unsigned(spec, static_cast<unsigned long long>(dec_to_int64(word, nullptr)));
        else print_unsigned(spec, static_cast<unsigned>(dec_to_int32(word, nullptr)));
        return;
      case 'c': {
        const int64_t code = spec.wide ? dec_to_int64(word, nullptr) : dec_to_int32(word, nullptr);
        print_value(spec, false, false, "", static_cast<int>(static_cast<unsigned char>(code)));
        return;
      }
      case 'e':
      case 'f':
      case 'g': {
        const double value = text_to_real(word, nullptr);
        if (spec.conversion == 'f' && std::isfinite(value) && print_fixed(spec, value)) return;
        print_value(spec, true, true, "", value);
        return;
      }
      case 's':
        print_text(spec, word);
        return;
      default:  // any other conversion shows the argument's first character
        if (*word) append(word, 1);
        return;
    }
  }

  int32_t argc_;
  char** argv_;
  int32_t next_;
  std::string out_;
};

// Runs format; on success the built text is in `out`. Failures are reported here.
int32_t format_words(zorimInterpreter* interp, int32_t argc, char** argv, std::string& out) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return zorim::guarded(w, {zorim::GuardStyle::kException, nullptr, "format string", ""}, [&]() -> int32_t {
    std::string held;
    const char* format = escaped_text(argv[1], held).data();  // a terminated text either way
    Formatter formatter(argc, argv);
    std::string bad;
    if (!formatter.run(format, bad)) {
      zorim::set_result_copy(interp, "");
      return w.fail(kInvalidSpecifier, w.name(), bad.c_str());
    }
    out.swap(formatter.text());
    return ZORIM_OK;
  });
}

// ---- scan ----

class Scanner {
 public:
  Scanner(Words& w) : w_(w), next_var_(3) {}

  int32_t run(const char* text, const char* format) {
    at_ = text;
    skip_blanks();
    const char* f = format;
    while (*f) {
      if (*f != '%') {
        if (*at_ == *f && *at_) ++at_;
        ++consumed_;
        ++f;
        continue;
      }
      const char* start = f;
      const char* end = f + 1;
      while (*end && !std::strchr("%cdefgiosxnCSX", *end)) ++end;
      const bool ends_format = !*end;
      if (ends_format) --end;  // the last character of the format is the conversion
      f = end + 1;
      if (end == start) continue;  // a lone "%" ends the format and reads nothing
      const std::string spec(start, end + 1);
      const char conversion = *end;
      if (conversion == '%' && !ends_format) continue;
      if (int32_t code = convert(spec, conversion); code >= 0) return code;
    }
    zorim::set_result_int(w_.interp(), items_);
    return ZORIM_OK;
  }

 private:
  struct Middle {
    bool suppress = false;
    bool wide = false;
    int64_t width = -1;
    bool valid = true;
  };

  // What stands between "%" and the conversion: "*", width digits and a size ("l", "h", "ll",
  // "I64", any case); anything else makes the specifier invalid.
  static Middle read_middle(const std::string& spec) {
    Middle m;
    const char* p = spec.c_str() + 1;
    const char* end = spec.c_str() + spec.size() - 1;
    if (*p == '*' && p < end) {
      m.suppress = true;
      ++p;
    }
    if (nc::is_digit(*p) && p < end) {
      m.width = read_digits(p);
      if (m.width > kMaxField) m.valid = false;
    }
    if (p + 1 < end && (p[0] | 0x20) == 'l' && (p[1] | 0x20) == 'l') {
      m.wide = true;
      p += 2;
    } else if (p + 2 < end && (p[0] | 0x20) == 'i' && p[1] == '6' && p[2] == '4') {
      m.wide = true;
      p += 3;
    } else if (p < end && ((p[0] | 0x20) == 'l' || (p[0] | 0x20) == 'h')) {
      ++p;
    }
    if (p != end) m.valid = false;
    return m;
  }

  void skip_blanks() {
    while (nc::is_blank_or_tab(*at_)) {
      ++at_;
      ++consumed_;
    }
  }

  void advance(size_t n) {
    at_ += n;
    consumed_ += static_cast<int64_t>(n);
  }

  // Length of the current token: up to a blank, a TAB or the end.
  size_t token_length() const { return std::strcspn(at_, " \t"); }

  int32_t unhandled(char conversion) {
    return w_.fail("%s: Unhandled specifier %%%c \r\n", "scan", conversion);
  }

  // Stores a value: the next variable word, or, with none left, the value becomes the result.
  // Returns -1 to go on, else the command's code.
  int32_t assign(const std::string& value, bool counted_result = false) {
    ++items_;
    if (next_var_ >= w_.count()) {
      if (counted_result) zorim::set_result_int(w_.interp(), items_);
      else zorim::set_result_copy(w_.interp(), value);
      return ZORIM_OK;
    }
    if (zorimSetVarRef(w_.interp(), w_[next_var_++], value.c_str(), 1) != 0) return ZORIM_ERROR;
    return -1;
  }

  // Integer digits in `base` from the current text, at most `limit` characters; the value wraps
  // to the conversion's width as the C reader's store would. False when no digit was read.
  bool read_based(int base, size_t limit, bool wide, int64_t& value, size_t& used) const {
    auto ch = [&](size_t k) { return k < limit ? at_[k] : '\0'; };
    size_t i = 0;
    bool negative = false;
    if (ch(i) == '+' || ch(i) == '-') negative = ch(i++) == '-';
    const bool hex_prefix = ch(i) == '0' && (ch(i + 1) | 0x20) == 'x' && nc::hex_value(ch(i + 2)) >= 0;
    if (base == 0) base = hex_prefix ? 16 : ch(i) == '0' ? 8 : 10;
    if (base == 16 && hex_prefix) i += 2;
    uint64_t magnitude = 0;
    size_t digits = 0;
    for (; i < limit; ++i, ++digits) {
      const int d = nc::hex_value(at_[i]);
      if (d < 0 || d >= base) break;
      magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    if (digits == 0) return false;
    if (negative) magnitude = 0 - magnitude;
    value = wide ? static_cast<int64_t>(magnitude) : static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    used = i;
    return true;
  }

  // Returns -1 to go on with the format, else the command's code.
  int32_t convert(const std::string& spec, char conversion) {
    if (conversion != 's' && conversion != 'n') {
      skip_blanks();
      if (!*at_) return w_.fail("%s: String exhausted at '%s'\r\n", "scan", spec.c_str());
    } else if (conversion == 's' && !*at_) {
      return w_.fail("%s: String exhausted at '%s'\r\n", "scan", spec.c_str());
    }
    const Middle m = read_middle(spec);
    if (!m.valid || (conversion == 'c' && m.width >= 0)) return w_.fail(kInvalidSpecifier, "scan", spec.c_str());
    // Readers stop at the terminator themselves; only a width bounds them further (never
    // measure the rest of the text: one scan stays linear in its text).
    const size_t limit = m.width >= 0 ? strnlen(at_, static_cast<size_t>(m.width)) : SIZE_MAX;
    char number[32];
    switch (conversion) {
      case 'x':
      case 'X':
      case 'o':
      case 'i': {
        const int base = conversion == 'o' ? 8 : conversion == 'i' ? 0 : 16;
        int64_t value;
        size_t used;
        if (!read_based(base, limit, m.wide, value, used)) return -1;
        advance(m.width >= 0 ? limit : token_length());
        if (m.suppress) return -1;
        std::snprintf(number, sizeof number, "%" PRId64, value);
        return assign(number);
      }
      case 'd': {
        size_t n = 0;
        while (n < 64 && (at_[n] == '+' || at_[n] == '-')) ++n;
        while (n < 64 && nc::is_digit(at_[n])) ++n;
        char read[72];  // n is at most 64
        const size_t taken = m.width >= 0 ? std::min(n, static_cast<size_t>(m.width)) : n;
        std::memcpy(read, at_, taken);
        read[taken] = 0;
        const char* end = nullptr;
        const int64_t value = m.wide ? dec_to_int64(read, &end) : dec_to_int32(read, &end);
        if (end == read) return -1;  // nothing to read: skipped
        advance(n);
        if (m.suppress) return -1;
        if (m.width >= 0) std::snprintf(number, sizeof number, "%*" PRId64, static_cast<int>(m.width), value);
        else *std::to_chars(number, number + sizeof number - 1, value).ptr = 0;
        return assign(number);
      }
      case 'f':
      case 'g': {
        const std::string bounded(at_, m.width >= 0 ? limit : 0);
        const char* from = m.width >= 0 ? bounded.c_str() : at_;
        const char* end = nullptr;
        const float value = static_cast<float>(text_to_real(from, &end));
        if (end == from) return -1;
        advance(token_length());
        if (m.suppress) return -1;
        std::string shown;
        if (m.width >= 0) {
          char built[48];
          std::snprintf(built, sizeof built, "%%%" PRId64 ".%" PRId64 "f", m.width, m.width);
          const int n = std::snprintf(nullptr, 0, built, static_cast<double>(value));
          shown.resize(static_cast<size_t>(n) + 1);
          std::snprintf(shown.data(), shown.size(), built, static_cast<double>(value));
          shown.resize(static_cast<size_t>(n));
          const size_t point = shown.find('.');
          if (point != std::string::npos && point < static_cast<size_t>(m.width) &&
              shown.size() > static_cast<size_t>(m.width))
            shown.resize(static_cast<size_t>(m.width));
        } else {
          std::snprintf(number, sizeof number, conversion == 'g' ? "%g" : "%f", static_cast<double>(value));
          shown = number;
        }
        return assign(shown);
      }
      case 'c': {
        const auto code = static_cast<signed char>(*at_);
        advance(1);
        if (m.suppress) return -1;
        return assign(std::to_string(code));
      }
      case 's': {
        const size_t token = token_length();
        size_t skip = std::strspn(at_, " \t\n\v\f\r");
        size_t word = std::strcspn(at_ + skip, " \t\n\v\f\r");
        if (m.width >= 0 && static_cast<size_t>(m.width) < word) word = static_cast<size_t>(m.width);
        if (word == 0) return -1;
        const std::string value(at_ + skip, word);
        advance(token ? token : word);
        if (m.suppress) return -1;
        return assign(value);
      }
      case 'n':
        if (m.suppress) return -1;
        return assign(std::to_string(consumed_), true);
      case 'b': {
        size_t n = 0;
        uint64_t value = 0;
        while (n < 64 && (at_[n] == '0' || at_[n] == '1')) value = value << 1 | static_cast<unsigned>(at_[n++] - '0');
        if (n == 0) return -1;
        advance(n);
        if (m.suppress) return -1;
        std::snprintf(number, sizeof number, "%" PRIu64, value);
        return assign(number);
      }
      default:
        return unhandled(conversion);
    }
  }

  Words& w_;
  int32_t next_var_;
  const char* at_ = nullptr;
  int64_t consumed_ = 0;
  int64_t items_ = 0;
};

}  // namespace

namespace {

// format fmt ?arg ...?
int32_t zorimCommandFormat(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  std::string out;
  const int32_t code = format_words(interp, argc, argv, out);
  if (code == ZORIM_OK) zorim::set_result_copy(interp, std::string_view(out));
  return code;
}

// printf fmt ?arg ...?
int32_t zorimCommandPrintf(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  std::string out;
  const int32_t code = format_words(interp, argc, argv, out);
  if (code != ZORIM_OK) return code;
  // The stream `puts` and the console layer write to, so the order of the output is kept.
  zplat::term_open();
  std::fwrite(out.data(), 1, out.size(), zplat::term_out());
  zorim::set_result_int(interp, static_cast<int64_t>(out.size()));
  return ZORIM_OK;
}

// scan text fmt ?var ...?
int32_t zorimCommandScan(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  return zorim::guarded(w, {zorim::GuardStyle::kException, "zorimCommandScan", "scan"}, [&] {
    Scanner scanner(w);
    return scanner.run(argv[1], argv[2]);
  });
}

}  // namespace

namespace zorim {

namespace {

const CommandEntry kFormatCommands[] = {
    {"format", zorimCommandFormat},
    {"printf", zorimCommandPrintf},
    {"scan", zorimCommandScan},
};

}  // namespace

void register_format_commands(CommandBatch& batch) {
  batch.add(kFormatCommands);
  // It only reads its words (an escaped word is undone in a copy).
  mark_words(zorimCommandFormat, WordMark::kReads);
}

}  // namespace zorim
