// The command kit: what every command family is written on. Registration rows and the batch,
// the hook record through which the core reaches the families, result setters, the word reader,
// subcommand tables for ensembles and the helpers that hand a command's work to another handler.
#pragma once

#include "interp/commands_table.h"
#include "interp/core_hooks.h"
#include "interp/zorim.h"
#include "support/heapstr.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

// ---- Registration ----

// The command sets an entry of a family's table belongs to.
enum CommandSetMask : uint8_t {
  kCurrentSet = 1,
  kOlderSet = 2,
  kDemohostSet = 4,
  kOlderSets = kOlderSet | kDemohostSet,
  kEverySet = kCurrentSet | kOlderSets,
  kUnlessNoExit = 8,  // left out when the host registers without `exit`
};

// The mask bit of a command set (ZORIM_COMMANDS_*).
uint8_t mask_of_set(int command_set);
// Whether the registered command set is one of the older ones.
bool older_command_set();

// One line of a family's table: the command word, its handler and the sets that have it.
struct CommandEntry {
  const char* name;
  zorimHandler handler;
  uint8_t sets = kEverySet;
};

// Collects the chosen set's entries from the family tables, in registration order.
class CommandBatch {
 public:
  CommandBatch(int command_set, bool no_exit);
  void add(std::span<const CommandEntry> table);
  int command_set() const { return command_set_; }
  const std::vector<NewCommand>& entries() const { return entries_; }

 private:
  int command_set_;
  uint8_t wanted_;
  bool no_exit_;
  std::vector<NewCommand> entries_;
};

// A family's registration function: adds its table and fills its hooks.
using FamilyRegistrar = void (*)(CommandBatch& batch);

// ---- Results and small readers ----

// Replaces the result with a copy of `text` (null stays null; the text may lie in the result
// itself), in the result's own block where it fits and that block is not far too large;
// result_length is left as it is. On allocation failure the old result stays. The view form
// answers the result's text (writable, `text.size()` bytes and a terminator), or null on failure.
void set_result_copy(zorimInterpreter* interp, const char* text);
char* set_result_copy(zorimInterpreter* interp, std::string_view text);
// The result's block made ready for a text of `n` bytes and its terminator, which the caller then
// writes there: the result's own block where it fits and is not far too large, else a new one.
// Null, the result's text unchanged, when `source` (a text the caller reads while writing; may be
// null) lies in the result's block, or when memory is refused.
char* result_space(zorimInterpreter* interp, size_t n, const char* source);
// Replaces the result with the empty text in a new block with room for a short text, recorded
// (see result_in_place): the command that sets the result next writes there.
void start_empty_result(zorimInterpreter* interp);
// Replaces the result with `n` bytes of `text`, in the result's own block where it fits (no
// allocation for the short texts of numbers and truth values); result_length is left as it is.
// `text` must not point into the result.
void set_result_text(zorimInterpreter* interp, const char* text, size_t n);
// The result as signed decimal text.
void set_result_int(zorimInterpreter* interp, int64_t value);

// A level word: "@n" absolute, "n" relative to `current`; false for anything else. The level is
// clamped to 0..INT32_MAX.
bool read_level(const char* word, int32_t current, int32_t& level);

// ---- The word reader ----

enum class Case : uint8_t { Exact, Any };

// A handler's words. A handler opens with a count check and reads its numbers and options here:
//
//     Words w(interp, argc, argv);
//     if (!w.at_least(3)) return w.wrong_count();
//     int32_t count;
//     if (!w.int32_at(2, count, msg::kExpectedNumber)) return w.failed();
class Words {
 public:
  Words(zorimInterpreter* interp, int32_t argc, char** argv) : interp_(interp), argc_(argc), argv_(argv) {}

  zorimInterpreter* interp() const { return interp_; }
  int32_t count() const { return argc_; }
  char** argv() const { return argv_; }
  const char* name() const { return argv_[0]; }
  // Word i, or "" past the last word.
  const char* operator[](int32_t i) const { return i >= 0 && i < argc_ ? argv_[i] : ""; }
  bool has(int32_t i) const { return i >= 0 && i < argc_; }
  // The byte length of word i when it is known without reading the text (a variable's recorded
  // text the evaluator handed as the word, a word it measured as it made it): true with `n`; a
  // word past the last is known to be empty.
  bool known_length(int32_t i, size_t& n) const;
  // The length of word i, read no further than `limit` bytes when it is not known: at most `limit`
  // then, so a caller asking about a position reads no more than the position.
  size_t length_within(int32_t i, size_t limit) const;
  size_t length(int32_t i) const { return length_within(i, SIZE_MAX); }

