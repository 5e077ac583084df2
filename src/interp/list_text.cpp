// List text: four splitters (each with the rules its commands rely on), two joiners and the
// escapers. All of them run in one pass over their text and never read past its end.
#include "interp/list_text.h"

#include "interp/tokeniser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_trailing_blanks(std::string_view s) {
  while (!s.empty() && is_blank_or_tab(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank_or_tab(s.front())) s.remove_prefix(1);
  return trim_trailing_blanks(s);
}

using zorim::heap_copy;

// Gathers a splitter's elements and hands them over as one exactly-sized string vector.
class Elements {
 public:
  Elements(char*** out, int16_t count_only) : out_(count_only ? nullptr : out) {}
  Elements(const Elements&) = delete;
  Elements& operator=(const Elements&) = delete;
  ~Elements() {
    for (char* item : items_) std::free(item);
  }

  // An empty element is stored as null.
  void add(std::string_view s) {
    ++count_;
    if (!out_ || failed_) return;
    char* item = nullptr;
    if (!s.empty() && !(item = heap_copy(s))) {
      failed_ = true;
      return;
    }
    items_.push_back(item);
  }

  int finish() {
    if (!out_) return count_;
    if (failed_ || items_.empty()) return 0;
    char** array = static_cast<char**>(std::malloc(items_.size() * sizeof(char*)));
    if (!array) return 0;
    std::memcpy(array, items_.data(), items_.size() * sizeof(char*));
    *out_ = array;
    items_.clear();
    return count_;
  }

 private:
  char*** out_;
  std::vector<char*> items_;
  int count_ = 0;
  bool failed_ = false;
};

// zorimJoinArgsFrom braces a word that would split apart when read back.
bool join_needs_braces(std::string_view w) {
  return w.find_first_of(" \t\r\n") != std::string_view::npos;
}

// Builds "w1 w2 ..." from views in two passes: the length first, then one allocation.
template <typename Render>
char* join_views(const std::vector<std::string_view>& views, Render braces) {
  size_t total = views.size();  // separators and the terminator
  for (std::string_view w : views) total += w.size() + (braces(w) ? 2 : 0);
  char* text = static_cast<char*>(std::malloc(total));
  if (!text) return nullptr;
  char* w = text;
  for (size_t i = 0; i < views.size(); ++i) {
    if (i) *w++ = ' ';
    bool b = braces(views[i]);
    if (b) *w++ = '{';
    if (!views[i].empty()) std::memcpy(w, views[i].data(), views[i].size());
    w += views[i].size();
    if (b) *w++ = '}';
  }
  *w = '\0';
  return text;
}

// How list text must write a word so that both the list splitter and the evaluator read it back
// as that one word. Characters neither of them acts on in a bare word need no look.
constexpr unsigned char kQuiet = 0, kSeparator = 1, kActive = 2;  // bits: see classify_word
constexpr std::array<unsigned char, 256> kWordClass = [] {
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : std::string_view(" \t\r\n")) classes[c] = kSeparator;
  for (unsigned char c : std::string_view(";\"{}[]$\\")) classes[c] = kActive;
  return classes;
}();

bool is_name_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_';
}

// Whether the brace written before `w` is closed exactly by the one written after it. The list
// splitter counts every brace; the word splitter lets a backslash hide the next character; the
// tokeniser also lets double quotes shield braces.
bool closes_at_end(std::string_view w, bool backslash_hides, bool quotes_shield) {
  size_t depth = 1;
  bool quoted = false;
  for (size_t i = 0; i < w.size(); ++i) {
    const char c = w[i];
    if (backslash_hides && c == '\\') {
      if (++i == w.size()) return false;  // it would hide the closing brace
    } else if (quotes_shield && c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '{') {
      ++depth;
    } else if (!quoted && c == '}' && --depth == 0) {
      return false;
    }
  }
  return depth == 1 && !quoted;
}

// "{*}" followed by a blank is the evaluator's expansion marker, not a braced word.
bool reads_back_braced(std::string_view w) {
  return w != "*" && closes_at_end(w, false, false) && closes_at_end(w, true, false) && closes_at_end(w, true, true);
}

// Whether a dollar at `i` starts a variable; else answers, in `run_end`, the end of the dollar
// run the evaluator leaves as text.
bool dollar_substitutes(std::string_view w, size_t i, size_t& run_end) {
  size_t j = i;
  while (j < w.size() && w[j] == '$') ++j;
  run_end = j;
  if (j == w.size()) return false;
  const char c = w[j];
  return c == '(' || c == ')' || c == '{' || is_name_char(c) || (c == ':' && j + 1 < w.size() && w[j + 1] == ':');
}

