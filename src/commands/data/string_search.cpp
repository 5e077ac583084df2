// Finding and cutting text: stripto, striptor, strto, strtor, the positions instr, strchr, strstr
// and rinstr, charcount, the splitters chartok, strtok and strsplit, character ranges, random
// texts, and backslash escaping.
#include "commands/data/string_search.h"

#include "commands/data/string_text.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/list_index.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/value_store.h"
#include "support/heapstr.h"
#include "support/numtext.h"
#include "support/random.h"
#include "support/strsearch.h"
#include "support/textscan.h"
#include "support/tokenise.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

using strings::kTextLimit;

// Taken as one four-character separator, not as a set of characters: strsplit's finder matches it
// as a whole sequence.
constexpr const char* kDefaultSplitter = "{}\" ";

using strings::unexpected;


// A missing variable or one with no value reads as empty text, so callers can copy the result
// without checking it first.
const char* value_of(const zorimVar* var) { return var && var->val ? var->val : ""; }

// A string vector from a tokeniser, freed on every way out.
class Pieces {
 public:
  Pieces() = default;
  // Frees exactly count_ strings, so the count must be set from the tokeniser's return before the
  // object goes out of scope.
  ~Pieces() { string_vector_free(&items_, count_); }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  // The tokeniser writes the array it allocates through this pointer; this object then owns that
  // array.
  char*** holder() { return &items_; }
  // A negative return from a tokeniser is stored as zero, so loops over the pieces run no times.
  void set_count(int count) { count_ = std::max(count, 0); }
  int count() const { return count_; }
  // Null entries read as empty text, so a store never receives a null value.
  const char* operator[](int i) const { return items_[i] ? items_[i] : ""; }

 private:
  char** items_ = nullptr;
  int count_ = 0;
};

// ---- stripto, striptor ----

// The text a "-var" word names: plain values only; false after the report.
bool plain_variable_text(Words& w, const char* name, std::string& text) {
  // Only a variable of type auto with a value gives text. A typed variable is reported as not
  // handled even when it has a value.
  zorimVar* var = zorimGetVar(w.interp(), name, -1);
  if (var && var->type != ZORIM_VAR_AUTO) {
    w.fail(msg::kVariableTypeNotHandled, w.name(), name, zorimTypeName(var->type));
    return false;
  }
  if (!var || !var->val) {
    w.fail(msg::kVariableNotFound, w.name(), name);
    return false;
  }
  text = var->val;
  return true;
}

// Flags are searched from the fourth word on. Word 2 is the text, or with "-var" the name of the
// variable that holds it.
int32_t strip_words(Words& w, bool from_end) {
  if (!w.at_least(3)) return w.wrong_count();
  const bool use_var = w.find("-var", Case::Any, 3) != 0;
  const bool nocase = w.find("-nocase", Case::Any, 3) != 0;
  const bool remove = w.find("-remove", Case::Any, 3) != 0;
  const char* delimiter = w[1];
  std::string text = w[2];
  if (use_var && !plain_variable_text(w, w[2], text)) return ZORIM_ERROR;
  const size_t n = std::strlen(delimiter);
  std::string_view result = text;
  if (!from_end) {
    // The search gives a 1-based position, or 0 when absent. For example, stripto ":" "abc:def"
    // finds 4 and keeps ":def", or "def" with -remove. When the delimiter is absent the whole text
    // is returned.
    const int at = nocase ? strpos_ci(text.c_str(), delimiter) : strpos(text.c_str(), delimiter);
    if (at > 0) result = result.substr(static_cast<size_t>(at - 1) + (remove ? n : 0));
  } else {
    const int at = nocase ? strrpos_ci(text.c_str(), delimiter) : strrpos(text.c_str(), delimiter);
    if (at > 0) {
      // For striptor on "abc:def" the position is 4, so end is 4 and "abc:" is kept; with -remove
      // end is 3 and "abc" is kept.
      const size_t end = static_cast<size_t>(at - 1) + (remove ? 0 : n);
      // With -remove and the delimiter at the very start, end is 0. The whole text is then kept
      // rather than cut to nothing.
      if (end > 0) result = result.substr(0, end);
    }
  }
  set_result_copy(w.interp(), result);
  return ZORIM_OK;
}

