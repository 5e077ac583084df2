// Whole files: readfile (into a variable, bytes and all, or into an array of lines), writefile,
// and input_csv with its CSV conversion csv_line_to_list.
#include "commands/system/streams.h"

#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "support/files.h"
#include "support/heapstr.h"
#include "support/tokenise.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace zorim {

namespace {

// This is the upper bound of input_csv's -retries; larger values are clamped to it.
constexpr int32_t kMaxCsvRetries = 200;

// Lines of read_file_lines, freed on every road.
struct FileLines {
  char** items = nullptr;
  int count = 0;
  // string_vector_free needs the same count that read_file_lines or split_csv_fields returned, so
  // count must be set from their result.
  ~FileLines() { string_vector_free(&items, count); }
  // A null entry reads as empty text, so callers can strlen any line without a check.
  const char* operator[](int i) const { return items[i] ? items[i] : ""; }
};

// A buffer of read_file, freed on every road.
struct FileBlock {
  char* data = nullptr;
  ~FileBlock() { std::free(data); }
};

}  // namespace

// Answers 0 and leaves out untouched when line is null or empty, or when out already holds text,
// so callers must clear out before each call. Otherwise it answers the field count. Example:
// fields "a", "b  " and "c" become the list of a, b and c, because trailing blanks are trimmed.
int csv_line_to_list(const char* line, std::string& out, int limit, bool crlf) {
  if (!line || !*line || !out.empty()) return 0;
  FileLines fields;
  fields.count = split_csv_fields(line, &fields.items, limit, 1);  // an empty field keeps its column
  // Each field, its trailing blanks dropped, as `list` writes an element.
  ListTextBuilder list;
  for (int i = 0; i < fields.count; ++i) {
    const char* field = fields[i];
    size_t n = std::strlen(field);
    while (n > 0 && field[n - 1] == ' ') --n;
    // Elements are separated by single spaces. With crlf, "\r\n" follows every element, including
    // the last.
    if (i > 0) list.text() += ' ';
    list.word(std::string_view(field, n), i == 0);
    if (crlf) list.text() += "\r\n";
  }
  out = std::move(list.finish());
  return fields.count;
}

namespace {

// readfile path ?varName? ?-array? ?-noblank? ?-max n?
int32_t zorimCommandReadFile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool as_array = false, keep_empty = true;
  int64_t max = 0;
  const char* name = nullptr;
  for (int32_t i = 2; i < w.count(); ++i) {
    // Any other word becomes the variable name if it is the first such word and does not start
    // with '-'; later plain words are ignored. The value after -max is consumed here, so it is
    // never taken as the name.
    switch (w.which(i, {"-array", "-noblank", "-max"}, Case::Any)) {
      case 0: as_array = true; break;
      case 1: keep_empty = false; break;
      case 2:
        // A negative or unreadable -max becomes 0, which means no limit.
        if (w.has(i + 1)) max = std::max<int64_t>(w.int64_or(++i, 0), 0);
        break;
      default:
        if (!name && w[i][0] != '-') name = w[i];
        break;
    }
  }
  // The path word is unescaped in place, before it is used, when the escape switch is on.
  if (switches().escape) zorimUnescape(argv[1]);
  const char* path = w[1];
  if (!file_exists(path)) return w.fail("%s: File '%s' not found\r\n", w.name(), path);
  if (as_array) {
    FileLines lines;
    short status = 0;
    lines.count = read_file_lines(path, &lines.items, &status, "rb", nullptr, keep_empty ? 1 : 0, 0);
    // Example: with a 10-line file and -max 3, keys 0 to 2 are stored, yet the result is still 10,
    // the full line count. Without a name, the array named "" is used.
    const int stored = max > 0 ? static_cast<int>(std::min<int64_t>(max, lines.count)) : lines.count;
    zorimArrayReserve(interp, name ? name : "", stored);
    for (int i = 0; i < stored; ++i) {
      char key[24];
      std::snprintf(key, sizeof key, "%li", static_cast<long>(i));
      // The first failed set stops storing, but the command still answers the line count.
      if (zorimArraySet(interp, name ? name : "", key, lines[i], 0, 0, 0) != 0) break;
    }
    set_result_int(interp, lines.count);
    return ZORIM_OK;
  }
  FileBlock block;
  const int64_t n = read_file(path, &block.data, max, "rb", 0);
  if (!name) {
    // Without a variable the result is taken as C text, so it ends at the file's first 0 byte.
    // With a variable, all n bytes are stored.
    set_result_copy(interp, n > 0 ? block.data : "");
    return ZORIM_OK;
  }
  const StoreResult stored =
      store_bytes(interp, name, n > 0 ? std::string_view(block.data, static_cast<size_t>(n)) : std::string_view(""));
  if (stored == StoreResult::Constant || stored == StoreResult::WrongType) {
    const zorimVar* var = zorimGetVar(interp, name, -1);
    // "const" is reported when the variable is constant or cannot be found afterwards; otherwise
    // its type name is reported.
    const char* type = !var || stored == StoreResult::Constant ? "const" : zorimTypeName(var->type);
    return w.fail(msg::kTypeNotHandled, w.name(), type, name);
  }
  if (stored != StoreResult::Stored) {
    zorimReportException(w.name(), nullptr);
    return ZORIM_ERROR;
  }
  // The result is the number of bytes read; a negative read count shows as 0.
  set_result_int(interp, n > 0 ? n : 0);
  return ZORIM_OK;
}

