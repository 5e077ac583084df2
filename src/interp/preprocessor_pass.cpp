// The preprocessor's first pass: one walk over the raw text that drops comments and blank runs,
// carries out the directives, substitutes macros, turns escapes into characters and counts
// braces, brackets, parentheses and quotes.
#include "interp/preprocessor_pass.h"

#include "interp/command_kit.h"
#include "interp/core_hooks.h"
#include "interp/eval.h"
#include "interp/list_text.h"
#include "interp/preprocessor.h"
#include "interp/startup.h"
#include "interp/switches.h"
#include "platform/account.h"
#include "platform/clock.h"
#include "support/console.h"
#include "support/date_format.h"
#include "support/files.h"
#include "support/numtext.h"
#include "support/source_marker.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorim::pp {

// Measures with a null buffer first. That call uses up args, so the copy made before it feeds the
// writing call. A negative measure (an encoding error) or a zero measure gives an empty string.
std::string format_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0u, '\0');
  // The size passed is one more than the string's length, so vsnprintf's terminator lands on the
  // string's own closing NUL: n = 5 writes five characters and then the NUL.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// The line end comes from line_end(), so it follows whatever that gives for the command set in
// use.
void print_message(const std::string& text) { SafeWriteFile((text + line_end()).c_str()); }

// Frees the interpreter only when get() built it, so a scratch that was never asked for owns
// nothing.
ScratchInterp::~ScratchInterp() {
  if (made_) zorimFreeInterp(&record_);
}

// Builds and registers the interpreter on the first call only; later calls return the same record.
zorimInterpreter* ScratchInterp::get() {
  if (!made_) {
    zorimInitInterp(&record_);
    register_same_commands(&record_, switches().command_set);
    zorimSetPredefinedVars(&record_, 0, nullptr);
    made_ = true;
  }
  // This runs on every call, not just the first, so the global interpreter pointer names this
  // record whenever an #if or #exec is about to be evaluated.
  _pglobal_interp = &record_;
  return &record_;
}