int32_t stripto_words(Words& w) { return strip_words(w, false); }
int32_t striptor_words(Words& w) { return strip_words(w, true); }

// ---- strto, strtor ----

int32_t cut_words(Words& w, bool from_end) {
  if (!w.at_least(2)) return w.wrong_count();
  const bool use_var = w.find("-var", Case::Any, 3) != 0;
  const bool nocase = w.find("-nocase", Case::Any, 3) != 0;
  // Each side has its own flag: strto switches with "-right" and strtor with "-left". A flag for
  // the other command is ignored.
  const bool other_side = w.find(from_end ? "-left" : "-right", Case::Any, 3) != 0;
  std::string text = w[1];
  if (use_var) {
    zorimVar* var = zorimGetVar(w.interp(), w[1], -1);
    if (!var) return w.fail(msg::kVariableNotFound, w.name(), w[1]);
    // A variable of a type other than auto gives empty text without an error. Only a missing
    // variable is an error.
    text = var->type == ZORIM_VAR_AUTO ? value_of(var) : "";
  }
  const char* set = w[2];
  // An empty character set leaves the text unchanged, which differs from a set that matches
  // nothing.
  if (!*set) {
    set_result_copy(w.interp(), text.c_str());
    return ZORIM_OK;
  }
  int at;
  if (from_end) at = nocase ? chrrpos_any_ci(text.c_str(), set) : chrrpos_any(text.c_str(), set);
  else at = nocase ? chrpos_any_ci(text.c_str(), set) : chrpos_any(text.c_str(), set);
  std::string_view result;
  if (at > 0) {
    const std::string_view all = text;
    // For example, strto "a,b,c" "," finds 2 and gives "a", or "b,c" with -right. strtor finds 4
    // and gives "c", or "a,b" with -left. When no character matches, the result is empty.
    const bool before = from_end ? other_side : !other_side;
    result = before ? all.substr(0, static_cast<size_t>(at - 1)) : all.substr(static_cast<size_t>(at));
  }
  set_result_copy(w.interp(), result);
  return ZORIM_OK;
}

int32_t strto_words(Words& w) { return cut_words(w, false); }
int32_t strtor_words(Words& w) { return cut_words(w, true); }

// ---- positions ----

int32_t instr_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  bool nocase = false;
  int64_t start = 1;
  // Each word after the third is either -nocase or a start, and the last start wins. Starts below
  // 1 become 1.
  for (int32_t i = 3; i < w.count(); ++i) {
    if (w.is(i, "-nocase")) nocase = true;
    else start = std::max(w.int32_or(i, 0), 1);
  }
  const std::string_view text = w[1];
  int at = 0;
  // A start more than one past the end gives 0. A start exactly one past the end searches the
  // empty tail.
  if (static_cast<uint64_t>(start - 1) <= text.size()) {
    const char* from = w[1] + (start - 1);
    // The position is counted from the start, not from the text's beginning. For example, instr
    // "abcabc" "c" 4 searches "abc" and gives 3.
    at = nocase ? strpos_ci(from, w[2]) : strpos(from, w[2]);
  }
  set_result_int(w.interp(), at);
  return ZORIM_OK;
}

int32_t strchr_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  const bool nocase = w.find("-nocase", Case::Any, 3) != 0;
  // Only the first byte of word 2 is used; any further characters are ignored.
  const char c = w[2][0];
  set_result_int(w.interp(), nocase ? chrpos_ci(w[1], c) : chrpos(w[1], c));
  return ZORIM_OK;
}