  // Word counts, the command word included.
  bool at_least(int32_t n) const { return argc_ >= n; }
  bool at_most(int32_t n) const { return argc_ <= n; }
  bool exactly(int32_t n) const { return argc_ == n; }
  bool between(int32_t lo, int32_t hi) const { return argc_ >= lo && argc_ <= hi; }
  // The wrong-count table (or the command's help for "/?" and "--help"); code 6.
  int32_t wrong_count() const;

  // Numbers read as the C runtime's decimal conversion reads them: leading blanks, a sign, the
  // digits up to the first other character, 0 for none; saturated at the type's limits.
  int32_t int32_or(int32_t i, int32_t fallback) const;
  int64_t int64_or(int32_t i, int64_t fallback) const;
  // Checked numbers: the whole word must be a number (64-bit readers take the base prefixes
  // 0x, 0b, 0o, &h, &b, &o) that fits the type. On failure `format` is reported with the command
  // word and the word ("%s: ... '%s'") and failed() gives code 1.
  bool int32_at(int32_t i, int32_t& out, const char* format);
  bool int64_at(int32_t i, int64_t& out, const char* format);
  bool real_at(int32_t i, double& out, const char* format);

  // Options: word i equals `option` exactly or in any ASCII case.
  bool is(int32_t i, const char* option, Case match = Case::Exact) const;
  bool last_is(const char* option, Case match = Case::Exact) const { return argc_ > 1 && is(argc_ - 1, option, match); }
  // The first index from `first` on whose word is `option`, or 0.
  int32_t find(const char* option, Case match = Case::Exact, int32_t first = 1) const;
  // Which of `options` word i is: its index in the list, or -1.
  int which(int32_t i, std::initializer_list<const char*> options, Case match = Case::Exact) const;

  // Reports through the error reporter (which gives the older sets their "\n" line end) and gives
  // code 1. The format is the caller's own, never script text.
  int32_t fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // As fail, but the message is reported only while verbose or debug is on; code 1 either way.
  int32_t fail_verbose(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The code of the last failed read (1).
  int32_t failed() const { return failed_code_; }

 private:
  int32_t number_failure(const char* format, int32_t i);

  zorimInterpreter* interp_;
  int32_t argc_;
  char** argv_;
  int32_t failed_code_ = ZORIM_ERROR;
};

// ---- Subcommand tables ----

// One subcommand of an ensemble. `min_words` is a checkpoint: when the subcommand is reached in
// the table's order with fewer words in all (the command word included), the command is a wrong
// count, whatever the subcommand word is. A null handler is a subcommand whose family is not
// built: it keeps its place and checkpoint and answers as an unknown subcommand.
struct SubcommandRow {
  const char* name;
  zorimHandler handler = nullptr;
  int16_t min_words = 0;
  uint8_t sets = kEverySet;
  bool from_subcommand = false;  // the handler gets the words from the subcommand word on
};

struct WordKeep;  // eval_internal.h

class Ensemble {
 public:
  // `unknown` is the ensemble's message for a subcommand no row takes, a format given the command
  // word and the subcommand word.
  Ensemble(std::initializer_list<SubcommandRow> rows, Case match, const char* unknown);

  // A family that lands later gives a named row its handler, or adds rows at the end.
  void attach(const char* name, zorimHandler handler, bool from_subcommand = false);
  void add(std::span<const SubcommandRow> rows);

  // Runs the subcommand at word `at` (1 for `string length ...`). `min_words` is the ensemble's
  // own minimum (wrong count below it).
  int32_t run(zorimInterpreter* interp, int32_t argc, char** argv, int32_t min_words, int32_t at = 1) const;
  // The row a subcommand word selects, or null.
  const SubcommandRow* find(const char* word) const;
  // The handler run() would call directly for these words, the subcommand word being `word` with
  // keep-slot `keep` (null for none): null when run() would go another way (too few words, no
  // such row, a row that takes its words from the subcommand on).
  zorimHandler direct_handler(WordKeep* keep, const char* word, int32_t argc, int32_t min_words) const;

 private:
  // run() the whole way: the word looked up (or read from its keep-slot), the checkpoints met.
  [[gnu::noinline]] int32_t run_row(zorimInterpreter* interp, int32_t argc, char** argv, int32_t min_words,
                                    int32_t at) const;
  // Rebuilds the index below after the rows change.
  void index_rows();
  // The first row in table order whose name is `word` in the set `set`, or rows_.size().
  size_t match_row(const char* word, uint8_t set) const;
  // match_row through the word's keep-slot (see word_keep), when it has one: the row in the low
  // 32 bits, the word count its checkpoints ask for above them.
  uint64_t kept_row(WordKeep* keep, const char* word, int32_t command_set) const;