// A bare word reads back when neither reader acts on anything in it: no separator, ';', double
// quote, brace opening a group, '[' or variable for the evaluator (a backslash takes the next
// character as it stands, but not one the splitter acts on, and never the blank after the word),
// and no '#' that would make the first word a comment.
bool reads_back_bare(std::string_view w, bool first) {
  if (w.empty() || w.front() == '{' || (first && w.front() == '#')) return false;
  for (size_t i = 0; i < w.size(); ++i) {
    const char c = w[i];
    if (kWordClass[static_cast<unsigned char>(c)] == kQuiet || c == '}' || c == ']') continue;
    if (c == '\\') {
      if (++i == w.size()) return false;
      if (kWordClass[static_cast<unsigned char>(w[i])] == kSeparator || w[i] == '"' || w[i] == '{') return false;
    } else if (c == '$') {
      size_t run_end = i;
      if (dollar_substitutes(w, i, run_end)) return false;
      i = run_end - 1;
    } else {
      return false;
    }
  }
  return true;
}

// The characters a backslash keeps from acting inside double quotes.
constexpr std::string_view kQuotedEscapes = " \"$()[\\]{}";

void append_double_quoted(std::string& out, std::string_view w) {
  out += '"';
  for (size_t i = 0; i < w.size(); ++i) {
    const char c = w[i];
    if (c == '\\') {
      // A pair the evaluator already reads as one stays as it is; a final backslash is doubled
      // so that it does not hide the closing quote.
      if (i + 1 == w.size()) {
        out += "\\\\";
      } else {
        out += c;
        if (kQuotedEscapes.find(w[i + 1]) != std::string_view::npos) out += w[++i];
      }
      continue;
    }
    if (c == '"' || c == '$' || c == '[') out += '\\';
    out += c;
  }
  out += '"';
}

// `eval` given one text that starts with a brace group runs the group's content as the script:
// a first word that would act there as more than its words (a command end, a bracket, a
// variable, a comment) is not written in braces.
bool runs_as_script(std::string_view w) {
  return w.front() == '#' || w.find_first_of(";[$\r\n") != std::string_view::npos;
}

}  // namespace

namespace {

// The evaluator reads a double-quoted piece as it stands when no '"', '$' or '[' acts in it and
// no backslash takes its closing quote: answers where such a run of `w` starting at `i` ends.
size_t quoted_run_end(std::string_view w, size_t i) {
  while (i < w.size()) {
    const char c = w[i];
    if (c == '"' || c == '$' || c == '[') break;
    if (c == '\\') {
      if (i + 1 == w.size()) break;
      if (w[i + 1] == '"') break;
      if (kQuotedEscapes.find(w[i + 1]) != std::string_view::npos) ++i;
    }
    ++i;
  }
  return i;
}

// The three brace readers (the list splitter counts every brace; the word splitter lets a
// backslash hide the next character; the tokeniser also lets double quotes shield braces),
// followed together over a piece that will stand in braces.
class BraceReaders {
 public:
  // False once a reader's group would close before the piece ends.
  bool step(char c) {
    for (Reader& r : readers_) {
      if (r.hidden) {
        r.hidden = false;
      } else if (r.backslash_hides && c == '\\') {
        r.hidden = true;
      } else if (r.quotes_shield && c == '"') {
        r.quoted = !r.quoted;
      } else if (!r.quoted && c == '{') {
        ++r.depth;
      } else if (!r.quoted && c == '}' && r.depth-- == 0) {
        return false;
      }
    }
    return true;
  }
  // Whether a closing brace written now closes every reader's group.
  bool closed() const {
    for (const Reader& r : readers_)
      if (r.depth != 0 || r.quoted || r.hidden) return false;
    return true;
  }