// strstr and rinstr: the first or the last occurrence; with "-var" both words name variables.
int32_t find_words(Words& w, bool last) {
  if (!w.at_least(2)) return w.wrong_count();
  const bool nocase = w.find("-nocase", Case::Any, 3) != 0;
  const bool use_var = w.find("-var", Case::Any, 3) != 0;
  // The words are read where they lie; values are copied, as a second lookup may refresh a link.
  const char* text = w[1];
  const char* sub = w[2];
  std::string values[2];
  // With fewer than three words the result is 0, not an error.
  bool missing = !w.has(2);
  if (use_var) {
    for (int32_t i = 1; i <= 2; ++i) {
      zorimVar* var = zorimGetVar(w.interp(), w[i], -1);
      if (!var) return w.fail(msg::kVariableNotFound, w.name(), w[i]);
      // A variable that is not auto, or that has no value, makes the result 0. Only a missing
      // variable fails.
      if (var->type != ZORIM_VAR_AUTO || !var->val) missing = true;
      else values[i - 1] = var->val;
    }
    text = values[0].c_str();
    sub = values[1].c_str();
  }
  int at = 0;
  if (!missing) {
    // The position is 1-based, and 0 when the substring is absent.
    if (last) at = nocase ? strrpos_ci(text, sub) : strrpos(text, sub);
    else at = nocase ? strpos_ci(text, sub) : strpos(text, sub);
  }
  set_result_int(w.interp(), at);
  return ZORIM_OK;
}

int32_t strstr_words(Words& w) { return find_words(w, false); }
int32_t rinstr_words(Words& w) { return find_words(w, true); }

int32_t charcount_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  // -nocase is recognised only as the fourth word.
  const bool nocase = w.is(3, "-nocase");
  const text::CharSet set(w[2], nocase);
  const bool backslash = set.has('\\');
  int64_t count = 0;
  for (const char* p = w[1]; *p; ++p) {
    if (!set.has(*p)) continue;
    ++count;
    if (backslash && p[0] == '\\' && p[1] == '\\') ++p;  // a doubled backslash counts once
  }
  set_result_int(w.interp(), count);
  return ZORIM_OK;
}

// ---- splitting ----

// The array a splitter writes into: missing, or a plain or array variable that is no constant.
bool array_target_allowed(Words& w, const char* name) {
  // A missing name is allowed, since the stores create the array.
  zorimVar* var = zorimGetVar(w.interp(), name, -1);
  if (!var) return true;
  const bool constant = var->is_constant != 0;
  if (!constant && (var->type == ZORIM_VAR_AUTO || var->type == ZORIM_VAR_ARRAY)) return true;
  // A constant is reported with the type name "const", whatever its actual type is.
  w.fail(msg::kVariableTypeNotHandled, w.name(), name, constant ? "const" : zorimTypeName(var->type));
  return false;
}

// Stores the pieces as elements "0", "1", ...; the result is the count stored, the code 1 when a
// store failed. Elements past the count keep their values.
int32_t store_pieces(Words& w, const char* name, const Pieces& pieces) {
  // The key comes from the successful count, so after a failed store the next piece reuses that
  // key and keys stay dense.
  int64_t stored = 0;
  int32_t code = ZORIM_OK;
  // 24 bytes hold any 64-bit decimal number and its terminator.
  char key[24];
  for (int i = 0; i < pieces.count(); ++i) {
    std::snprintf(key, sizeof key, "%lld", static_cast<long long>(stored));
    // Zero from the array store is taken as success.
    if (zorimArraySet(w.interp(), name, key, pieces[i], 0, 0, 0) == 0) ++stored;
    else code = ZORIM_ERROR;
  }
  // The count is the result even when the code is an error.
  set_result_int(w.interp(), stored);
  return code;
}

int32_t chartok_words(Words& w) {
  if (!w.at_least(4)) return w.wrong_count();
  // The target is checked before tokenising, so a refused target does no splitting work.
  if (!array_target_allowed(w, w[3])) return ZORIM_ERROR;
  Pieces pieces;
  pieces.set_count(strtok_to_array(w[1], pieces.holder(), w[2]));
  return store_pieces(w, w[3], pieces);
}

