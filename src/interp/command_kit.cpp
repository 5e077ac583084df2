// The command kit: registration batch, hook record, result setters, word reader, ensembles and
// the helpers that run another command's handler.
#include "interp/command_kit.h"

#include "interp/eval_internal.h"
#include "interp/eval_words.h"
#include "interp/var_hints.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/short_moves.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "platform/heap_block.h"
#include "support/numtext.h"
#include "support/strsearch.h"
#include "support/textscan.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

namespace zorim {

// ---- Registration ----

uint8_t mask_of_set(int command_set) {
  switch (command_set) {
    case ZORIM_COMMANDS_OLDER:
      return kOlderSet;
    case ZORIM_COMMANDS_OLDER_DEMOHOST:
      return kDemohostSet;
    default:
      return kCurrentSet;
  }
}

bool older_command_set() { return mask_of_set(switches().command_set) != kCurrentSet; }

CommandBatch::CommandBatch(int command_set, bool no_exit)
    : command_set_(command_set), wanted_(mask_of_set(command_set)), no_exit_(no_exit) {}

void CommandBatch::add(std::span<const CommandEntry> table) {
  for (const CommandEntry& entry : table) {
    if (!(entry.sets & wanted_)) continue;
    if (no_exit_ && (entry.sets & kUnlessNoExit)) continue;
    entries_.push_back(NewCommand{entry.name, entry.handler, nullptr, 0});
    keep_loan_across(entry.handler);  // a core command: a lent result stays lent across it
  }
}

// ---- Results and small readers ----

namespace {

// A result block kept for a text this much shorter goes back to the heap.
constexpr size_t kKeptResultSlack = 4096;

}  // namespace

void set_result_copy(zorimInterpreter* interp, const char* text) {
  if (!interp) return;
  if (!text) {
    assign_text(result_field(interp), nullptr);
    return;
  }
  set_result_copy(interp, std::string_view(text));
}

char* result_space(zorimInterpreter* interp, size_t n, const char* source) {
  if (!interp) return nullptr;
  auto within = [source](const char* block, size_t room) {
    return source && std::less_equal<>()(block, source) && std::less<>()(source, block + room);
  };
  if (char* block = result_in_place(interp, n); block && detail::g_result_room.room - n <= kKeptResultSlack + n)
    return within(block, detail::g_result_room.room) ? nullptr : block;
  char** field = result_field(interp);
  char* old = *field;
  const size_t room = old ? zplat::heap_block_size(old) : 0;
  if (within(old, room)) return nullptr;
  if (room > n && room - n <= kKeptResultSlack + n) {
    detail::g_result_room = {interp, old, room};
    return old;
  }
  char* block = static_cast<char*>(std::malloc(n + 1));
  if (!block) return nullptr;
  std::free(old);
  *field = block;
  return block;
}

void start_empty_result(zorimInterpreter* interp) {
  // Room for the short texts most commands give (malloc gives at least what is asked).
  constexpr size_t kShortResult = 40;
  char** field = result_field(interp);
  std::free(*field);
  *field = nullptr;
  interp->result_length = 0;
  char* block = take_spare_result(interp, 0);
  if (!block) {
    block = static_cast<char*>(std::malloc(kShortResult));
    *field = block;
    if (!block) return;  // an absent result, as zorimSetResult leaves it
    detail::g_result_room = {interp, block, kShortResult};
  }
  block[0] = 0;
}

char* set_result_copy(zorimInterpreter* interp, std::string_view text) {
  if (!interp) return nullptr;
  if (char* block = result_space(interp, text.size(), text.data())) {
    if (!text.empty()) std::memcpy(block, text.data(), text.size());
    block[text.size()] = 0;
    return block;
  }
  // The text lies in the result (or memory was refused, and will be again): moved within its
  // block, or copied before that block goes.
  char** field = result_field(interp);
  char* old = *field;
  const size_t room = old ? zplat::heap_block_size(old) : 0;
  if (room > text.size() && room - text.size() <= kKeptResultSlack + text.size()) {
    if (!text.empty()) std::memmove(old, text.data(), text.size());
    old[text.size()] = 0;
    return old;
  }
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = 0;
  std::free(old);  // only now: the text may have lain in it
  *field = copy;
  return copy;
}

void set_result_text(zorimInterpreter* interp, const char* text, size_t n) {
  if (!interp) return;
  if (char* block = result_in_place(interp, n)) {
    move_bytes(block, text, n);  // `text` may lie in the block
    block[n] = 0;
    return;
  }
  char** field = result_field(interp);
  if (char* block = take_spare_result(interp, n)) {
    std::memcpy(block, text, n);
    block[n] = 0;
    return;
  }
  if (size_t room = 0; store_text(field, text, n, &room)) detail::g_result_room = {interp, *field, room};
}

void set_result_int(zorimInterpreter* interp, int64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  set_result_text(interp, text, static_cast<size_t>(end - text));
}

bool read_level(const char* word, int32_t current, int32_t& level) {
  // The usual words, a few digits with or without '@', read on one pass.
  const char* digits = word + (word[0] == '@');
  int64_t steps = 0;
  const char* p = digits;
  for (unsigned d; p - digits < 9 && (d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') <= 9; ++p)
    steps = steps * 10 + d;
  if (p != digits && !*p) {
    level = static_cast<int32_t>(std::clamp<int64_t>(word[0] == '@' ? steps : int64_t{current} - steps, 0, INT32_MAX));
    return true;
  }
  int64_t wanted;
  if (word[0] == '@') {
    if (!is_integer_text(word + 1)) return false;
    wanted = dec_to_int32(word + 1, nullptr);
  } else {
    if (!is_integer_text(word)) return false;
    wanted = int64_t{current} - dec_to_int32(word, nullptr);  // 64 bits: "-2147483648" steps up safely
  }
  level = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, INT32_MAX));
  return true;
}

namespace {

constexpr size_t kMessageLimit = 1024;

void report_formatted(zorimInterpreter* interp, const char* format, va_list args) {
  char text[kMessageLimit + 1];
  std::vsnprintf(text, sizeof text, format, args);
  zorimReportError(interp, "%s", text);
}

// Reads an integer word whole: blanks, a sign, an optional base prefix, digits, blanks. False for
// anything else or a value outside int64.
bool parse_whole_int64(const char* word, int64_t& out) {
  const char* p = word;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = 10;
  if ((p[0] == '0' || p[0] == '&') && p[1]) {
    const char kind = static_cast<char>(p[1] | 0x20);
    const int prefixed = kind == 'x' || kind == 'h' ? 16 : kind == 'b' ? 2 : kind == 'o' ? 8 : 0;
    const bool valid = p[0] == '0' ? kind != 'h' : kind != 'x';
    if (prefixed && valid) {
      base = prefixed;
      p += 2;
    }
  }
  const char* end = p + std::strlen(p);
  while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (p == end) return false;
  uint64_t magnitude = 0;
  auto [stop, ec] = std::from_chars(p, end, magnitude, base);
  if (ec != std::errc() || stop != end) return false;
  if (negative) {
    if (magnitude > uint64_t{1} << 63) return false;
    out = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

bool equal_words(const char* a, const char* b, Case match) {
  return match == Case::Exact ? std::strcmp(a, b) == 0 : stricmp_ascii(a, b) == 0;
}

}  // namespace

// ---- The word reader ----

int32_t Words::wrong_count() const { return zorimWrongArgCount(interp_, argc_, argv_); }

namespace {

// Word k of `argv` as the evaluator made it: the recorded length of the variable text it is, or
// the length its word list measured.
bool measured_word(char** argv, int k, size_t& n) {
  if (zorimVar* var = word_record(argv, k); var && var->type != ZORIM_VAR_DICTIONARY) {
    n = value_length(var);
    return true;
  }
  return WordList::holds(argv, k, n);
}

}  // namespace

bool Words::known_length(int32_t i, size_t& n) const {
  if (!has(i)) {
    n = 0;
    return true;
  }
  if (measured_word(argv_, i, n)) return true;
  // A subcommand's handler may have the words from the subcommand on: the evaluator's vector
  // starts one word before (compared as addresses only).
  char** whole = reinterpret_cast<char**>(reinterpret_cast<uintptr_t>(argv_) - sizeof(char*));
  return measured_word(whole, i + 1, n);
}

size_t Words::length_within(int32_t i, size_t limit) const {
  size_t n;
  if (known_length(i, n)) return n;
  return strnlen(argv_[i], limit);
}

int32_t Words::int32_or(int32_t i, int32_t fallback) const {
  return has(i) ? dec_to_int32(argv_[i], nullptr) : fallback;
}

int64_t Words::int64_or(int32_t i, int64_t fallback) const {
  return has(i) ? dec_to_int64(argv_[i], nullptr) : fallback;
}

int32_t Words::number_failure(const char* format, int32_t i) {
  failed_code_ = ZORIM_ERROR;
  zorimReportError(interp_, format, argv_[0], (*this)[i]);
  return failed_code_;
}

bool Words::int64_at(int32_t i, int64_t& out, const char* format) {
  if (has(i) && parse_whole_int64(argv_[i], out)) return true;
  number_failure(format, i);
  return false;
}

bool Words::int32_at(int32_t i, int32_t& out, const char* format) {
  int64_t value = 0;
  if (has(i) && is_integer_text(argv_[i]) && parse_whole_int64(argv_[i], value) && value >= INT32_MIN &&
      value <= INT32_MAX) {
    out = static_cast<int32_t>(value);
    return true;
  }
  number_failure(format, i);
  return false;
}

bool Words::real_at(int32_t i, double& out, const char* format) {
  if (has(i) && is_numeric_text(argv_[i])) {
    const double value = text_to_real(argv_[i], nullptr);
    if (std::isfinite(value)) {
      out = value;
      return true;
    }
  }
  number_failure(format, i);
  return false;
}

bool Words::is(int32_t i, const char* option, Case match) const {
  return has(i) && equal_words(argv_[i], option, match);
}

int32_t Words::find(const char* option, Case match, int32_t first) const {
  for (int32_t i = std::max(first, 0); i < argc_; ++i)
    if (equal_words(argv_[i], option, match)) return i;
  return 0;
}

int Words::which(int32_t i, std::initializer_list<const char*> options, Case match) const {
  if (!has(i)) return -1;
  int index = 0;
  for (const char* option : options) {
    if (equal_words(argv_[i], option, match)) return index;
    ++index;
  }
  return -1;
}

int32_t Words::fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report_formatted(interp_, format, args);
  va_end(args);
  return failed_code_ = ZORIM_ERROR;
}

int32_t Words::fail_verbose(const char* format, ...) {
  if (switches().verbose || switches().debug) {
    va_list args;
    va_start(args, format);
    report_formatted(interp_, format, args);
    va_end(args);
  }
  return failed_code_ = ZORIM_ERROR;
}

// ---- Subcommand tables ----

Ensemble::Ensemble(std::initializer_list<SubcommandRow> rows, Case match, const char* unknown)
    : rows_(rows), match_(match), unknown_(unknown) {
  index_rows();
}

namespace {

// The first eight bytes of a text as one number, zero bytes after a shorter text; folded as
// fold_lower folds each byte when `match` ignores case. `length` gets the text's length.
uint64_t head_of(const char* text, size_t& length, Case match) {
  uint64_t x = 0;
  for (length = 0; text[length]; ++length)
    if (length < 8) x |= uint64_t{static_cast<unsigned char>(text[length])} << (8 * length);
  if (match == Case::Exact) return x;
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const uint64_t low = x & ~kHighs;  // each byte's low seven bits: the sums below never carry
  const uint64_t from_a = low + (0x80 - 'A') * kOnes;  // high bit: at least 'A'
  const uint64_t past_z = low + (0x7F - 'Z') * kOnes;  // high bit: past 'Z'
  const uint64_t upper = from_a & ~past_z & ~x & kHighs;  // and the byte itself below 0x80
  return x | (upper >> 2);
}

unsigned char initial_of(const char* word, Case match) {
  const auto c = static_cast<unsigned char>(word[0]);
  return match == Case::Exact ? c : text::fold_lower(c);
}

}  // namespace

void Ensemble::index_rows() {
  static uint64_t last_stamp = 0;
  rows_stamp_ = ++last_stamp;
  first_row_.fill(-1);
  next_row_.assign(rows_.size(), -1);
  name_length_.clear();
  name_head_.clear();
  checkpoints_.clear();
  direct_.clear();
  std::array<int16_t, 256> last{};
  last.fill(-1);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const auto row = static_cast<int16_t>(i);
    const unsigned char initial = initial_of(rows_[i].name, match_);
    if (last[initial] < 0) first_row_[initial] = row;
    else next_row_[static_cast<size_t>(last[initial])] = row;
    last[initial] = row;
    size_t length = 0;
    name_head_.push_back(head_of(rows_[i].name, length, match_));
    name_length_.push_back(length);
    if (rows_[i].min_words > 0) checkpoints_.push_back(row);
    direct_.push_back(rows_[i].from_subcommand ? nullptr : rows_[i].handler);
  }
}

size_t Ensemble::match_row(const char* word, uint8_t set) const {
  size_t length = 0;
  const uint64_t head = head_of(word, length, match_);
  for (int16_t i = first_row_[initial_of(word, match_)]; i >= 0; i = next_row_[static_cast<size_t>(i)]) {
    const auto at = static_cast<size_t>(i);
    const SubcommandRow& row = rows_[at];
    if (!(row.sets & set) || name_length_[at] != length || name_head_[at] != head) continue;
    // The same test as equal_words, on texts of one length whose first eight bytes agree.
    bool same = true;
    for (size_t k = 8; k < length && same; ++k) {
      const auto a = static_cast<unsigned char>(word[k]), b = static_cast<unsigned char>(row.name[k]);
      same = match_ == Case::Exact ? a == b : text::fold_lower(a) == text::fold_lower(b);
    }
    if (same) return at;
  }
  return rows_.size();
}

uint64_t Ensemble::kept_row(WordKeep* keep, const char* word, int32_t command_set) const {
  // The first match in table order is fixed for a fixed word, rows and command set, and so is the
  // largest checkpoint met on the way to it.
  const uint64_t key = rows_stamp_ << 32 | static_cast<uint32_t>(command_set);
  if (keep && keep->owner == this && keep->key == key) return keep->row;
  const uint8_t set = mask_of_set(command_set);
  const size_t row = match_row(word, set);
  uint64_t need = 0;
  for (int16_t c : checkpoints_) {
    const auto i = static_cast<size_t>(c);
    if (i > row) break;
    if (rows_[i].sets & set) need = std::max<uint64_t>(need, static_cast<uint64_t>(rows_[i].min_words));
  }
  const uint64_t kept = need << 32 | row;
  if (keep && (!keep->owner || keep->owner == this)) {
    keep->owner = this;
    keep->key = key;
    keep->row = kept;
  }
  return kept;
}

void Ensemble::attach(const char* name, zorimHandler handler, bool from_subcommand) {
  for (SubcommandRow& row : rows_) {
    if (std::strcmp(row.name, name) == 0) {
      row.handler = handler;
      row.from_subcommand = from_subcommand;
      return;
    }
  }
  rows_.push_back(SubcommandRow{name, handler, 0, kEverySet, from_subcommand});
  index_rows();
}

void Ensemble::add(std::span<const SubcommandRow> rows) {
  for (const SubcommandRow& row : rows) {
    auto same = [&](const SubcommandRow& r) { return std::strcmp(r.name, row.name) == 0; };
    auto it = std::find_if(rows_.begin(), rows_.end(), same);
    if (it == rows_.end()) rows_.push_back(row);
    else *it = row;  // registering twice (a second interpreter) changes nothing
  }
  index_rows();
}

const SubcommandRow* Ensemble::find(const char* word) const {
  const size_t i = match_row(word, mask_of_set(switches().command_set));
  return i < rows_.size() ? &rows_[i] : nullptr;
}

zorimHandler Ensemble::direct_handler(WordKeep* keep, const char* word, int32_t argc, int32_t min_words) const {
  if (argc < min_words) return nullptr;
  const uint64_t kept = kept_row(keep, word, switches().command_set);
  const auto match = static_cast<size_t>(kept & 0xFFFFFFFFu);
  if (static_cast<uint64_t>(argc) < kept >> 32 || match >= direct_.size()) return nullptr;
  return direct_[match];
}

int32_t Ensemble::run(zorimInterpreter* interp, int32_t argc, char** argv, int32_t min_words, int32_t at) const {
  // A subcommand word met before with enough words goes straight to its row's handler; whatever
  // else goes the whole way. Both are tail calls: nothing here outlives the handler.
  const WordKeep* keep = argc >= min_words && argc > at ? word_keep(argv, at) : nullptr;
  if (keep && keep->owner == this &&
      keep->key == (rows_stamp_ << 32 | static_cast<uint32_t>(switches().command_set))) {
    const uint64_t kept = keep->row;
    const auto match = static_cast<size_t>(kept & 0xFFFFFFFFu);
    if (static_cast<uint64_t>(argc) >= kept >> 32 && match < direct_.size())
      if (const zorimHandler handler = direct_[match]) return handler(interp, argc, argv, nullptr);
  }
  return run_row(interp, argc, argv, min_words, at);
}

int32_t Ensemble::run_row(zorimInterpreter* interp, int32_t argc, char** argv, int32_t min_words, int32_t at) const {
  if (argc < min_words || argc <= at) return zorimWrongArgCount(interp, argc, argv);
  const char* word = argv[at];
  // As a walk of the table in order would: every checkpoint up to the row that takes the word
  // (that row's own included, all of them when none does) is met first.
  const uint64_t kept = kept_row(word_keep(argv, at), word, switches().command_set);
  const auto match = static_cast<size_t>(kept & 0xFFFFFFFFu);
  if (static_cast<uint64_t>(argc) < kept >> 32) return zorimWrongArgCount(interp, argc, argv);
  if (match < rows_.size()) {
    const SubcommandRow& row = rows_[match];
    if (row.handler) {
      if (row.from_subcommand) {
        const int32_t code = row.handler(interp, argc - at, argv + at, nullptr);
        forget_result_room();  // a subcommand attached from outside
        return code;
      }
      return row.handler(interp, argc, argv, nullptr);
    }
  }
  zorimReportError(interp, unknown_, argv[0], word);
  return ZORIM_ERROR;
}

// ---- Handing work to another command ----

WordVector::WordVector(std::initializer_list<std::string_view> words) {
  texts_.reserve(words.size());
  for (std::string_view w : words) texts_.emplace_back(w);
}

WordVector::WordVector(int32_t argc, char* const* argv) {
  texts_.reserve(static_cast<size_t>(std::max(argc, 0)));
  for (int32_t i = 0; i < argc; ++i) texts_.emplace_back(argv[i] ? argv[i] : "");
}

void WordVector::push(std::string_view word) { texts_.emplace_back(word); }

char** WordVector::argv() {
  pointers_.clear();
  pointers_.reserve(texts_.size() + 1);
  for (std::string& t : texts_) pointers_.push_back(t.data());
  pointers_.push_back(nullptr);
  return pointers_.data();
}

// ---- The handler guard ----

bool guard_catches(const Guard& guard, GuardCatch kind) {
  GuardCatch catches = guard.catches;
  if (catches == GuardCatch::kStyle) {
    catches = guard.style == GuardStyle::kFail        ? GuardCatch::kMemoryOrLength
              : guard.style == GuardStyle::kException ? GuardCatch::kAny
                                                      : GuardCatch::kMemory;
  }
  return catches >= kind;
}

int32_t guard_failed(Words& w, const Guard& guard, const char* what) {
  switch (guard.style) {
    case GuardStyle::kFail: w.fail(guard.text ? guard.text : msg::kUnexpectedError, w.name()); break;
    case GuardStyle::kMemoryKind: zorimSetErrorKind(w.interp(), ZORIM_ERRKIND_MEMORY, w.name()); break;
    case GuardStyle::kException: zorimReportException(guard.text ? guard.text : w.name(), guard.detail ? guard.detail : what); break;
    case GuardStyle::kQuiet: break;
  }
  if (guard.result) set_result_copy(w.interp(), guard.result);
  return ZORIM_ERROR;
}

int32_t guarded_words(zorimInterpreter* interp, int32_t argc, char** argv, const Guard& guard, int32_t (*body)(Words&)) {
  Words w(interp, argc, argv);
  return guarded(w, guard, [&] { return body(w); });
}

std::string member_text(zorimInterpreter* interp, const char* name) {
  zorimHandler item = core_hooks().member_item;
  if (!item || !name) return {};
  if (call_handler(interp, item, WordVector{"->", name}) != ZORIM_OK || !interp->result) return {};
  return interp->result;
}

int32_t call_handler(zorimInterpreter* interp, zorimHandler handler, WordVector words, void* privdata) {
  if (!handler) return ZORIM_ERROR;
  char** argv = words.argv();
  new_core_round();  // the handler may be outside code
  const int32_t code = handler(interp, words.argc(), argv, privdata);
  new_core_round();
  forget_result_room();
  settle_result(interp);  // the calling handler may hold on to the result
  return code;
}

int32_t call_command(zorimInterpreter* interp, WordVector words) {
  if (words.argc() < 1) return ZORIM_OK;
  char** argv = words.argv();
  const int32_t code = dispatch_command(interp, words.argc(), argv).code;
  settle_result(interp);
  return code;
}

}  // namespace zorim