 private:
  struct Reader {
    bool backslash_hides, quotes_shield;
    size_t depth = 0;
    bool quoted = false, hidden = false;
  };
  Reader readers_[3] = {{false, false}, {true, false}, {true, true}};
};

// The shortest piece of `w` from `i` that every brace reader reads back in braces, stretched
// over the characters after it that none of them acts on; `i` when there is none.
size_t braced_piece_end(std::string_view w, size_t i) {
  BraceReaders readers;
  size_t j = i;
  do {
    if (!readers.step(w[j++])) return i;
  } while (j < w.size() && !readers.closed());
  if (!readers.closed()) return i;
  while (j < w.size() && std::string_view("{}\"\\").find(w[j]) == std::string_view::npos) ++j;
  return j;
}

// A word no single form serves: pieces the list splitter joins back into the word (it reads
// "a"{b} as ab), each written where it can be so that the evaluator too reads the same word:
// runs in double quotes, pieces holding '"', '$' or '[' in braces. Answers false when some piece
// could not be written for the evaluator (an unpaired '"'): the list splitter still reads it.
bool append_pieces(std::string& out, std::string_view w, bool first) {
  bool exact = true;
  // An empty pair of quotes first keeps `eval` from taking a leading brace piece as a script.
  if (first) out += "\"\"";
  for (size_t i = 0; i < w.size();) {
    const size_t run = quoted_run_end(w, i);
    if (run > i) {
      out.append(1, '"').append(w.substr(i, run - i)).append(1, '"');
      i = run;
      continue;
    }
    if (w[i] == '\\' && i + 1 == w.size()) {
      // The list splitter drops a TAB after a word; the evaluator takes it with the backslash,
      // which then hides no separator.
      out += "\\\t";
      exact = false;
      break;
    }
    size_t end = braced_piece_end(w, i);
    if (end == i) {
      end = i + 1;
      exact = exact && w[i] != '"' && w[i] != '\\';
    }
    out.append(1, '{').append(w.substr(i, end - i)).append(1, '}');
    i = end;
  }
  return exact;
}

// Whether the list splitter and the word splitter read `w` in braces back as `w`.
bool splitters_read_braced(std::string_view w) { return closes_at_end(w, false, false) && closes_at_end(w, true, false); }

}  // namespace