int32_t strtok_words(Words& w) {
  if (!w.at_least(4)) return w.wrong_count();
  if (!array_target_allowed(w, w[3])) return ZORIM_ERROR;
  Pieces pieces;
  // -nocase is recognised only as the fifth word; otherwise the plain splitter runs with flag 0.
  if (w.is(4, "-nocase")) pieces.set_count(split_string_nocase(w[1], pieces.holder(), w[2]));
  else pieces.set_count(split_string(w[1], pieces.holder(), w[2], 0));
  return store_pieces(w, w[3], pieces);
}

int32_t strsplit_words(Words& w) {
  if (!w.at_least(2)) return w.wrong_count();
  const char* separator = w.has(2) ? w[2] : kDefaultSplitter;
  // An empty separator skips the splitting, which leaves the list empty and ends in an error.
  const size_t n = std::strlen(separator);
  zorim::ListTextBuilder list;
  // Cut at every occurrence of the separator, empty pieces dropped, straight into list text.
  auto add_piece = [&list](std::string_view piece) {
    if (piece.empty()) return;
    if (!list.text().empty()) list.text() += ' ';
    // The second argument tells the builder whether this is the first word of the list.
    list.word(piece, list.text().empty());
  };
  if (n > 0) {
    const text::Finder finder(separator, n, false);
    const char* at = w[1];
    // next returns the following match at or after the pointer, or null when there are none. For
    // example, "a--b----c" split by "--" gives "a", "b", an empty piece that is dropped, then "c",
    // so the list is "a b c".
    while (const char* hit = finder.next(at)) {
      add_piece(std::string_view(at, static_cast<size_t>(hit - at)));
      at = hit + n;
    }
    add_piece(at);
  }
  if (list.text().empty()) return ZORIM_ERROR;  // nothing to split: no message, the result stays
  char* text = zorim::heap_copy(list.finish());
  // Failing to copy the heap text is thrown as an allocation failure rather than returned as a
  // code.
  if (!text) throw std::bad_alloc();
  int32_t code = ZORIM_OK;
  // The variable is written only when a third word is given. If setting it fails, the list is
  // still the result.
  if (w.has(3) && zorimSetVarRef(w.interp(), w[3], text, 1) != ZORIM_OK) code = ZORIM_ERROR;
  // The result takes ownership of the heap copy, so the copy is not freed here.
  strings::take_result(w.interp(), text);
  return code;
}

// ---- range ----

struct CodeRun {
  // The ends may come in either order: when last is below first, the run counts down.
  int first, last;
};

// The runs a spec piece stands for: "a-z" by characters (signed bytes), "65-90" by codes.
bool piece_run(std::string_view piece, CodeRun& run) {
  // The character form applies whenever the second byte is a dash. So "6-9" means the characters
  // '6' to '9', not codes 6 to 9. A bare "a-" runs up to 255, and bytes above 127 become negative
  // codes.
  if (piece.size() >= 2 && piece[1] == '-') {
    run.first = static_cast<signed char>(piece[0]);
    run.last = piece.size() >= 3 ? static_cast<signed char>(piece[2]) : 255;
    return true;
  }
  const size_t dash = piece.find('-');
  // A piece with no dash stands for nothing and is skipped.
  if (dash == std::string_view::npos) return false;
  auto code = [](std::string_view text) {
    const std::string word(text);
    const int32_t v = dec_to_int32(word.c_str(), nullptr);
    // Decimal ends are clamped to the range 0 to 255.
    return v < 0 ? 0 : v > 254 ? 255 : static_cast<int>(v);
  };
  run.first = code(piece.substr(0, dash));
  run.last = code(piece.substr(dash + 1));
  return true;
}