namespace {

// All six names are kBuiltinLength (nine) characters long, and the Builtin enum below indexes this
// array in the same order.
constexpr std::string_view kBuiltinNames[] = {"#__LINE__", "#__FILE__", "#__DATE__",
                                              "#__TIME__", "#__USER__", "#__HOST__"};
enum Builtin { kLine, kFile, kDate, kTime, kUser, kHost };
constexpr size_t kBuiltinLength = 9;
// These bound the chasing of a macro value that is itself a key, so a cycle such as a to b to a
// ends after that many lookups.
constexpr int kDefineResolveLimit = 1000;
constexpr int kSubstResolveLimit = 100;
constexpr size_t kUserNameLimit = 24;
constexpr const char* kUnknown = "<unknown>";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_char(char c) { return c == '\r' || c == '\n'; }
bool is_space_char(char c) { return is_blank(c) || is_line_char(c); }
// ASCII only, whatever the locale says about bytes above 0x7F.
bool is_word_start(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// These characters end a macro candidate word: the single quote, blanks, line characters and
// closing brackets. Opening brackets and double quotes do not, so "f(x" is one candidate.
bool ends_candidate(char c) {
  switch (c) {
    case '\'': case '\r': case '\n': case '\t': case '}': case ']': case ')': case ' ':
      return true;
    default:
      return false;
  }
}

// The built-in macro whose name starts at p (case-sensitive), or -1.
int builtin_at(const char* p, const char* end) {
  // Fewer than nine bytes left means no match, which also keeps memcmp inside the text.
  if (end - p < static_cast<ptrdiff_t>(kBuiltinLength)) return -1;
  for (int i = 0; i < 6; ++i)
    if (std::memcmp(p, kBuiltinNames[i].data(), kBuiltinLength) == 0) return i;
  return -1;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space_char(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space_char(s.back())) s.remove_suffix(1);
  return s;
}

void trim_trailing(std::string& s) {
  while (!s.empty() && is_space_char(s.back())) s.pop_back();
}

// Cuts a directive's text at its first "#" and at "/*"; false for a "/*" without its "*/".
bool cut_comments(std::string& text) {
  size_t hash = text.find('#');
  if (hash != std::string::npos) text.resize(hash);
  size_t open = text.find("/*");
  if (open == std::string::npos) return true;
  if (text.find("*/", open + 2) == std::string::npos) return false;
  text.resize(open);
  return true;
}

// "\r", "\n" and "\t" written as two characters (either letter case) become the characters.
std::string control_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash as the last character has no letter after it and is copied as it stands. Other
    // pairs, such as "\x", are copied unchanged.
    if (text[i] == '\\' && i + 1 < text.size()) {
      char n = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
      if (n == 'r' || n == 'n' || n == 't') {
        out += n == 'r' ? '\r' : n == 'n' ? '\n' : '\t';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string escaped(const char* text) {
  // The escaped copy comes back on the heap and is freed here after copying; a null result gives
  // an empty string.
  char* e = zorimEscapeText(text);
  std::string out = e ? e : "";
  std::free(e);
  return out;
}

std::string local_time_text(const char* format) {
  std::tm now{};
  // When the local time cannot be read, the date or time built-in gets an empty text.
  if (!zplat::now_local(&now, nullptr)) return {};
  char out[DATE_FORMAT_BUFFER] = {};
  format_date(format, out, &now);
  return out;
}

bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// The result only has meaning after is_hex_digit has passed: 'B' or 'b' gives 11.
int hex_value(char c) { return c <= '9' ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10); }

}  // namespace

// The pass reads the caller's text in place through begin_, end_ and p_, so that text must outlive
// the pass.
FirstPass::FirstPass(std::string_view text, bool evaluate, MacroTable& macros, ScratchInterp& scratch)
    : begin_(text.data()), end_(text.data() + text.size()), p_(text.data()), evaluate_(evaluate),
      macros_(macros), scratch_(scratch) {}

bool FirstPass::starts_nocase(const char* p, std::string_view word) const {
  // This checks that the word fits before end_, so neither the byte test nor strncasecmp reads
  // past the text.
  if (end_ - p < static_cast<ptrdiff_t>(word.size())) return false;
  // Directive words share their "#": the byte after it tells most of them apart without the call
  // (the process keeps the C locale, where case is ASCII case).
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (word.size() >= 2 && fold(p[1]) != fold(word[1])) return false;
  return strncasecmp(p, word.data(), word.size()) == 0;
}

void FirstPass::emit(char c) {
  out_.addch(c);
  // last_ lets drop_line and plain_char see whether the output already ends a line. It also lets a
  // '#' right after an emitted '#' pass as plain text.
  last_ = static_cast<unsigned char>(c);
}

void FirstPass::emit_text(std::string_view text) {
  for (char c : text) emit(c);
}

void FirstPass::record_error() {
  error_line = line;
  error_recorded = true;
}

// Returns end_ when no line feed remains, so callers compare with end_ to detect a last line
// without its line end.
const char* FirstPass::line_end_from(const char* p) const {
  const void* lf = std::memchr(p, '\n', static_cast<size_t>(end_ - p));
  return lf ? static_cast<const char*>(lf) : end_;
}

// Drops the rest of the line; its line feed becomes "\r\n" unless the output already ends a line.
void FirstPass::drop_line() {
  const char* lf = line_end_from(p_);
  if (lf == end_) {
    p_ = end_;
    return;
  }
  p_ = lf + 1;
  ++line;
  // A last_ of -1 means nothing has been emitted yet, so lines dropped at the very start leave no
  // empty line.
  if (last_ != '\n' && last_ != -1) {
    emit('\r');
    emit('\n');
  }
  // This is set even when nothing was emitted, so a plain line feed right after is not emitted a
  // second time.
  last_ = '\n';
}

void FirstPass::set_line_macro() {
  if (line_in_table_ == line + 1) return;
  macros_.set_line(line + 1);
  line_in_table_ = line + 1;
}

std::string FirstPass::subst_words(std::string_view text) const {
  // Each word of the text is looked up in the table through subst_macro_words.
  return subst_macro_words(text, [this](std::string_view word) { return macros_.value(word); });
}

WalkEnd FirstPass::walk() {
  // The order of the tests matters. Comments go first, even in a skipped branch, so an "#endif"
  // inside a comment is never seen. Blank runs are dropped and #else/#endif are watched for while
  // skipping, but macros are substituted only outside a skipped branch.
  while (p_ < end_) {
    const char c = *p_;
    if (!in_quotes && c == '/' && at(1) == '*') {
      if (!skip_comment()) return WalkEnd::kStopped;
      continue;
    }
    // A "{*}" not preceded by a backslash records its line in the expand_marker switch; its
    // characters still go through the usual steps.
    if (c == '{' && p_ > begin_ && p_[-1] != '\\' && at(1) == '*' && at(2) == '}') switches().expand_marker = line;
    if (!in_quotes && is_blank(c) && drop_blank_run()) continue;
    if (!in_quotes && !skipping_ && is_word_start(c) && substitute_macro()) continue;
    // conditional_marker does not move p_. The "#else" or "#endif" it saw is then either dropped
    // by directive() as an unknown directive or skipped one byte at a time.
    if (!in_quotes && c == '#' && conditional_marker() == Step::kStop) return WalkEnd::kStopped;
    if (skipping_) {
      if (c == '\n') ++line;
      ++p_;
      continue;
    }
    // A backslash right before a line end joins the lines, and this is tested before any escape is
    // considered.
    if (c == '\\' && is_line_char(at(1))) {
      join_lines();
      continue;
    }
    Step step = c == '\\' ? escape() : plain_char();
    if (step == Step::kStop) return WalkEnd::kStopped;
    if (step == Step::kNoText) return WalkEnd::kNoText;
  }
  // The handlers move p_ by counted steps. Should it ever pass end_, the process exits fatally
  // with the overshoot in the message.
  if (p_ > end_) {
    std::string text = format_text("MPP@%li: FATAL Char count mismatch (diff:%li)", static_cast<long>(source_line_marker),
                                   static_cast<long>(p_ - end_));
    fatal_exit(text.c_str(), 1);
  }
  return WalkEnd::kFinished;
}

// False for a comment without its end: it would swallow the rest of the text unseen, so the
// whole text is refused, naming the line where the comment opened.
bool FirstPass::skip_comment() {
  std::string_view rest(p_ + 2, static_cast<size_t>(end_ - p_ - 2));
  size_t close = rest.find("*/");
  if (close == std::string_view::npos) {
    print_message(format_text("Error: Unterminated /* comment started at line %li", line + 1));
    record_error();
    status = -11;
    return false;
  }
  const char* stop = p_ + 2 + close + 2;
  for (const char* q = p_; q < stop; ++q)
    if (*q == '\n') ++line;
  p_ = stop;
  return true;
}

// A blank run before a line end, or before a "#" that starts no built-in macro, goes. The look-
// ahead is made once per run: a run that stays is remembered.
bool FirstPass::drop_blank_run() {
  // A position before kept_blanks_end_ lies in a run already found to stay. In "a   b" the first
  // blank finds 'b', and the next two blanks return at once.
  if (p_ < kept_blanks_end_) return false;
  const char* q = p_;
  while (q < end_ && is_blank(*q)) ++q;
  // "x  \n" loses its two blanks, and so does "x  #define", while "x  #__DATE__" keeps them.
  if (q < end_ && (is_line_char(*q) || (*q == '#' && builtin_at(q, end_) < 0))) {
    p_ = q;
    return true;
  }
  kept_blanks_end_ = q;
  return false;
}

bool FirstPass::substitute_macro() {
  // With no keys of its own the table cannot match, so the look-ahead is never paid for.
  if (!macros_.has_own_keys()) return false;
  set_line_macro();
  // Once no ending character remains before end_, none can appear from any later position either,
  // so the search is never repeated.
  if (no_candidate_end_) return false;
  // Positions inside a candidate reuse its end, so each later start there looks up the candidate's
  // tail. A new search starts only past the candidate.
  if (p_ >= candidate_end_) {
    const char* q = p_;
    while (q < end_ && !ends_candidate(*q)) ++q;
    if (q == end_) {
      no_candidate_end_ = true;
      return false;
    }
    candidate_end_ = q;
  }
  const size_t length = static_cast<size_t>(candidate_end_ - p_);
  // This is a cheap length filter run before the lookup.
  if (!macros_.may_hold_length(length)) return false;
  const char* value = macros_.value(std::string_view(p_, length));
  // An unknown word, or one whose value is empty, stays as written.
  if (!value || !*value) return false;
  // A value that is itself a key is followed, at most a hundred times, so a cycle stops; the last
  // value found is used.
  for (int i = 0; i < kSubstResolveLimit; ++i) {
    const char* next = macros_.value(value);
    if (!next) break;
    value = next;
  }
  // Words inside the final value are substituted too, and the whole candidate is consumed.
  emit_text(subst_words(value));
  p_ = candidate_end_;
  return true;
}

// Runs at every unquoted '#', in a skipped branch as well, so it is how a skipped branch ends.
// #else flips skipping and #endif clears it.
FirstPass::Step FirstPass::conditional_marker() {
  if (starts_nocase(p_, "#else")) {
    directive_line = line + 1;
    skipping_ = !skipping_;
  } else if (starts_nocase(p_, "#endif")) {
    // depth counts the open #if, #ifdef and #ifndef. After an #endif it must be back to zero;
    // otherwise the walk stops with the error's line recorded.
    --depth;
    --if_depth;
    directive_line = line + 1;
    skipping_ = false;
    if (depth != 0) {  // conditionals do not nest
      record_error();
      return Step::kStop;
    }
  }
  return Step::kNext;
}

void FirstPass::join_lines() {
  // Every line character after the backslash is consumed, so blank lines after it are joined too.
  // A "\r" with no line feed still counts as one line.
  const char* q = p_ + 1;
  long feeds = 0;
  for (; q < end_ && is_line_char(*q); ++q)
    if (*q == '\n') ++feeds;
  line += feeds ? feeds : 1;
  p_ = q;
}

// Conversion happens only while the escape switch is on. When it is off, or for any other letter,
// the pair is copied unchanged by the code at the end.
FirstPass::Step FirstPass::escape() {
  const char n = at(1);
  if (switches().escape) {
    switch (n) {
      case '"':
      // An escaped quote or backslash stays a pair, so it is still escaped in the output, and the
      // quote is not counted.
      case '\\':
        emit('\\');
        emit(n);
        p_ += 2;
        return Step::kNext;
      case 'x':
      case 'X':
        // At least four bytes from the backslash are needed; with fewer, the pair is left
        // unconverted.
        if (end_ - p_ < 4) break;
        {
          int digits = 0, value = 0;
          while (digits < 2 && is_hex_digit(p_[2 + digits])) value = value * 16 + hex_value(p_[2 + digits++]);
          // A "\x" followed by no hex digit stops the walk with bad_escape set.
          if (!digits) {
            bad_escape = true;
            return Step::kStop;
          }
          // NUL and the double quote stay escapes: one would end the text, the other pair quotes.
          if (value == 0)
            emit_text("\\x00");
          else if (value == '"')
            emit_text("\\x22");
          else
            emit(static_cast<char>(value));
          p_ += 2 + digits;
        }
        return Step::kNext;
      case 'a': emit('\a'); p_ += 2; return Step::kNext;
      case 'b': emit('\b'); p_ += 2; return Step::kNext;
      case 'f': emit('\f'); p_ += 2; return Step::kNext;
      case 'n': emit('\n'); p_ += 2; return Step::kNext;
      case 'r': emit('\r'); p_ += 2; return Step::kNext;
      case 't': emit('\t'); p_ += 2; return Step::kNext;
      case 'v': emit('\v'); p_ += 2; return Step::kNext;
      default:
        // Up to three octal digits are read, starting at the first one. "\101" gives 65 ('A'), and
        // "\777" is 511, masked to 255. A value of zero goes out as '?', so no NUL enters the
        // output.
        if (n >= '0' && n <= '7') {
          int digits = 0, value = 0;
          while (digits < 3 && at(1 + digits) >= '0' && at(1 + digits) <= '7') value = value * 8 + (at(1 + digits++) - '0');
          value &= 0xFF;
          emit(value ? static_cast<char>(value) : '?');
          p_ += 1 + digits;
          return Step::kNext;
        }
    }
  }
  // Not converted: the pair goes out as it stands, neither counted nor read again.
  emit('\\');
  // A backslash as the text's last byte goes out alone.
  if (p_ + 1 < end_) {
    emit(p_[1]);
    p_ += 2;
  } else {
    ++p_;
  }
  return Step::kNext;
}

FirstPass::Step FirstPass::plain_char() {
  const char c = *p_;
  if (c == '\n') {
    ++line;
    // in_quotes flips at each quote, so an odd count outside quotes comes from a #define value
    // that opened a quote and never closed it. Only the first such mismatch is reported, and the
    // walk then ends with no text.
    if (!in_quotes && !error_recorded && (quote_count & 1)) {
      print_message(format_text("Error: Quote mismatch near line %li (Count:%li)", line, quote_count));
      print_message("       Check \\\\path escapes, \\\" combinations and mismatched \"quotes");
      record_error();
      return Step::kNoText;
    }
    ++p_;
    // Runs of empty lines collapse: "a\n\nb" comes out as "a\nb".
    if (last_ != '\n') emit('\n');
    return Step::kNext;
  }
  // A '#' right after an emitted '#' is plain text, not a directive.
  if (c == '#' && !in_quotes && last_ != '#') return directive();
  if (c == '"') {
    ++quote_count;
    in_quotes = !in_quotes;
  } else if (!in_quotes) {
    switch (c) {
      case '(': ++paren_open; break;
      case ')': ++paren_close; break;
      case '[':
        ++bracket_open;
        open_bracket_line = line + 1;
        break;
      case ']':
        ++bracket_close;
        close_bracket_line = line + 1;
        break;
      case '{':
        ++brace_open;
        // brace_lines is a stack of the open braces' lines. A "}" pops it and keeps the matching
        // opener's line in last_popped_brace_line.
        brace_lines.push_back(line + 1);
        break;
      case '}':
        ++brace_close;
        close_brace_line = line + 1;
        if (brace_lines.empty()) return Step::kStop;  // a "}" too many
        last_popped_brace_line = brace_lines.back();
        brace_lines.pop_back();
        break;
      default: break;
    }
  }
  emit(c);
  ++p_;
  return Step::kNext;
}

FirstPass::Step FirstPass::directive() {
  const char n = at(1);
  if (n == '#' || is_blank(n)) {  // a comment
    drop_line();
    return Step::kNext;
  }
  const char* p = p_;
  // starts_nocase compares from p, which equals p_, and at() reads relative to p_, so both lambdas
  // look at the same position.
  auto word = [&](std::string_view w) { return starts_nocase(p, w); };
  auto word_blank = [&](std::string_view w) { return starts_nocase(p, w) && is_blank(at(w.size())); };
  auto mark = [&] { directive_line = line + 1; };

  // The line number replaces "#__LINE__" and the rest of that line is dropped. The other built-ins
  // below leave the rest of their line in place.
  if (word(kBuiltinNames[kLine])) {
    mark();
    emit_text(std::to_string(line + 1));
    p_ += kBuiltinLength;
    drop_line();
    return Step::kNext;
  }
  // word_blank needs a blank after the word, so "#if" never takes "#ifdef". The offsets pass the
  // word and its blank: "#undef " is 7 characters, "#define " 8, "#ifdef " 7, "#ifndef " 8, "#echo
  // " 6, "#if " 4 and "#exec " 6.
  if (word_blank("#undef")) {
    mark();
    undefine(p + 7);
    return Step::kNext;
  }
  if (word_blank("#define")) {
    mark();
    define(p + 8);
    return Step::kNext;
  }
  if (word_blank("#ifdef") || word_blank("#ifndef")) {
    mark();
    const bool wanted = word_blank("#ifdef");
    if_defined(p + (wanted ? 7 : 8), wanted);
    return Step::kNext;
  }
  if (word("#exit")) {
    mark();
    if_depth = 0;
    // Any non-space character anywhere after "#exit", up to the end of the whole text, sets status
    // -12; the walk stops either way.
    for (const char* q = p + 5; q < end_; ++q)
      if (!is_space_char(*q)) {
        status = -12;
        break;
      }
    return Step::kStop;
  }
  // #echo also accepts a carriage return after the word, so an "#echo" with nothing after it on a
  // "\r\n" line is recognised and prints an empty line.
  if (word("#echo") && (is_blank(at(5)) || at(5) == '\r')) {
    mark();
    return echo(p + 6);
  }
  if (word_blank("#if")) {
    mark();
    return evaluated(p + 4, true);
  }
  if (word_blank("#exec")) {
    mark();
    return evaluated(p + 6, false);
  }
  // These built-ins are replaced in place, and the rest of the line is read on as usual.
  for (int b = kFile; b <= kHost; ++b) {
    if (word(kBuiltinNames[b])) {
      mark();
      bool has_text = false;
      emit_text(builtin_text(b, false, has_text));
      p_ += kBuiltinLength;
      return Step::kNext;
    }
  }
  if (word("#deflist")) {
    mark();
    deflist();
    // Only the word is consumed; the rest of the line goes on through the walk.
    p_ += 8;
    return Step::kNext;
  }
  drop_line();  // an unknown directive
  return Step::kNext;
}

// The text of a built-in macro. In a #define (for_define) a macro without text gives none
// (has_text false); in the script text it reads "<unknown>".
std::string FirstPass::builtin_text(int which, bool for_define, bool& has_text) const {
  has_text = true;
  switch (which) {
    case kLine: return std::to_string(line + 1);
    case kDate: return local_time_text("Ymd");
    case kTime: return local_time_text("H:i:s");
    case kFile: {
      if (zorimScriptPath[0]) {
        char full[ZORIM_MAX_PATH + 1] = {};
        // A full path that comes back empty falls back to the script path as stored. With no
        // script path at all, the file built-in has no text.
        full_path(zorimScriptPath, full);
        return escaped(full[0] ? full : zorimScriptPath);
      }
      break;
    }
    case kUser: {
      // Stored escaped as every text from outside is: an account name cannot become code.
      std::string name = zplat::login_name();
      // A name longer than 24 characters, or no name at all, gives no text.
      if (!name.empty() && name.size() <= kUserNameLimit) return escaped(name.c_str());
      break;
    }
    default: break;  // the host text is never filled
  }
  has_text = false;
  return for_define ? std::string() : kUnknown;
}

void FirstPass::undefine(const char* p) {
  while (p < end_ && is_blank(*p)) ++p;
  const char* name = p;
  while (p < end_ && !is_space_char(*p)) ++p;
  if (p >= end_) {  // a name with nothing after it is ignored
    p_ = end_;
    return;
  }
  std::string_view key(name, static_cast<size_t>(p - name));
  macros_.remove(key);
  line_in_table_ = -1;
  // Undefining NDEBUG, in any letter case, clears the ndebug switch.
  if (key.size() == 6 && strncasecmp(name, "ndebug", 6) == 0) switches().ndebug = 0;
  p_ = p;
  drop_line();
}

void FirstPass::define(const char* p) {
  while (p < end_ && is_blank(*p)) ++p;
  const char* name_start = p;
  while (p < end_ && !is_space_char(*p)) ++p;
  if (p >= end_) {  // a name with nothing after it: nothing happens
    p_ = end_;
    return;
  }
  const std::string name(name_start, static_cast<size_t>(p - name_start));
  std::string value;
  // A name followed straight by a line end has an empty value, which stores "1" further down.
  if (!is_line_char(*p)) {
    while (p < end_ && is_blank(*p)) ++p;
    if (p < end_ && *p == '"') {
      // A quoted value runs to its closing quote or the line end; continued lines join.
      value = "\"";
      // The opening quote is counted. Without its closing quote on the line the count stays odd,
      // and plain_char reports that at the next line feed.
      ++quote_count;
      const char* q = p + 1;
      while (q < end_) {
        // A backslash before a line end joins the next line into the value, and its line feeds are
        // counted.
        if (*q == '\\' && q + 1 < end_ && is_line_char(q[1])) {
          long feeds = 0;
          for (++q; q < end_ && is_line_char(*q); ++q)
            if (*q == '\n') ++feeds;
          line += feeds ? feeds : 1;
          continue;
        }
        // An escaped quote is kept as its two characters and does not close the value.
        if (*q == '\\' && q + 1 < end_ && q[1] == '"') {
          value += "\\\"";
          q += 2;
          continue;
        }
        if (*q == '"') {
          value += '"';
          ++quote_count;
          ++q;
          break;
        }
        if (is_line_char(*q)) break;
        value += *q++;
      }
      p = q;
    } else {
      const char* q = p;
      while (q < end_ && !is_line_char(*q) && !(*q == '#' && q > p && q[-1] != '\\')) ++q;
      if (line_end_from(q) != end_) value.assign(p, q);  // a last line without its line end is empty
      p = q;
    }
  }
  trim_trailing(value);
  // Defining NDEBUG, in any letter case, sets the ndebug switch whatever the value is.
  if (name.size() == 6 && strncasecmp(name.c_str(), "ndebug", 6) == 0) switches().ndebug = 1;
  if (!value.empty()) {
    // The older set searches for the cutting "#" from the first character, so a value that
    // starts with a built-in name is cut to nothing.
    size_t from = !older_command_set() && builtin_at(value.data(), value.data() + value.size()) >= 0 ? kBuiltinLength : 0;
    for (size_t i = from; i < value.size(); ++i) {
      // An unescaped '#' cuts the value, so "abc # note" becomes "abc" after trimming.
      if (value[i] == '#' && (i == 0 || value[i - 1] != '\\')) {
        value.resize(i);
        break;
      }
    }
    trim_trailing(value);
    // One pair of surrounding quotes is removed, so "hi" stores hi. A value made of just two
    // quotes is kept as it stands.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"' && value != "\"\"")
      value = value.substr(1, value.size() - 2);
  }
  if (value.empty()) {
    // A define with no value stores "1".
    macros_.set(name, "1");
  } else if (value.size() == kBuiltinLength && value[0] == '#' &&
             [&] {
               for (int b = kLine; b <= kHost; ++b)
                 if (strncasecmp(value.c_str(), kBuiltinNames[b].data(), kBuiltinLength) == 0) return true;
               return false;
             }()) {
    // The lambda above proved a match, so this search stops within the six names.
    int which = kLine;
    while (strncasecmp(value.c_str(), kBuiltinNames[which].data(), kBuiltinLength) != 0) ++which;
    bool has_text = false;
    std::string text = builtin_text(which, true, has_text);
    if (has_text) macros_.set(name, text.c_str());
  } else {
    std::string unquoted;
    unquoted.reserve(value.size());
    // A backslash before a quote is removed, so a\"b is stored as a"b.
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '"') continue;
      unquoted += value[i];
    }
    const char* resolved = unquoted.c_str();
    // As in substitute_macro, a value that names a key is replaced by that key's value, at most
    // 1000 times.
    for (int i = 0; i < kDefineResolveLimit; ++i) {
      const char* next = macros_.value(resolved);
      if (!next) break;
      resolved = next;
    }
    macros_.set(name, std::string(resolved).c_str());
  }
  line_in_table_ = -1;
  p_ = p;
  drop_line();
}