namespace zorim {

namespace {
// Whether a word holds a separator, and anything either reader acts on.
void classify_word(std::string_view word, bool first, bool& separator, bool& active) {
  unsigned classes = 0;  // the classes seen, as bits: no branch per character
  for (const char c : word) classes |= kWordClass[static_cast<unsigned char>(c)];
  separator = (classes & kSeparator) != 0;
  active = (classes & kActive) != 0 || word.empty() || (first && word.front() == '#');
}
}  // namespace

bool bare_list_word(std::string_view word, bool first) {
  bool separator, active;
  classify_word(word, first, separator, active);
  return !active && !separator;
}

bool written_as_they_stand(std::string_view runs, bool first) {
  if (runs.empty() || runs.back() == ' ' || (first && runs.front() == '#')) return false;
  char before = ' ';  // a blank first or after a blank is no single blank between two runs
  for (const char c : runs) {
    if (kWordClass[static_cast<unsigned char>(c)] != kQuiet && (c != ' ' || before == ' ')) return false;
    before = c;
  }
  return true;
}

bool append_list_word(std::string& out, std::string_view word, bool first, WordReader reader) {
  // Most words hold nothing either reader acts on: one look at each character settles them.
  bool separator, active;
  classify_word(word, first, separator, active);
  if (!active && !separator) {
    out += word;
  } else if (word.empty()) {
    out += "{}";
  } else if (!separator && reads_back_bare(word, first)) {
    out += word;
  } else if (!active || reads_back_braced(word)) {
    // Braces serve at once when nothing but separators needs them: no brace, backslash or quote.
    // A blank first keeps `eval`, given the text as one word, from running the group's content
    // as a script of its own, where that content would act as more than its words.
    if (first && runs_as_script(word)) out += ' ';
    out.append(1, '{').append(word).append(1, '}');
  } else if (quoted_run_end(word, 0) == word.size()) {
    out.append(1, '"').append(word).append(1, '"');
  } else {
    // No single form serves every reader. List text is written for the list splitter (and for
    // the word splitter too where braces serve it); a script for the evaluator.
    const size_t mark = out.size();
    if (append_pieces(out, word, first)) return true;
    out.resize(mark);
    if (reader == WordReader::Script) {
      append_double_quoted(out, word);
      return true;
    }
    if (splitters_read_braced(word) && word != "*") {
      if (first && runs_as_script(word)) out += ' ';
      out.append(1, '{').append(word).append(1, '}');
    } else {
      append_pieces(out, word, first);
    }
    return false;
  }
  return true;
}

namespace {

// The evaluator's brace group read on over `text` from `from` while it stays open (see ScriptEnd):
// answers the offset just past the brace that closes it, or npos.
size_t read_open_group(std::string_view text, size_t from, ScriptEnd& end) {
  for (size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (end.hidden) {
      end.hidden = false;
    } else if (c == '\\') {
      end.hidden = true;
    } else if (c == '"') {
      end.quoted = !end.quoted;
    } else if (!end.quoted && c == '{') {
      ++end.depth;
    } else if (!end.quoted && c == '}' && --end.depth == 0) {
      end = {};
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Whether the evaluator reads `text` as literal words, after a word (`after_word`) or at a
// command's start. With `end` given, a text left inside double quotes does not count, and `end`
// tells where the evaluator stands after the text.
bool literal_tokens(std::string_view text, bool after_word, ScriptEnd* end) {
  if (text.size() >= INT32_MAX) return false;
  zorimParser p;
  zorimParserInit(&p, "");
  p.text = p.cursor = text.data();
  p.left = static_cast<int32_t>(text.size());
  if (after_word) p.token_type = PT_STR;
  bool words = after_word;  // a word read: a command end that follows ends a command
  for (;;) {
    if (zorimNextToken(&p) != 0) return false;
    if (p.token_type == PT_ESC || p.token_type == PT_STR || p.token_type == PT_EXPAND) words = true;
    switch (p.token_type) {
      case PT_EOF:
        return !(end && p.in_quote);
      case PT_STR:
        // A group the text leaves open ends its last token at the text's end (a closed one just
        // before its brace): the evaluator stands inside it.
        if (end && p.left == 0 && p.token_end == text.data() + text.size() - 1) {
          *end = {};
          end->depth = 1;
          read_open_group(std::string_view(p.token_start, static_cast<size_t>(p.token_end + 1 - p.token_start)), 0,
                          *end);
        }
        break;
      case PT_ESC:
      case PT_SEP:
        break;
      case PT_EXPAND:
        if (p.left == 0 || *p.cursor != '"') return false;  // before a quote the marker is text
        break;
      case PT_EOL:
        // Only the end of the text ends the command; blanks before the first word end none.
        if (p.left != 0 && words) return false;
        break;
      default:
        return false;
    }
  }
}

}  // namespace

bool reads_as_literal_words(std::string_view text) { return literal_tokens(text, false, nullptr); }

bool continues_literal(std::string_view more, bool after_text, ScriptEnd& end) {
  if (end.depth > 0) {
    const size_t closed = read_open_group(more, 0, end);
    if (closed == std::string_view::npos) return true;
    more.remove_prefix(closed);
    after_text = true;
  } else {
    end = {};
  }
  return literal_tokens(more, after_text, &end);
}

void secure_list_text(std::string& text) {
  if (reads_as_literal_words(text)) return;
  ElementTexts words;
  words.split(text.c_str(), true);
  std::string safe;
  safe.reserve(text.size() + 2 * words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) safe += ' ';
    append_list_word(safe, std::string_view(words[i], words.length(i)), i == 0, WordReader::Script);
  }
  text.swap(safe);
}

}  // namespace zorim

namespace {

bool is_escaped_char(char c) { return c == '\\' || c == '$' || c == '[' || c == ']' || c == '{' || c == '}'; }

// LF, or a CR LF pair; a lone CR is text.
bool is_line_end(const char* p, const char* e) { return *p == '\n' || (*p == '\r' && p + 1 < e && p[1] == '\n'); }

// p on '{': hands the group's content (inner braces kept) to add and answers the position after
// its closing brace, or the end when it has none.
template <typename Add>
const char* add_brace_group(Add& add, const char* p, const char* e) {
  const char* s = ++p;
  for (int depth = 1; p < e; ++p) {
    if (*p == '{') ++depth;
    else if (*p == '}' && --depth == 0) break;
  }
  add(s, p);
  return p < e ? p + 1 : p;
}

}  // namespace

namespace {

// What the plain loop of the walk sees in a character: part of a word, a blank or line end that
// ends one, or anything else (TAB, quote, brace), which the full walk reads.
constexpr unsigned char kWordChar = 0, kBreakChar = 1, kOtherChar = 2;
constexpr std::array<unsigned char, 256> kPlainClass = [] {
  std::array<unsigned char, 256> classes{};
  classes[' '] = classes['\r'] = classes['\n'] = kBreakChar;
  classes['\t'] = classes['"'] = classes['{'] = kOtherChar;
  return classes;
}();

// What ends a run of plain list text: a blank, a line end or the terminator.
constexpr std::array<bool, 256> kRunEnds = [] {
  std::array<bool, 256> ends{};
  ends[' '] = ends['\r'] = ends['\n'] = ends[0] = true;
  return ends;
}();
bool ends_run(char c) { return kRunEnds[static_cast<unsigned char>(c)]; }
// A blank or line end between runs (not the terminator).
bool between_runs(char c) { return kPlainClass[static_cast<unsigned char>(c)] == kBreakChar; }

// The element being read when its text is not wanted: only whether it has any.
class NoText {
 public:
  void append(const char*, size_t n) { any_ = any_ || n > 0; }
  void push_back(char) { any_ = true; }
  bool empty() const { return !any_; }
  void clear() { any_ = false; }