int32_t range_words(Words& w) {
  if (!w.at_least(2)) return w.wrong_count();
  int32_t specs_end = w.count();
  std::string_view separator;
  // The separator is taken only from the last two words, "-separator sep", and only when there are
  // at least four words.
  if (w.at_least(4) && w.is(w.count() - 2, "-separator", Case::Any)) {
    separator = w[w.count() - 1];
    specs_end -= 2;
  }
  std::vector<CodeRun> runs;
  uint64_t total = 0;
  for (int32_t i = 1; i < specs_end; ++i) {
    const std::string_view spec = w[i];
    size_t at = 0;
    while (at < spec.size()) {
      // Each spec is cut at spaces, and empty pieces are skipped.
      const size_t end = std::min(spec.find(' ', at), spec.size());
      CodeRun run;
      if (end > at && piece_run(spec.substr(at, end - at), run)) {
        runs.push_back(run);
        const int lo = std::min(run.first, run.last), hi = std::max(run.first, run.last);
        // The total counts every code in the run except zero, which is never written. For example,
        // "a-c" with separator "," gives 3 codes times 2 bytes, which is "a,b,c," including the
        // trailing separator.
        const uint64_t codes = static_cast<uint64_t>(hi - lo + 1) - (lo <= 0 && hi >= 0 ? 1 : 0);
        total += codes * (1 + separator.size());
      }
      at = end + 1;
    }
  }
  // The size is checked against the text limit before any output is built.
  if (total > static_cast<uint64_t>(kTextLimit)) return unexpected(w);
  std::string out;
  out.reserve(static_cast<size_t>(total));
  for (const CodeRun& run : runs) {
    const int step = run.last < run.first ? -1 : 1;
    // The steps are always of size one toward last, so the loop reaches last and stops.
    for (int code = run.first;; code += step) {
      if (code != 0) {  // a zero byte would end the text: it and its separator are left out
        out.push_back(static_cast<char>(code));
        out.append(separator);
      }
      if (code == run.last) break;
    }
  }
  set_result_copy(w.interp(), out.c_str());
  return ZORIM_OK;
}

// ---- randomstr, escape, unescape ----

int32_t randomstr_words(Words& w) {
  if (!w.at_least(2)) return w.wrong_count();
  bool nocomplain = false;
  const char* target = nullptr;
  // Options are scanned from word 2, the same word that is also read as the class. "-var" takes
  // the word after it as the name.
  for (int32_t i = 2; i < w.count(); ++i) {
    if (w.is(i, "-nocomplain")) nocomplain = true;
    else if (w.is(i, "-var") && w.has(i + 1)) target = w[++i];
  }
  // A negative length is raised to 0.
  const int64_t length = std::max<int64_t>(w.int64_or(1, 0), 0);
  if (length > kTextLimit) return unexpected(w);
  // The class is capped at 16 before it reaches the generator.
  const int kind = std::min(w.int32_or(2, 0), 16);
  // Unless -nocomplain is given, an existing variable is refused before any text is drawn.
  if (target && !nocomplain && zorimGetVar(w.interp(), target, -1))
    return w.fail(msg::kVariableExists, w.name(), target);
  // The buffer has one byte more than the length; the resize below drops that byte again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  random_text(text.data(), static_cast<int>(length), kind, 1);
  text.resize(static_cast<size_t>(length));
  if (!target) {
    // The length is passed explicitly, so any zero bytes in the text stay part of the result.
    zorimSetResult(w.interp(), text.empty() ? "" : text.data(), static_cast<int32_t>(text.size()));
    return ZORIM_OK;
  }
  // Some classes draw zero bytes: the stored length keeps them.
  if (store_bytes(w.interp(), target, text) != StoreResult::Stored) {
    // The result is "0" on failure and "1" on success; with a variable, the random text itself is
    // not returned.
    set_result_copy(w.interp(), "0");
    return w.fail("%s: Failed to set '%s'\r\n", w.name(), target);
  }
  set_result_copy(w.interp(), "1");
  return ZORIM_OK;
}

int32_t escape_words(Words& w) {
  if (!w.exactly(2)) return w.wrong_count();
  // HeapText owns the escaped text. A null return is reported as an unexpected error.
  HeapText escaped(zorimEscapeText(w[1]));
  if (!escaped) return unexpected(w);
  set_result_copy(w.interp(), escaped.get());
  return ZORIM_OK;
}

int32_t unescape_words(Words& w) {
  if (!w.exactly(2)) return w.wrong_count();
  std::string text = w[1];
  // The text is unescaped in place, in a copy, so the word itself is left unchanged.
  zorimUnescape(text.data());
  set_result_copy(w.interp(), text.c_str());
  return ZORIM_OK;
}

