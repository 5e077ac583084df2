// The value classifier and its character tests, element-reference text, the control-character
// printer and the program listing with its keyword list.
#include "interp/classify.h"

#include "support/console.h"
#include "support/numchars.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

using zorim::numchars::is_digit;

// Formatted output longer than this is cut to 1024 bytes.
constexpr size_t kPrintBufferSize = 1024;
constexpr int kControlAttribute = 0x0C;
constexpr int kListingHeaderAttribute = 0x40;

// A null text fails. An empty text passes, because no character is tested.
template <typename Test>
int all_chars(const char* text, Test test) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p)
    if (!test(*p)) return 0;
  return 1;
}

bool is_octal_char(char c) { return c >= '0' && c <= '7'; }
bool is_binary_char(char c) { return c == '0' || c == '1'; }
bool is_hex_char(char c) { return zorim::numchars::hex_value(c) >= 0; }
bool is_sci_char(char c) { return is_digit(c) || c == '+' || c == '-' || c == '.'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Compares only as many bytes as the prefix has, ignoring ASCII case.
bool has_prefix_ci(const char* text, const char* prefix) {
  return strnicmp_ascii(text, prefix, static_cast<int>(std::strlen(prefix))) == 0;
}

// The tests run in this order and the first match wins. The text must be non-null, since its first
// byte is read.
const char* classify(const char* text) {
  if (!*text) return "empty";
  if (is_decimal_text(text)) return "float";
  if ((has_prefix_ci(text, "0x") || has_prefix_ci(text, "&h")) && zorimIsHexDigits(text + 2)) return "hexint";
  if ((has_prefix_ci(text, "0b") || has_prefix_ci(text, "&b")) && zorimIsBinaryDigits(text + 2)) return "binary";
  if (has_prefix_ci(text, "0o") && zorimIsOctalDigits(text + 2)) return "octal";
  if (is_integer_text(text)) {
    const int64_t value = dec_to_int64(text, nullptr);  // saturates: huge texts stay int64
    // Example: "3000000000" exceeds INT32_MAX and so classifies as "int64".
    return value >= INT32_MIN && value <= INT32_MAX ? "integer" : "int64";
  }
  const size_t n = std::strlen(text);
  // Here n is at least 1, because empty text returned earlier. A lone "{" fails, since its only
  // byte is not '}'.
  if (text[0] == '{' && text[n - 1] == '}') return "list";
  if (zorimIsScientific(text)) return "sci";
  return "string";
}

// Writes one byte of the formatted text, substitutes standing out in red.
void put_showing_controls(unsigned char c, char substitute) {
  // BEL (7) prints as a blank. Other bytes below 32 or above 127 print as `substitute` in the
  // highlight attribute, and 127 prints as itself.
  if (c == 7) {
    std::fputc(' ', stdout);
  } else if (c < 32 || c > 127) {
    console_set_attr(kControlAttribute);  // the console layer writes to standard output too
    std::fputc(substitute, stdout);
    console_reset_colour();
  } else {
    std::fputc(c, stdout);
  }
}

// The procedure names a program defines: the word after each "proc" and a blank or TAB.
void add_proc_names(std::string_view text, std::vector<std::string>& out) {
  // A "proc" counts only when a blank or TAB follows it. The name runs to the next whitespace and
  // is stored with a '#' in front.
  for (size_t at = text.find("proc"); at != std::string_view::npos; at = text.find("proc", at + 4)) {
    size_t start = at + 4;
    if (start >= text.size() || (text[start] != ' ' && text[start] != '\t')) continue;
    ++start;
    size_t end = text.find_first_of(" \t\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    out.push_back("#" + std::string(text.substr(start, end - start)));
  }
}

}  // namespace

namespace zorim {

// Procedure names are added only when the interpreter has commands; with none the list is empty.
// Lines are joined with CRLF before scanning.
std::vector<std::string> program_keywords(const zorimInterpreter* interp, char** lines, int count) {
  std::vector<std::string> words;
  if (!interp || !interp->commands || interp->command_count < 1) return words;
  words.reserve(static_cast<size_t>(interp->command_count));
  for (int32_t i = 0; i < interp->command_count; ++i)
    if (interp->commands[i].name) words.emplace_back(interp->commands[i].name);
  std::string program;
  for (int i = 0; lines && i < count; ++i) {
    if (i) program += "\r\n";
    if (lines[i]) program += lines[i];
  }
  add_proc_names(program, words);
  // Sorts longest words first. The sort is stable, so words of equal length keep their order of
  // addition.
  std::stable_sort(words.begin(), words.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return words;
}

}  // namespace zorim

extern "C" {

int16_t zorimClassifyValue(const char* text, char* out, int out_size) {
  // The buffer must hold at least ZORIM_CLASSIFY_BUFFER bytes. Returns 1 once the class name is
  // written.
  if (!text || !out || out_size < ZORIM_CLASSIFY_BUFFER) return 0;
  std::snprintf(out, static_cast<size_t>(out_size), "%s", classify(text));
  return 1;
}

int zorimIsOctalDigits(const char* text) { return all_chars(text, is_octal_char); }
int zorimIsBinaryDigits(const char* text) { return all_chars(text, is_binary_char); }
int zorimIsHexDigits(const char* text) { return all_chars(text, is_hex_char); }

// Splits at the first 'e' or 'E'. The part before must hold only digits, signs and dots, with at
// least one digit, and the part after must be non-empty with only those characters. Example:
// "1.5e-3" passes, "e5" fails.
int zorimIsScientific(const char* text) {
  if (!text) return 0;
  const char* mark = std::strpbrk(text, "eE");
  if (!mark || !mark[1]) return 0;
  bool digit = false;
  for (const char* p = text; p < mark; ++p) {
    if (!is_sci_char(*p)) return 0;
    digit = digit || is_digit(*p);
  }
  return digit && all_chars(mark + 1, is_sci_char);
}

int zorimIsElementRef(const char* text) {
  if (!text) return 0;
  if (*text == '$') ++text;
  const char c = *text;
  // The name must start with a letter, '&', '.' or '_'.
  if (!is_letter(c) && c != '&' && c != '.' && c != '_') return 0;
  const char* open = std::strchr(text + 1, '(');
  if (!open || !open[1]) return 0;
  // A ')' must appear at least two bytes past '(', so "a(b)" passes and "a()" fails.
  return std::strchr(open + 2, ')') ? 1 : 0;
}

// Returns the number of bytes written after truncation; an empty or null format writes nothing and
// returns 0.
int zorimPrintShowingControls(char substitute, const char* format, ...) {
  if (!format || !*format) return 0;
  char text[kPrintBufferSize + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) put_showing_controls(static_cast<unsigned char>(text[i]), substitute);
  std::fflush(stdout);
  return static_cast<int>(n);
}

int zorimListProgram(zorimInterpreter* interp, char** lines, int count, int16_t end_mark, int16_t paged) {
  std::vector<std::string> words = zorim::program_keywords(interp, lines, count);
  std::vector<char*> keywords;
  keywords.reserve(words.size());
  // The pointers point into `words`, which outlives the page_lines call. An empty list is passed
  // as null.
  for (std::string& word : words) keywords.push_back(word.data());
  return page_lines(lines, count, kListingHeaderAttribute, end_mark, paged, 1,
                    keywords.empty() ? nullptr : keywords.data(), static_cast<int>(keywords.size()));
}

}  // extern "C"
