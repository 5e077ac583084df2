// Internal side of the command table: batch insertion for the built-in sets and the hook that
// releases procedure records.
#pragma once

#include "interp/number_words.h"
#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

// Name order of the table: first byte signed, then the rest as unsigned bytes.
int compare_command_names(const char* a, const char* b);

// One entry of a batch: what zorimRegisterCommand takes.
struct NewCommand {
  const char* name;
  zorimHandler handler;
  void* privdata;
  int16_t isproc;
};

// Registers a batch with one sort and one merge instead of a sort per entry. Each entry gets the
// code zorimRegisterCommand would give it had the batch been registered one by one, in order
// (codes may be null). Returns the number of entries added.
size_t register_commands(zorimInterpreter* interp, const NewCommand* batch, size_t n, int* codes);

// Gives the entry named `old_name` the name `new_name` (a leading "::" dropped) and moves it to
// its sorted place. False, and the table unchanged, when old_name is missing, new_name exists or
// memory runs out.
bool rename_command(zorimInterpreter* interp, const char* old_name, const char* new_name);

// Handlers with a mark, set at registration and read where the mark decides: a few probes of an
// open-addressed set.
template <size_t N>
class HandlerMarks {
  static_assert((N & (N - 1)) == 0, "a power of two");

 public:
  // Past three quarters full later handlers are not marked: a missing mark only costs a copy or
  // a settled loan, never a wrong result.
  void add(zorimHandler handler) {
    if (!handler || count_ >= N * 3 / 4) return;
    for (size_t i = slot_of(handler);; i = (i + 1) & (N - 1)) {
      if (slots_[i] == handler) return;
      if (!slots_[i]) {
        slots_[i] = handler;
        ++count_;
        return;
      }
    }
  }
  bool has(zorimHandler handler) const {
    for (size_t i = slot_of(handler);; i = (i + 1) & (N - 1)) {
      if (slots_[i] == handler) return true;
      if (!slots_[i]) return false;
    }
  }

 private:
  static size_t slot_of(zorimHandler handler) {
    const auto bits = reinterpret_cast<uintptr_t>(handler);
    return static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 40) & (N - 1);
  }
  zorimHandler slots_[N] = {};
  size_t count_ = 0;
};

// How a handler takes its words, marked at registration. kLiterals: it never edits a word in place,
// so the evaluator may hand it a literal's own text (a running script's literals never change).
// kShares: it never edits a word in place
// and reads all of its words before it writes any variable or runs any script, so the evaluator
// may hand it a literal's own text and a plain variable's value instead of copies. kReads: it
// also runs no script and writes no variable, so a long variable's own text may stay lent to it
// for the whole call. `when` (null: always) tells from the words whether a call is such a one.
enum class WordMark : uint8_t { kNone, kLiterals, kShares, kReads };
using WordMarkTest = bool (*)(int32_t argc, char** argv);
struct WordMarks {
  WordMark mark = WordMark::kNone;
  WordMarkTest when = nullptr;
};
void mark_words(zorimHandler handler, WordMark mark, WordMarkTest when = nullptr);
WordMarks word_marks(zorimHandler handler);
inline bool marked_for(const WordMarks& marks, WordMark needed, int32_t argc, char** argv) {
  return marks.mark >= needed && (!marks.when || marks.when(argc, argv));
}
inline void share_words_with(zorimHandler handler) { mark_words(handler, WordMark::kShares); }

// A command's quick answer, registered by the family that owns the handler, beside it: given the
// words of a planned command the executor runs (see quick_call.h), it either does the handler's
// whole effect, leaving exactly what the handler leaves but for the call's count and the result's
// kind, which the executor keeps as a handler call would, and gives true with the handler's code in
// call.code; or it changes nothing and gives false, and the handler runs. It reads its words before
// it writes the result (a word may be the result's own text). It runs no script and
// calls no handler, and it is offered no call while a debugging hook is armed. An answer registered
// as running scripts may run them through eval_program once it can no longer decline: the
// evaluator then keeps the whole of a handler call's bookkeeping around it (the count, the frame's
// words, the nesting count, the dispatched handler). An answer registered as taking records may be
// given a `$name` word of a dictionary record as the record alone, without its text (see QuickWord).
struct QuickCall;
using QuickAnswer = bool (*)(QuickCall& call);
void answer_quickly(zorimHandler handler, QuickAnswer quick, bool runs_scripts = false, bool takes_records = false);
// The handler's quick answer: null for none, and for every handler while the quick paths are off.
// `runs_scripts` and `takes_records` tell how it was registered.
QuickAnswer quick_answer(zorimHandler handler, bool* runs_scripts = nullptr, bool* takes_records = nullptr);
// An operator command's value for two short plain decimals (see quick_apply), registered by its
// family: the operation its handler performs for the command word `op` (no "::"), None for none.
using QuickOperation = QuickOp (*)(const char* op);
void operate_quickly(zorimHandler handler, QuickOperation operation);
// The operation `handler` performs for the command word `word`; None for none, and for every
// handler while the quick paths are off.
QuickOp quick_op_for(zorimHandler handler, const char* word);

// Where a command word that never changes (a literal in a parsed script) was last found; it holds
// until any command table changes.
struct CommandHint {
  const zorimInterpreter* interp = nullptr;
  uint64_t generation = 0;
  int32_t index = 0;  // index + 1, 0 for a name that is not there
};
namespace detail {
inline uint64_t g_command_generation = 1;
zorimCmd* find_command_again(zorimInterpreter* interp, const char* name, CommandHint& hint);
}
// Counts changes of any interpreter's table (an entry found stays where it is until this moves).
inline uint64_t command_table_generation() { return detail::g_command_generation; }
// zorimGetCommand through the hint, which is brought up to date when it no longer holds.
inline zorimCmd* find_command(zorimInterpreter* interp, const char* name, CommandHint& hint) {
  if (hint.interp == interp && hint.generation == detail::g_command_generation && interp && interp->sorted)
    return hint.index ? &interp->commands[hint.index - 1] : nullptr;
  return detail::find_command_again(interp, name, hint);
}

}  // namespace zorim