// stripto delimiter text ?-var? ?-nocase? ?-remove?
int32_t zorimCommandStripTo(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // Each entry point hands its raw words to its handler through guarded_words.
  return guarded_words(interp, argc, argv, {}, stripto_words);
}
// striptor delimiter text ?-var? ?-nocase? ?-remove?
int32_t zorimCommandStripToR(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, striptor_words);
}
// strto text chars ?-nocase? ?-var? ?-right?
int32_t zorimCommandStrTo(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, strto_words);
}
// strtor text chars ?-nocase? ?-var? ?-left?
int32_t zorimCommandStrToR(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, strtor_words);
}
// instr text sub ?start? ?-nocase?
int32_t zorimCommandInstr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, instr_words);
}
// strchr text char ?-nocase?
int32_t zorimCommandStrChr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, strchr_words);
}
// strstr text sub ?-nocase? ?-var?
int32_t zorimCommandStrStr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, strstr_words);
}
// rinstr strstrr text sub ?-nocase? ?-var?
int32_t zorimCommandRInstr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, rinstr_words);
}
// charcount text chars ?-nocase?
int32_t zorimCommandCharCount(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, charcount_words);
}
// chartok text chars arrayname
int32_t zorimCommandCharTok(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, chartok_words);
}
// strtok text separator arrayname ?-nocase?
int32_t zorimCommandStrTok(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, strtok_words);
}
// strsplit text ?separator? ?var?
int32_t zorimCommandStrSplit(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, strsplit_words);
}
// range spec ... ?-separator sep?
int32_t zorimCommandRange(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, range_words);
}
// randomstr length ?class? ?-var name? ?-nocomplain?
int32_t zorimCommandRandomStr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, randomstr_words);
}
// escape text
int32_t zorimCommandEscape(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, escape_words);
}
// unescape text
int32_t zorimCommandUnescape(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, unescape_words);
}

// strstrr and rinstr share one handler.
constexpr CommandEntry kStringSearchCommands[] = {
    {"stripto", zorimCommandStripTo},     {"striptor", zorimCommandStripToR},  {"strto", zorimCommandStrTo},
    {"strtor", zorimCommandStrToR},       {"instr", zorimCommandInstr},        {"strchr", zorimCommandStrChr},
    {"strstr", zorimCommandStrStr},       {"rinstr", zorimCommandRInstr},      {"strstrr", zorimCommandRInstr},
    {"charcount", zorimCommandCharCount}, {"chartok", zorimCommandCharTok},    {"strtok", zorimCommandStrTok},
    {"strsplit", zorimCommandStrSplit},   {"range", zorimCommandRange},        {"randomstr", zorimCommandRandomStr},
    {"escape", zorimCommandEscape},       {"unescape", zorimCommandUnescape},
};

// Without "-var" the searches only read their words.
bool searches_words(int32_t argc, char** argv) {
  // The scan starts at the fourth word and matches "-var" in any ASCII case.
  for (int32_t i = 3; i < argc; ++i)
    if (stricmp_ascii(argv[i], "-var") == 0) return false;
  return true;
}

// Without a variable word strsplit only reads its words.
bool splits_words_only(int32_t argc, char**) { return argc <= 3; }

}  // namespace

void register_string_search_commands(CommandBatch& batch) {
  // A long variable's text reaches these as it stands, not copied for every call.
  add_word_reader(zorimCommandInstr);
  add_word_reader(zorimCommandCharCount);
  // These two are registered as read-only only when searches_words finds no "-var" among their
  // words, since that flag makes them look up variables.
  add_word_reader(zorimCommandRInstr, searches_words);
  add_word_reader(zorimCommandStrStr, searches_words);
  // With four or more words strsplit writes a variable, so it is not registered as read-only.
  add_word_reader(zorimCommandStrSplit, splits_words_only);
  batch.add(kStringSearchCommands);
}

}  // namespace zorim
