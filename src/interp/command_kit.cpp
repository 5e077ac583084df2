// The command kit: registration batch, hook record, result setters, word reader, ensembles and
// the helpers that run another command's handler.
#include "interp/command_kit.h"

#include "interp/eval_internal.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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
  }
}

// ---- Results and small readers ----

void set_result_copy(zorimInterpreter* interp, const char* text) {
  if (interp) assign_text(result_field(interp), text);
}

void set_result_copy(zorimInterpreter* interp, std::string_view text) {
  const std::string copy(text);  // the view may point into the result itself
  set_result_copy(interp, copy.c_str());
}

void set_result_text(zorimInterpreter* interp, const char* text, size_t n) {
  if (interp) store_text(result_field(interp), text, n);
}

void set_result_int(zorimInterpreter* interp, int64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  set_result_text(interp, text, static_cast<size_t>(end - text));
}

bool read_level(const char* word, int32_t current, int32_t& level) {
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
    : rows_(rows), match_(match), unknown_(unknown) {}

void Ensemble::attach(const char* name, zorimHandler handler, bool from_subcommand) {
  for (SubcommandRow& row : rows_) {
    if (std::strcmp(row.name, name) == 0) {
      row.handler = handler;
      row.from_subcommand = from_subcommand;
      return;
    }
  }
  rows_.push_back(SubcommandRow{name, handler, 0, kEverySet, from_subcommand});
}

void Ensemble::add(std::span<const SubcommandRow> rows) {
  for (const SubcommandRow& row : rows) {
    auto same = [&](const SubcommandRow& r) { return std::strcmp(r.name, row.name) == 0; };
    auto it = std::find_if(rows_.begin(), rows_.end(), same);
    if (it == rows_.end()) rows_.push_back(row);
    else *it = row;  // registering twice (a second interpreter) changes nothing
  }
}

const SubcommandRow* Ensemble::find(const char* word) const {
  const uint8_t set = mask_of_set(switches().command_set);
  for (const SubcommandRow& row : rows_)
    if ((row.sets & set) && equal_words(word, row.name, match_)) return &row;
  return nullptr;
}

int32_t Ensemble::run(zorimInterpreter* interp, int32_t argc, char** argv, int32_t min_words, int32_t at) const {
  if (argc < min_words || argc <= at) return zorimWrongArgCount(interp, argc, argv);
  const char* word = argv[at];
  const uint8_t set = mask_of_set(switches().command_set);
  for (const SubcommandRow& row : rows_) {
    if (!(row.sets & set)) continue;
    if (argc < row.min_words) return zorimWrongArgCount(interp, argc, argv);
    if (!equal_words(word, row.name, match_)) continue;
    if (!row.handler) break;
    if (row.from_subcommand) return row.handler(interp, argc - at, argv + at, nullptr);
    return row.handler(interp, argc, argv, nullptr);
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

std::string member_text(zorimInterpreter* interp, const char* name) {
  zorimHandler item = core_hooks().member_item;
  if (!item || !name) return {};
  if (call_handler(interp, item, WordVector{"->", name}) != ZORIM_OK || !interp->result) return {};
  return interp->result;
}

int32_t call_handler(zorimInterpreter* interp, zorimHandler handler, WordVector words, void* privdata) {
  if (!handler) return ZORIM_ERROR;
  char** argv = words.argv();
  const int32_t code = handler(interp, words.argc(), argv, privdata);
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