 private:
  bool any_ = false;
};

// The element being read at the end of a block that holds the elements before it, each ended by
// a zero byte.
class StoredText {
 public:
  explicit StoredText(std::string& store) : store_(store), start_(store.size()) {}
  void append(const char* p, size_t n) { store_.append(p, n); }
  void push_back(char c) { store_.push_back(c); }
  bool empty() const { return store_.size() == start_; }
  void clear() { store_.resize(start_); }
  // Ends the element: answers where it starts; the next one starts after its terminator.
  size_t finish() {
    const size_t at = start_;
    store_.push_back('\0');
    start_ = store_.size();
    return at;
  }

 private:
  std::string& store_;
  size_t start_;
};

// The element being read when only one element's text is wanted: copied while `on`.
class ChosenText {
 public:
  explicit ChosenText(std::string& out) : out_(out) {}
  void append(const char* p, size_t n) {
    any_ = any_ || n > 0;
    if (on) out_.append(p, n);
  }
  void push_back(char c) {
    any_ = true;
    if (on) out_.push_back(c);
  }
  bool empty() const { return !any_; }
  void clear() { any_ = false; }
  bool on = false;

 private:
  std::string& out_;
  bool any_ = false;
};

// The walk of zorimListElements: builds each element in `current` (a std::string, or one of the
// pieces above) and hands it to `add` as it ends; `add` answers false to end the walk there.
template <typename Piece, typename Add>
void walk_list_elements(const char* text, int* quoted_eol, bool keep_empty, Piece& current, Add&& add) {
  const char* b = text;
  const char* e = text + std::strlen(text);
  while (b < e && is_space(*b)) ++b;
  while (e > b && is_space(e[-1])) --e;

  int depth = 0;
  bool quoted = false;
  bool written_pair = false;  // the element held an empty brace pair or an empty pair of quotes
  char prev = 0;              // 0: no previous character
  // Plain words and the blanks and line ends between them, as the full walk below reads them,
  // in a tight loop; the full walk takes over, in the same state, at the first TAB, quote or
  // brace.
  const char* from = b;
  for (;;) {
    const char* s = from;
    while (from < e && kPlainClass[static_cast<unsigned char>(*from)] == kWordChar) ++from;
    if (from > s) {
      current.append(s, static_cast<size_t>(from - s));
      prev = from[-1];
    }
    if (from == e || kPlainClass[static_cast<unsigned char>(*from)] != kBreakChar) break;
    const char c = *from++;
    if (prev && !is_space(prev)) {
      if ((c == ' ' || !current.empty() || keep_empty) && !add(current)) return;
      current.clear();
    }
    prev = c;
  }
  // Runs of characters that change no state are copied whole; `prev` is then their last one.
  auto copy_run = [&](const char*& p, auto ends_run) {
    const char* q = p;
    while (q < e && !ends_run(*q)) ++q;
    current.append(p, static_cast<size_t>(q - p));
    prev = q[-1];
    p = q - 1;
  };
  for (const char* p = from; p < e; ++p) {
    char c = *p;
    if (depth > 0) {
      // Inside braces everything is copied; only the braces that open and close depth 1 are not.
      if (c != '{' && c != '}') {
        copy_run(p, [](char x) { return x == '{' || x == '}'; });
        continue;
      }
      if (c == '{') ++depth;
      if (c != '}' || --depth > 0) current.push_back(c);
      prev = c;
      continue;
    }
    if (quoted) {
      if (c == '"') {
        quoted = false;
        if (quoted_eol && p + 1 < e && (p[1] == '\r' || p[1] == '\n')) *quoted_eol = 1;
        prev = c;
      } else {
        copy_run(p, [](char x) { return x == '"'; });
      }
      continue;
    }
    if (c == '\t') continue;  // dropped, and not the previous character either
    if (c == ' ' || c == '\r' || c == '\n') {
      if (prev && !is_space(prev)) {
        if ((c == ' ' || !current.empty() || keep_empty) && !add(current)) return;
        current.clear();
        written_pair = false;
      }
      prev = c;
      continue;
    }
    if (c == '"') {
      quoted = true;
      written_pair = true;
    } else if (c == '{') {
      depth = 1;
      written_pair = true;
    } else {
      // A '}' with no brace open is an ordinary character.
      copy_run(p, [](char x) { return is_space(x) || x == '"' || x == '{'; });
      continue;
    }
    prev = c;
  }
  if (!current.empty() || (keep_empty && written_pair)) add(current);
}

// The elements of plain list text (see plain_list_text), up to `limit`: the runs of bytes between
// blanks and line ends.
int count_plain_runs(const char* text, int64_t limit) {
  int count = 0;
  for (const char* p = text; count < limit; ++count) {
    while (between_runs(*p)) ++p;
    if (!*p) break;
    while (!ends_run(*p)) ++p;
  }
  return count;
}

// count_plain_runs for all of the text, sixteen bytes at a time: a run starts at each byte that
// is no blank or line end where the byte before it is one (or the text starts).
int count_all_plain_runs(const char* text) {
#if defined(__SSE2__)
  const size_t n = std::strlen(text);
  const __m128i blank = _mm_set1_epi8(' '), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  unsigned before = 0;  // 1 when the byte before these sixteen lies in a run
  int count = 0;
  auto take = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i between =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, cr)), _mm_cmpeq_epi8(bytes, lf));
    const unsigned in_run = ~static_cast<unsigned>(_mm_movemask_epi8(between)) & 0xffffu;
    unsigned starts = in_run & ~((in_run << 1) | before);
    before = in_run >> 15;
    // The bits set, counted in pairs, nibbles and bytes.
    starts -= (starts >> 1) & 0x5555u;
    starts = (starts & 0x3333u) + ((starts >> 2) & 0x3333u);
    starts = (starts + (starts >> 4)) & 0x0f0fu;
    count += static_cast<int>((starts + (starts >> 8)) & 0x1fu);
  };
  size_t i = 0;
  for (; i + 16 <= n; i += 16) take(text + i);
  if (i < n) {
    char tail[16];
    std::memset(tail, ' ', sizeof tail);  // blanks after the end start no run
    std::memcpy(tail, text + i, n - i);
    take(tail);
  }
  return count;