  std::vector<SubcommandRow> rows_;
  Case match_;
  const char* unknown_;
  // Rows by the first byte of their name (folded when the match ignores case), each chain in
  // table order, so a word is compared with the few rows that can take it; and the rows that
  // carry a word-count checkpoint, in table order.
  std::array<int16_t, 256> first_row_{};
  std::vector<int16_t> next_row_;
  std::vector<size_t> name_length_;
  std::vector<uint64_t> name_head_;  // the first eight bytes of each name (folded when the match ignores case)
  std::vector<int16_t> checkpoints_;
  std::vector<zorimHandler> direct_;  // each row's handler when it takes the whole word vector, else null
  uint64_t rows_stamp_ = 0;  // new whenever the rows change: a row kept on a word holds while it stays
};

// ---- Handing work to another command ----

// A word vector written in place, as one command builds it for another: owns its texts and gives
// the handler a null-terminated argv it may change.
class WordVector {
 public:
  WordVector(std::initializer_list<std::string_view> words);
  WordVector(int32_t argc, char* const* argv);
  void push(std::string_view word);
  int32_t argc() const { return static_cast<int32_t>(texts_.size()); }
  char** argv();

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

// Runs `handler` directly with the words, as when a Part names the handler to call.
int32_t call_handler(zorimInterpreter* interp, zorimHandler handler, WordVector words, void* privdata = nullptr);
// Runs the words as if the script had run them: the command table, the evaluator's dispatch rules
// (debugging hooks, autoexec, `unknown`) and what code 2 means there.
int32_t call_command(zorimInterpreter* interp, WordVector words);

// ---- The handler guard ----

// How a guarded handler answers an exception that would leave it, instead of the evaluator's fault.
enum class GuardStyle : uint8_t {
  kFail,        // `text` (a format given the command word; "Unexpected error" when null), code 1
  kMemoryKind,  // the memory error kind for the command word, code 1
  kException,   // zorimReportException(`text` or the command word, `detail` or the exception's text), code 1
  kQuiet,       // code 1 and nothing reported
};

// What a guard catches; anything else goes on to the evaluator.
enum class GuardCatch : uint8_t {
  kStyle,          // by the style: kFail memory and too long texts, kException any std::exception, else memory
  kMemory,         // std::bad_alloc
  kMemoryOrLength, // std::bad_alloc and std::length_error
  kAny,            // any std::exception
  kEverything,     // whatever is thrown
};

struct Guard {
  GuardStyle style = GuardStyle::kFail;
  const char* text = nullptr;
  const char* detail = nullptr;
  const char* result = nullptr;  // the result left on failure; untouched when null
  GuardCatch catches = GuardCatch::kStyle;
};

// Whether `guard` catches an exception of kind `kind` (one of kMemory .. kEverything).
bool guard_catches(const Guard& guard, GuardCatch kind);
// The guard's answer to a caught exception whose text is `what` (null when it has none).
int32_t guard_failed(Words& w, const Guard& guard, const char* what);

// Runs `body()` (a handler's work, giving its code) under `guard`.
template <typename Body>
int32_t guarded(Words& w, const Guard& guard, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc& e) {
    return guard_failed(w, guard, e.what());
  } catch (const std::length_error& e) {
    if (!guard_catches(guard, GuardCatch::kMemoryOrLength)) throw;
    return guard_failed(w, guard, e.what());
  } catch (const std::exception& e) {
    if (!guard_catches(guard, GuardCatch::kAny)) throw;
    return guard_failed(w, guard, e.what());
  } catch (...) {
    if (!guard_catches(guard, GuardCatch::kEverything)) throw;
    return guard_failed(w, guard, nullptr);
  }
}

// A handler whose work reads its words, run under `guard`.
int32_t guarded_words(zorimInterpreter* interp, int32_t argc, char** argv, const Guard& guard, int32_t (*body)(Words&));

// A handler run under `guard`, as a command table names it: `guarded_handler<zorimCommandX>`.
template <zorimHandler handler, Guard guard = Guard{GuardStyle::kException}>
int32_t guarded_handler(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  Words w(interp, argc, argv);
  return guarded(w, guard, [&] { return handler(interp, argc, argv, privdata); });
}

// The text of a struct member variable as the member reader (`->`) gives it; "" when it cannot be
// read or no struct family is there. The result is left as the reader leaves it.
std::string member_text(zorimInterpreter* interp, const char* name);

}  // namespace zorim