// writefile path text ?length? ?-append? ?-unescape? ?-var?
int32_t zorimCommandWriteFile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  int64_t length = 0;
  bool append = false, unescape = false, from_var = false, have_length = false;
  for (int32_t i = 3; i < w.count(); ++i) {
    if (w[i][0] != '-') {
      // Only the first plain word after the text sets the length; later plain words are ignored.
      if (!have_length) length = w.int64_or(i, 0);
      have_length = true;
    } else if (w.is(i, "-append", Case::Any)) {
      append = true;
    } else if (w.is(i, "-unescape")) {
      unescape = true;
    } else if (w.is(i, "-var")) {
      from_var = true;
    }
  }
  return guarded(w, {GuardStyle::kException, nullptr, "", nullptr, GuardCatch::kMemory}, [&]() -> int32_t {
    std::string data;
    if (from_var) {
      zorimVar* var = zorimGetVar(interp, w[2], -1);
      // With -var, the text word names the variable, which must be a plain value that holds text.
      // Otherwise the result is "0" with ZORIM_ERROR.
      if (!var || var->type != ZORIM_VAR_AUTO || !var->val) {
        set_result_copy(interp, "0");
        return ZORIM_ERROR;
      }
      const std::string_view bytes = value_bytes(var);
      data.assign(bytes.data(), bytes.size());
    } else {
      data = w[2];
    }
    if (unescape) {
      // zorimUnescape works on C text, so a terminator is appended and the data is cut at the
      // first 0 byte afterwards; that cut also applies to bytes taken from a variable.
      data.push_back(0);
      zorimUnescape(data.data());
      data.resize(std::strlen(data.c_str()));
    }
    size_t n = data.size();
    // A positive length that is shorter than the data truncates it. Example: "hello" with length 3
    // writes "hel"; 0 or a longer length writes everything.
    if (length > 0 && static_cast<uint64_t>(length) < n) n = static_cast<size_t>(length);
    const int ok = write_file(w[1], data.data(), n, append ? 0 : 1);
    // A failed write yields "1" or "0" as the result, but the command itself still answers
    // ZORIM_OK.
    set_result_copy(interp, ok ? "1" : "0");
    return ZORIM_OK;
  });
}

// input_csv path ?varName|-? ?-crlf? ?-max n? ?-array name? ?-r? ?-retries n?
int32_t zorimCommandInputCsv(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* path = w[1];
  const char* var = w.has(2) && std::strcmp(w[2], "-") != 0 ? w[2] : nullptr;
  bool crlf = false, swap = false;
  int32_t max = 0, retries = 0;
  const char* array = nullptr;
  for (int32_t i = 2; i < w.count(); ++i) {
    if (w.is(i, "-crlf")) crlf = true;
    else if (w.is(i, "-r")) swap = true;
    else if (w.is(i, "-max") && w.has(i + 1)) max = std::max(w.int32_or(++i, 0), 0);
    else if (w.is(i, "-array") && w.has(i + 1)) array = w[++i];
    else if (w.is(i, "-retries") && w.has(i + 1)) retries = std::clamp(w.int32_or(++i, 0), 0, kMaxCsvRetries);
  }
  // A missing or empty file gives an empty result and no error.
  if (!file_exists(path) || file_size64(path) <= 0) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  if (array) {
    FileLines lines;
    short status = 0;
    lines.count = read_file_lines(path, &lines.items, &status, "rb", nullptr, 0, retries);
    if (lines.count == 0) return w.fail("%s: Failed to read file '%s'\r\n", w.name(), path);
    zorimArrayReserve(interp, array, lines.count);
    std::string list;
    for (int j = 0; j < lines.count; ++j) {
      list.clear();
      if (csv_line_to_list(lines[j], list, max, crlf) < 1) continue;
      char index[24];
      std::snprintf(index, sizeof index, "%li", static_cast<long>(j));
      // With -r the list becomes the key and the line number becomes the value.
      const char* key = swap ? list.c_str() : index;
      const char* value = swap ? index : list.c_str();
      if (zorimArraySet(interp, array, key, value, 0, 0, 0) != 0)
        return w.fail(msg::kArraySetFailed, w.name(), array, key, value);
    }
    return ZORIM_OK;
  }
  FileBlock block;
  const int64_t n = read_file(path, &block.data, 0, "rb", retries);
  std::string list;
  // The whole file is treated as one CSV line, and only when the read returned exactly the file's
  // size; a short read gives an empty result.
  const int fields = n > 0 && n == file_size64(path) ? csv_line_to_list(block.data, list, max, crlf) : 0;
  if (fields == 0) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  if (var) {
    // With a variable the result is the field count; otherwise the result is the list itself.
    if (zorimSetVarRef(interp, var, list.c_str(), 1) != 0) return ZORIM_ERROR;
    set_result_int(interp, fields);
  } else {
    set_result_copy(interp, list);
  }
  return ZORIM_OK;
}

const CommandEntry kWholeFileCommands[] = {
    {"readfile", zorimCommandReadFile},
    {"writefile", zorimCommandWriteFile},
    {"input_csv", zorimCommandInputCsv},
};

}  // namespace

void register_whole_file_commands(CommandBatch& batch) { batch.add(kWholeFileCommands); }

}  // namespace zorim