#else
  return count_plain_runs(text, INT_MAX);
#endif
}

}  // namespace

extern "C" int zorimListElements(const char* text, char*** out, int* quoted_eol, int16_t count_only,
                                 int16_t keep_empty) {
  if (quoted_eol) *quoted_eol = 0;
  if (out && *out) return 0;
  if (!text) return 0;
  if (!out || count_only) {
    if (zorim::plain_list_text(text)) return count_all_plain_runs(text);
    int count = 0;
    NoText current;
    walk_list_elements(text, quoted_eol, keep_empty != 0, current, [&count](const NoText&) { return ++count, true; });
    return count;
  }
  Elements elements(out, count_only);
  std::string current;
  walk_list_elements(text, quoted_eol, keep_empty != 0, current, [&elements](const std::string& s) {
    elements.add(s);
    return true;
  });
  return elements.finish();
}

namespace zorim {

int list_element_at(const char* text, int64_t index, std::string& out, int* quoted_eol) {
  if (quoted_eol) *quoted_eol = 0;
  out.clear();
  if (!text) return 0;
  int64_t count = 0;
  ChosenText current(out);
  current.on = index == 0;
  walk_list_elements(text, quoted_eol, true, current, [&](ChosenText& piece) {
    piece.on = ++count == index;
    return true;
  });
  return static_cast<int>(count);
}

int list_count_upto(const char* text, int64_t limit, int* quoted_eol) {
  if (quoted_eol) *quoted_eol = 0;
  if (!text) return 0;
  if (std::strchr(text, '"')) return zorimListElements(text, nullptr, quoted_eol, 1, 1);
  if (plain_list_text(text)) return count_plain_runs(text, limit);
  int count = 0;
  NoText current;
  walk_list_elements(text, quoted_eol, true, current, [&](const NoText&) { return ++count < limit; });
  return count;
}

bool plain_list_text(const char* text) { return !std::strpbrk(text, "\t\"{"); }

bool plain_element_from_end(const char* text, int64_t back, std::string_view& element) {
  const char* b = text;
  const char* e = text + std::strlen(text);
  bool found = false;
  for (int64_t seen = 0;; ++seen) {
    while (e > b && between_runs(e[-1])) --e;
    if (e == b) break;
    const char* s = e;
    while (s > b && !between_runs(s[-1])) --s;
    element = std::string_view(s, static_cast<size_t>(e - s));
    found = true;
    if (seen >= back) break;
    e = s;
  }
  return found;
}

bool list_element_span(const char* text, int64_t index, std::string_view& element, int64_t& count) {
  count = 0;
  element = {};
  if (!text || index < 0 || std::strchr(text, '"')) return false;  // a quote anywhere may end in a quoted line end
  const int64_t limit = std::max<int64_t>(index + 1, 2);
  const char* p = text;
  while (count < limit) {
    while (between_runs(*p)) ++p;
    if (!*p) break;
    const char* start = p;
    const char* end;
    if (*p == '{') {
      // A group read whole: its content, when a blank, a line end or the text's end follows it.
      int depth = 1;
      for (++p; *p && depth > 0; ++p) depth += *p == '{' ? 1 : *p == '}' ? -1 : 0;
      if (depth > 0 || !ends_run(*p)) return false;
      ++start;
      end = p - 1;
    } else {
      // A bare run: a TAB (dropped) or a brace inside it makes it other than its bytes.
      while (!ends_run(*p) && *p != '\t' && *p != '{') ++p;
      if (!ends_run(*p)) return false;
      end = p;
    }
    if (count == index) element = std::string_view(start, static_cast<size_t>(end - start));
    ++count;
  }
  return true;
}

void list_element_copy(const char* text, int64_t index, std::string& out) {
  out.clear();
  if (!text || index < 0) return;
  int64_t count = 0;
  ChosenText current(out);
  current.on = index == 0;
  walk_list_elements(text, nullptr, true, current, [&](ChosenText& piece) {
    if (count++ == index) return false;
    piece.on = count == index;
    return true;
  });
}

// Text with no TAB, quote or brace: the walk reads it as the runs of bytes between blanks and
// line ends, which are copied straight in, each element with its terminator. They take no more
// than the text and a terminator: every element but the last had a blank or line end after it.
void ElementTexts::split_plain(const char* text, size_t length) {
  store_.resize(length + 1);
  char* out = store_.data();
  char* const first = out;
  const char* p = text;
  for (;;) {
    while (between_runs(*p)) ++p;
    if (!*p) break;
    starts_.push_back(static_cast<size_t>(out - first));
    while (!ends_run(*p)) *out++ = *p++;
    *out++ = 0;
  }
  store_.resize(static_cast<size_t>(out - first));
}

void ElementTexts::split(const char* text, bool keep_empty, int* quoted_eol) {
  store_.clear();
  starts_.clear();
  if (quoted_eol) *quoted_eol = 0;
  if (!text) return;
  const size_t length = std::strlen(text);
  if (plain_list_text(text)) {
    split_plain(text, length);
    return;
  }
  store_.reserve(length + 1);  // elements and their terminators rarely take more
  // Each element is read straight into the block, after the ones before it.
  StoredText current(store_);
  walk_list_elements(text, quoted_eol, keep_empty, current, [this](StoredText& piece) {
    starts_.push_back(piece.finish());
    return true;
  });
}

ElementTexts& KeptElements::spare() {
  static ElementTexts* kept = new ElementTexts();  // kept to the end: handlers may run at exit
  return *kept;
}

std::string& KeptListText::spare() {
  static std::string* kept = new std::string();  // kept to the end: handlers may run at exit
  return *kept;
}

}  // namespace zorim