void FirstPass::if_defined(const char* p, bool wanted) {
  // Both counters rise even for a condition that holds, so each #ifdef or #ifndef needs its
  // #endif.
  ++depth;
  ++if_depth;
  while (p < end_ && is_blank(*p)) ++p;
  const char* name = p;
  while (p < end_ && !is_space_char(*p)) ++p;
  // #ifdef keeps the branch when the name is in the table, and #ifndef when it is not. A kept
  // branch drops the rest of the directive line.
  if (macros_.contains(std::string_view(name, static_cast<size_t>(p - name))) == wanted) {
    p_ = p;
    drop_line();
  } else {
    skipping_ = true;
    // On a failed test the walk skips from the name on, so the rest of the directive's line is
    // skipped with the branch.
    p_ = name;
  }
}

FirstPass::Step FirstPass::echo(const char* p) {
  const char* lf = line_end_from(p);
  std::string text(p, lf);
  if (!cut_comments(text)) {
    print_message("Error: Mismatched /* ... */ comment");
    record_error();
    return Step::kStop;
  }
  // After trimming and escape conversion, a quote at the start and a quote at the end are each
  // dropped on their own, so an unmatched leading quote also goes.
  text = control_escapes(trim(text));
  std::string_view shown = text;
  if (!shown.empty() && shown.front() == '"') shown.remove_prefix(1);
  if (!shown.empty() && shown.back() == '"') shown.remove_suffix(1);
  // The table's line entry is set first, so a line macro in the text shows this line.
  set_line_macro();
  print_message(subst_words(shown));
  p_ = lf;
  drop_line();
  return Step::kNext;
}