extern "C" int zorimListCount(const char* text) { return zorimListElements(text, nullptr, nullptr, 1, 1); }

extern "C" int zorimSplitArgs(const char* text, char*** out, int16_t count_only, int /*reserved*/) {
  if (out && *out) return 0;
  if (!text) return 0;
  Elements words(out, count_only);
  const char* p = text;
  const char* e = text + std::strlen(text);
  // A backslash keeps the character after it, when there is one, out of every test.
  auto step = [e](const char* q) { return (*q == '\\' && q + 1 < e) ? q + 2 : q + 1; };
  while (p < e) {
    char c = *p;
    if (is_space(c)) {
      ++p;
      continue;
    }
    const char* s;
    if (c == '"') {
      s = ++p;
      while (p < e && *p != '"') p = step(p);
      words.add(std::string_view(s, static_cast<size_t>(p - s)));  // even when empty
      if (p < e) ++p;
    } else if (c == '{') {
      s = ++p;
      int depth = 1;
      while (p < e) {
        if (*p == '{') ++depth;
        else if (*p == '}' && --depth == 0) break;
        p = step(p);
      }
      words.add(std::string_view(s, static_cast<size_t>(p - s)));
      if (p < e) ++p;  // the closing brace
      if (p < e) ++p;  // and the one character after it
    } else {
      s = p;
      while (p < e && !is_space(*p)) p = step(p);
      words.add(std::string_view(s, static_cast<size_t>(p - s)));
    }
  }
  return words.finish();
}

// The quoted-word and brace-group splitters share their walk: brace groups and line ends end
// the pending item everywhere; as words, a double quote also opens a quoted item, a blank or TAB
// ends one, and only trailing blanks are trimmed (a group item loses leading ones as well).
static int split_groups(const char* text, char*** out, int16_t count_only, bool as_words) {
  if (out && *out) return 0;
  if (!text) return 0;
  Elements items(out, count_only);
  auto add = [&items, as_words](const char* s, const char* end) {
    std::string_view item(s, static_cast<size_t>(end - s));
    item = as_words ? trim_trailing_blanks(item) : trim_blanks(item);
    if (!item.empty()) items.add(item);
  };
  const char* p = text;
  const char* e = text + std::strlen(text);
  while (p < e && is_blank_or_tab(*p)) ++p;
  const char* pending = p;
  while (p < e) {
    char c = *p;
    if (as_words && c == '"') {
      add(pending, p);
      const char* s = ++p;
      while (p < e && *p != '"') ++p;
      add(s, p);
      if (p < e) ++p;
      pending = p;
    } else if (c == '{') {
      add(pending, p);
      p = add_brace_group(add, p, e);
      pending = p;
    } else if ((as_words && is_blank_or_tab(c)) || is_line_end(p, e)) {
      add(pending, p);
      p += (c == '\r') ? 2 : 1;
      pending = p;
    } else {
      ++p;
    }
  }
  add(pending, e);
  return items.finish();
}

extern "C" int zorimSplitQuotedWords(const char* text, char*** out, int16_t count_only) {
  return split_groups(text, out, count_only, true);
}

extern "C" int zorimSplitBraceGroups(const char* text, char*** out) { return split_groups(text, out, 0, false); }

namespace zorim {

char* join_list_words(char** words, int count, WordReader reader) {
  if (!words || count <= 0) return nullptr;
  ListTextBuilder text;
  for (int i = 0; i < count; ++i) {
    if (i) text.text() += ' ';
    text.word(words[i] ? words[i] : "", i == 0, reader);
  }
  return heap_copy(text.finish());
}

bool append_list_words(std::string& out, bool after_text, const std::string_view* words, size_t count) {
  bool exact = true;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 || after_text) out += ' ';
    exact = append_list_word(out, words[i], i == 0 && !after_text) && exact;
  }
  return exact;
}

void ListTextBuilder::item(const char* item) { word(item ? item : "", text_.empty()); }

void ListTextBuilder::sublist(const char* const* items, size_t count) {
  ListTextBuilder inner;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) inner.text_ += ' ';
    inner.item(items[i]);
  }
  const std::string& list = inner.finish();
  const bool first = text_.empty();
  if (reads_back_braced(list) && !(first && runs_as_script(list))) text_.append(1, '{').append(list).append(1, '}');
  else word(list, first);
}

void ListTextBuilder::dict_word(const char* item) {
  if (!text_.empty()) text_ += ' ';
  this->item(item);
}

}  // namespace zorim

extern "C" char* zorimJoinList(char** words, int count, int max) {
  if (max > 0 && max < count) count = max;
  return zorim::join_list_words(words, count, zorim::WordReader::List);
}

extern "C" char* zorimJoinArgsFrom(char** words, int count, int first) {
  if (!words || count <= 0 || first >= count) return nullptr;
  if (first < 0) first = 0;
  if (first == count - 1) return heap_copy(words[first] ? words[first] : "");
  std::vector<std::string_view> views;
  views.reserve(static_cast<size_t>(count - first));
  for (int i = first; i < count; ++i) {
    std::string_view w = words[i] ? words[i] : "";
    if (w.size() >= 2 && w.front() == '{' && w.back() == '}') {
      while (!w.empty() && w.front() == '{') w.remove_prefix(1);
      while (!w.empty() && w.back() == '}') w.remove_suffix(1);
    }
    views.push_back(w);
  }
  // Unlike zorimJoinList an empty word stays empty here.
  return join_views(views, join_needs_braces);
}

namespace zorim {

void append_escaped_text(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!is_escaped_char(text[i])) continue;
    out.append(text.data() + from, i - from);
    out += '\\';
    from = i;
  }
  out.append(text.data() + from, text.size() - from);
}

}  // namespace zorim

extern "C" char* zorimEscapeText(const char* text) {
  if (!text) return heap_copy("");
  size_t n = 0, extra = 0;
  for (; text[n]; ++n)
    if (is_escaped_char(text[n])) ++extra;
  char* out = static_cast<char*>(std::malloc(n + extra + 1));
  if (!out) return nullptr;
  char* w = out;
  for (const char* r = text; *r; ++r) {
    if (is_escaped_char(*r)) *w++ = '\\';
    *w++ = *r;
  }
  *w = '\0';
  return out;
}

// Escaping a backslash before each list-special character is exactly escaping the text.
extern "C" char* zorimEscapeForList(const char* text) { return zorimEscapeText(text); }

extern "C" char* zorimUnescape(char* text) {
  if (!text) return nullptr;
  char* w = text;
  for (const char* r = text; *r;) {
    if (*r == '\\' && r[1]) {
      char c = r[1];
      *w++ = c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
      r += 2;
    } else {
      *w++ = *r++;
    }
  }
  *w = '\0';
  return text;
}