FirstPass::Step FirstPass::evaluated(const char* p, bool is_if) {
  // Only #if opens a conditional; #exec runs its command and the walk goes on.
  if (is_if) {
    ++depth;
    ++if_depth;
  }
  set_line_macro();
  const char* lf = line_end_from(p);
  std::string text(p, lf);
  const bool reporting = switches().verbose || switches().debug;
  if (!cut_comments(text)) {
    if (reporting) print_message(older_command_set() ? "Error: Mismatched /* ... */ comment found" : "Error: Mismatched /* ... */ comment");
    record_error();
    return Step::kStop;
  }
  std::string_view inside = trim(text);
  if (inside.size() >= 2) {
    const char open = inside.front(), close = inside.back();
    // One pair of enclosing quotes, braces or brackets is removed, so "{ $x > 1 }" runs as "$x >
    // 1".
    if ((open == '"' && close == '"') || (open == '{' && close == '}') || (open == '[' && close == ']'))
      inside = trim(inside.substr(1, inside.size() - 2));
  }
  const std::string command = subst_words(inside);
  // With evaluation off, the command is not run and an #if keeps its branch.
  if (evaluate_) {
    zorimInterpreter* interp = scratch_.get();
    // The scratch interpreter is built at the first #if or #exec and reused for the later ones.
    if (zorimEval(interp, command.c_str(), 0, 0) != ZORIM_OK) {
      if (reporting) print_message("Error: Error in #if or #exec macro expression '" + command + "'");
      record_error();
      return Step::kStop;
    }
    const char* result = interp->result;
    // Only a non-empty result that reads as zero skips the branch; an empty or null result keeps
    // it.
    if (is_if && result && *result && text_to_real(result, nullptr) == 0.0) {
      skipping_ = true;  // the directive's own line is dropped with the branch
      return Step::kNext;
    }
  }
  // p_ stops at the line feed, which plain_char then handles, so the directive leaves just its
  // line end in the output.
  p_ = lf;
  return Step::kNext;
}

void FirstPass::deflist() {
  const bool older = older_command_set();
  if (!older) {
    console_set_attr(13);
    print_message("MPP deflist:");
    print_message("------------");
    console_reset_colour();
  }
  // Walks the table's list in order and lists only entries whose key is text; a value that is not
  // text shows as empty.
  for (kv_node* node = macros_.list().head; node; node = node->next) {
    if ((node->key_tag & 0x3F) != KV_TEXT) continue;
    const char* key = reinterpret_cast<const char*>(node->key);
    const char* value = (node->value_tag & 0x3F) == KV_TEXT ? reinterpret_cast<const char*>(node->value) : "";
    // The older command set prints no header and gives keys 30 columns, while the newer one gives
    // them 15.
    console_printf(older ? "%-30.30s\t" : "%-15.15s\t", key);
    print_message(value);
  }
  SafeWriteFile("\n");
}

}  // namespace zorim::pp
