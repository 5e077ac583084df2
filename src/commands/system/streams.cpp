// Output and streams: the registry of open streams, the standard streams, and the commands that
// write, open, close, read and move within streams (puts, echo, flush, open, close, eof, gets,
// read, rewind, tell and the handler of `file seek`).
#include "commands/system/streams.h"

#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "platform/fs.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/source_marker.h"
#include "support/strsearch.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>

namespace zorim {

namespace {

// ---- The registry ----

class StreamRegistry {
 public:
  // Destroying the static registry closes every stream still registered, so buffered output
  // reaches its files when the process ends.
  ~StreamRegistry() { close_all(); }

  // With INT32_MAX numbers in use there is no free number left, and the search loop below could
  // never end, so 0 is returned instead. Example: with next_ at 3 and handles 3 and 4 still open,
  // the loop stops at 5, returns 5 and leaves next_ at 6.
  int32_t add(FILE* file, std::string path, std::string mode) {
    if (open_.size() >= static_cast<size_t>(INT32_MAX)) return 0;
    while (open_.count(next_)) advance();
    const int32_t handle = next_;
    advance();
    open_.emplace(handle, zorimStreamHandle{file, std::move(path), std::move(mode)});
    return handle;
  }
  // Numbers below 1 are never handed out, so they are turned away without a lookup.
  zorimStreamHandle* find(int32_t handle) {
    if (handle < 1) return nullptr;
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &it->second;
  }
  // The entry is erased even when fclose reports failure, since a stream cannot be used after
  // fclose either way. The return value only says whether the number was open.
  bool release(int32_t handle, bool* closed_ok) {
    auto it = open_.find(handle);
    if (handle < 1 || it == open_.end()) return false;
    const bool ok = std::fclose(it->second.file) == 0;
    open_.erase(it);
    if (closed_ok) *closed_ok = ok;
    return true;
  }
  bool flush_all() {
    bool ok = true;
    // `ok` is tested second so every stream is still flushed after one of them fails.
    for (auto& entry : open_) ok = std::fflush(entry.second.file) == 0 && ok;
    return ok;
  }
  void close_all() {
    // next_ is left alone here, so numbering carries on from where it was; only reset starts again
    // at 1.
    for (auto& entry : open_) std::fclose(entry.second.file);
    open_.clear();
  }
  void reset() {
    close_all();
    next_ = 1;
  }
  // Values below 1 become 1, so the counter never hands out 0 or a negative number.
  void set_next(int32_t next) { next_ = next < 1 ? 1 : next; }

 private:
  // Wraps from INT32_MAX back to 1, skipping 0 and the negatives, which find always turns away.
  void advance() { next_ = next_ == INT32_MAX ? 1 : next_ + 1; }

  std::unordered_map<int32_t, zorimStreamHandle> open_;
  int32_t next_ = 1;
};

// A function-local static is built on first use, so it exists before any command touches it,
// whatever order other statics are initialised in.
StreamRegistry& registry() {
  static StreamRegistry instance;  // closed (and so flushed) when the process ends
  return instance;
}

// ---- Words ----

bool is_word(const char* word, const char* name, Case match) {
  // Case::Exact compares byte for byte; any other case ignores ASCII letter case.
  return match == Case::Exact ? std::strcmp(word, name) == 0 : stricmp_ascii(word, name) == 0;
}

// `gets`: a first word of digits, '+', '-' and at most one '.' is a handle, anything else a name.
bool looks_like_number(const char* word) {
  // Signs may appear anywhere and any number of times, so "1-2" and "3.5" pass this test;
  // read_handle_word then reads them as 0, which names no stream.
  int dots = 0;
  for (const char* p = word; *p; ++p) {
    if (*p == '.') ++dots;
    else if (!(*p >= '0' && *p <= '9') && *p != '+' && *p != '-') return false;
  }
  return dots <= 1;
}

// What a stream word of rewind, tell, eof and seek names.
struct StreamWord {
  // Set for "stdin" in any letter case; the other fields then stay empty.
  bool standard_input = false;
  FILE* standard = nullptr;  // stdout or stderr where the command takes them
  // The value of any other word, or 0 when it is not a valid signed decimal.
  int32_t number = 0;
  // The registry entry for `number`, or null when none is open. It points into the registry's map
  // and stays valid until that handle is released.
  zorimStreamHandle* open = nullptr;
};

// When output_names is false, "stdout" and "stderr" fall through to the number path and read as 0.
// Callers tell "not a handle" (number 0) apart from "handle not open" (nonzero number, null open).
StreamWord read_stream_word(const char* word, bool output_names) {
  StreamWord s;
  if (stricmp_ascii(word, "stdin") == 0) {
    s.standard_input = true;
  } else if (output_names && stricmp_ascii(word, "stdout") == 0) {
    s.standard = zplat::term_out();
  } else if (output_names && stricmp_ascii(word, "stderr") == 0) {
    s.standard = stderr;
  } else {
    s.number = read_handle_word(word);
    s.open = stream_find(s.number);
  }
  return s;
}

// term_open is called before term_out on every use, so the output stream is set up before anything
// is written to it.
FILE* standard_output() {
  zplat::term_open();
  return zplat::term_out();
}

// A zero-length write counts as success and does not touch the stream; otherwise success means
// every byte was accepted.
bool write_bytes(FILE* out, const char* text, size_t n) { return n == 0 || std::fwrite(text, 1, n, out) == n; }

// ---- Reading ----

// One line of at most `limit` characters from a stream: carriage returns dropped, a line feed
// ends it (not kept), the rest of a longer line stays unless `discard_rest`. False when the
// stream was already at its end.
bool read_stream_line(FILE* f, std::string& line, int64_t limit, bool discard_rest, bool tab_to_space) {
  line.clear();
  bool read_any = false;
  for (;;) {
    // When the limit is reached before a line feed, the line is returned as full. With
    // discard_rest, the rest up to and including the next line feed is consumed. Example: limit 3
    // on "abcdef\n" gives "abc" and leaves the stream just after the line feed.
    if (static_cast<int64_t>(line.size()) >= limit) {
      if (!discard_rest) return true;
      int c;
      while ((c = std::getc(f)) != EOF && c != '\n') {
      }
      return true;
    }
    const int c = std::getc(f);
    // A last line with no line feed still returns true; false comes only when not one character
    // was read.
    if (c == EOF) return read_any;
    read_any = true;
    if (c == '\n') return true;
    // Carriage returns are dropped wherever they occur and do not count toward the limit.
    if (c == '\r') continue;
    line.push_back(c == '\t' && tab_to_space ? ' ' : static_cast<char>(c));
  }
}

// A line from standard input, through the console layer's input buffer.
bool read_input_line(std::string& line, int64_t limit) {
  // Pending console output is flushed first, so it appears before the read waits for input.
  console_flush();
  std::string raw;
  if (!zplat::key_read_line_max(raw, static_cast<size_t>(limit))) {
    line.clear();
    return false;
  }
  line.clear();
  // Line-end characters are removed wherever they appear in the raw text, not only at its end.
  for (char c : raw)
    if (c != '\r' && c != '\n') line.push_back(c);
  return true;
}

// Up to `size` bytes from the current position; never holds more than the stream has left. A
// read that asks past the end goes on to meet it, so the stream's end-of-file flag is set.
std::string read_block(FILE* f, int64_t size) {
  std::string data;
  // When length and position are both known, the buffer is sized to what is left. Example: asking
  // 100 bytes at position 90 of a 120-byte file reads 30, then the loop below asks for 70 more,
  // gets 0 and sets the end-of-file flag.
  const int64_t length = zplat::fs_stream_length(f);
  const int64_t at = zplat::fs_stream_tell(f);
  if (length >= 0 && at >= 0) {
    const int64_t left = std::max<int64_t>(length - at, 0);
    data.resize(static_cast<size_t>(std::min(size, left)));
    const size_t wanted = data.size();
    data.resize(std::fread(data.data(), 1, wanted, f));
    if (data.size() < wanted) return data;  // the end (or a fault) came early: its flag is set
  }
  // When the length or position is unknown, this loop does all the reading in 64 KiB pieces; a
  // short read ends it.
  char chunk[65536];
  while (static_cast<int64_t>(data.size()) < size) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(size - static_cast<int64_t>(data.size()), sizeof chunk));
    const size_t got = std::fread(chunk, 1, want, f);
    data.append(chunk, got);
    if (got < want) break;
  }
  return data;
}

// The exception report of an invalid handle: code 1.
int32_t invalid_handle(const char* name, const char* detail) {
  // Reports through the exception channel rather than w.fail, and always gives ZORIM_ERROR.
  zorimReportException(name, detail);
  return ZORIM_ERROR;
}

// One-second pause between open attempts, used only when retries were asked for.
constexpr int kOpenPauseMs = 1000;
// Retry counts above this are clamped, so a failing open waits about 100 seconds at most.
constexpr int32_t kMaxOpenRetries = 100;
// Largest count `read` accepts, one below INT32_MAX.
constexpr int64_t kMaxReadSize = 2147483646;
// Limit for `gets` when -length is not given.
constexpr int64_t kDefaultLineLength = 4096;
// Limit for `read -line` when -bytes is not given.
constexpr int64_t kDefaultReadLine = 1024;

// `r`, `w` or `a`, then only `b`, `t` and `+`.
bool valid_mode(const char* mode) {
  // An empty mode fails here because its first byte is the terminator. Example: "rb+" passes,
  // while "rw" fails at 'w'.
  if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') return false;
  for (const char* p = mode + 1; *p; ++p)
    if (*p != 'b' && *p != 't' && *p != '+') return false;
  return true;
}

// The mode as the C runtime takes it: `t` means nothing here.
std::string runtime_mode(const char* mode) {
  // Every 't' is removed wherever it appears, so "rt+" becomes "r+"; 'b' and '+' pass through
  // unchanged.
  std::string m;
  for (const char* p = mode; *p; ++p)
    if (*p != 't') m.push_back(*p);
  return m;
}

}  // namespace

// ---- Registry calls ----

int32_t stream_add(FILE* file, std::string path, std::string mode) {
  return registry().add(file, std::move(path), std::move(mode));
}
zorimStreamHandle* stream_find(int32_t handle) { return registry().find(handle); }
bool stream_release(int32_t handle, bool* closed_ok) { return registry().release(handle, closed_ok); }
bool stream_flush_all() { return registry().flush_all(); }
void stream_registry_reset() { registry().reset(); }
void stream_set_next_handle(int32_t next) { registry().set_next(next); }

// Values are bounded as they grow, so the int64 never overflows. INT32_MAX+1 is tolerated while
// parsing so that "-2147483648" reads. Example: "+42" gives 42; "", "-", "4 2" and "2147483648"
// all give 0.
int32_t read_handle_word(const char* word) {
  if (!word) return 0;
  const char* p = word;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!*p) return 0;
  int64_t value = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + (*p - '0');
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

bool parse_puts_words(zorimInterpreter* interp, int32_t argc, char** argv, PutsWords& out, int32_t& code) {
  Words w(interp, argc, argv);
  // first and last bound the words after the command name.
  int32_t first = 1, last = argc - 1;
  // The last word is tried first, then the first, and only one -nonewline is removed. In "puts
  // -nonewline x -nonewline" the trailing one is taken and the leading one stays, becoming the
  // stream word.
  if (w.at_least(2) && w.is(last, "-nonewline", Case::Any)) {
    out.newline = false;
    --last;
  } else if (w.at_least(2) && w.is(1, "-nonewline", Case::Any)) {
    out.newline = false;
    ++first;
  }
  const int32_t words = last - first + 1;
  // Nothing but the command, or the command and -nonewline, means there is nothing to write.
  if (words <= 0) {
    out.nothing = true;
    return true;
  }
  // Three words pass this check, but only the stream and the text are used; the third is ignored.
  if (words > 3) {
    code = w.fail("%s: Too many arguments (%li)\r\n", w.name(), static_cast<long>(words));
    return false;
  }
  if (words >= 2) out.stream = argv[first++];
  out.text = argv[first];
  return true;
}

bool PutsWords::to_standard_output() const {
  // The comparisons are case-sensitive. "stdErr" goes to standard output, while "STDERR" does not
  // start with 's' and is later read as a handle.
  return !stream || (stream[0] == 's' && std::strcmp(stream, "stdin") != 0 && std::strcmp(stream, "stderr") != 0);
}

// The closing brace is overwritten with a terminator and the returned pointer skips the opening
// brace. "{a}" gives "a", "{}" gives "", and "{a" and "{" stay whole.
char* PutsWords::output_text() {
  char* out = text;
  const size_t n = std::strlen(out);
  if (n >= 2 && out[0] == '{' && out[n - 1] == '}') {
    out[n - 1] = 0;
    ++out;
  }
  // Escapes are undone after the braces are stripped, on the same buffer.
  if (switches().escape) zorimUnescape(out);
  return out;
}

}  // namespace zorim

using zorim::Case;
using zorim::Words;

// puts ?-nonewline? ?stream? text
int32_t zorimCommandPuts(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::PutsWords p;
  int32_t code = ZORIM_OK;
  // On failure the report is already made and `code` holds its result.
  if (!zorim::parse_puts_words(interp, argc, argv, p, code)) return code;
  // Emptied before writing, so every successful path leaves an empty result.
  zorim::set_result_copy(interp, "");
  if (p.nothing) return ZORIM_OK;
  // A second word reader over the same words, used only to report failures.
  Words w(interp, argc, argv);
  FILE* out = nullptr;
  if (p.to_standard_output()) {
    out = zorim::standard_output();
  } else if (std::strcmp(p.stream, "stdin") == 0) {
    return ZORIM_OK;  // nothing is written to the input
  } else if (std::strcmp(p.stream, "stderr") == 0) {
    // Standard output is flushed before writing to stderr, so text on the two streams keeps the
    // order the script wrote it in.
    std::fflush(zorim::standard_output());
    out = stderr;
  } else {
    // A word that is not a valid number reads as 0 and is reported as stream handle '0'.
    const int32_t number = zorim::read_handle_word(p.stream);
    zorimStreamHandle* stream = zorim::stream_find(number);
    if (!stream) return w.fail("%s: Invalid stream handle '%li'\r\n", w.name(), static_cast<long>(number));
    out = stream->file;
  }
  const char* text = p.output_text();
  // The line end is written only after the text succeeded, and it is "\r\n", not a lone line feed.
  const bool ok = zorim::write_bytes(out, text, std::strlen(text)) && (!p.newline || zorim::write_bytes(out, "\r\n", 2));
  if (!ok) {
    // The stream's error flag is cleared so this failure does not stay recorded on it; the message
    // names the current source line marker.
    std::clearerr(out);
    return w.fail("%s: Exception near line %li\r\n", w.name(), static_cast<long>(source_line_marker));
  }
  return ZORIM_OK;
}

namespace zorim {

namespace {

// echo text ?-var? ?-hex? ?-nonewline?
int32_t zorimCommandEcho(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // With no text the command does nothing and leaves the result as it was.
  if (!w.at_least(2)) return ZORIM_OK;
  // Switches are searched from word 2 on, so the text in word 1 is never taken as a switch, and
  // matching is exact.
  const bool from_var = w.find("-var", Case::Exact, 2) != 0;
  const bool hex = w.find("-hex", Case::Exact, 2) != 0;
  const bool newline = w.find("-nonewline", Case::Exact, 2) == 0;
  std::string text = w[1];
  if (from_var) {
    // With -var, word 1 names a variable and its whole stored value is used in place of the word.
    zorimVar* var = zorimGetVar(interp, w[1], -1);
    if (!var) return w.fail("%s: Syntax is puts ?stream? string ?-nonewline?\r\n", w.name());
    text = value_bytes(var);  // bytes past a zero byte too
  }
  FILE* out = standard_output();
  if (hex) {
    // Each byte becomes two lowercase digits, high nibble first: byte 0x4A is written as "4a".
    static const char kDigits[] = "0123456789abcdef";
    std::string digits;
    digits.reserve(text.size() * 2);
    for (unsigned char c : text) {
      digits.push_back(kDigits[c >> 4]);
      digits.push_back(kDigits[c & 15]);
    }
    write_bytes(out, digits.data(), digits.size());
  } else {
    write_bytes(out, text.data(), text.size());
  }
  if (newline) write_bytes(out, "\r\n", 2);
  // The result is the text itself, never its hex digits.
  set_result_copy(interp, text);
  return ZORIM_OK;
}

}  // namespace

}  // namespace zorim

// flush ?handle?
int32_t zorimCommandFlush(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  bool ok = false;
  // No word, or "stdout" in any letter case.
  if (!w.has(1) || zorim::is_word(w[1], "stdout", Case::Any)) {
    ok = std::fflush(zorim::standard_output()) == 0;
  } else if (zorim::is_word(w[1], "stderr", Case::Any)) {
    ok = std::fflush(stderr) == 0;
  } else {
    const int32_t number = zorim::read_handle_word(w[1]);
    // Any word that reads as 0, non-numeric words included, flushes every registered stream and
    // standard output together. An unknown nonzero number leaves ok false, so the result is 0, not
    // an error.
    if (number == 0) {
      ok = zorim::stream_flush_all();
      ok = std::fflush(zorim::standard_output()) == 0 && ok;
    } else if (zorimStreamHandle* stream = zorim::stream_find(number)) {
      ok = std::fflush(stream->file) == 0;
    }
  }
  zorim::set_result_copy(interp, ok ? "1" : "0");
  return ZORIM_OK;
}

// open path ?mode? ?retries?
int32_t zorimCommandOpen(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // Escapes are undone in place, in argv, before the path is taken from it.
  if (zorim::switches().escape) zorimUnescape(argv[1]);
  const char* path = w[1];
  const char* mode = w.has(2) ? w[2] : "rb";
  // A missing or unreadable retry word counts as 0.
  const int32_t retries = std::clamp(w.int32_or(3, 0), 0, zorim::kMaxOpenRetries);
  // Preset so that every failure below leaves "0" as the result.
  zorim::set_result_copy(interp, "0");
  if (!zorim::valid_mode(mode))
    return w.fail("%s: Failed to open file '%s' for mode %s access\r\n", w.name(), path, mode);
  const std::string runtime_mode = zorim::runtime_mode(mode);
  zplat::FsOpenFailure why = zplat::FsOpenFailure::other;
  FILE* file = nullptr;
  // There is always at least one attempt. With retries N there are N attempts, each failure, the
  // last included, followed by a one-second pause. Example: retries 3 gives three attempts and
  // about three seconds of waiting before the error.
  for (int32_t attempt = 0; attempt < std::max(retries, 1); ++attempt) {
    // `why` is overwritten by each failed attempt, so the message reflects the last one.
    file = zplat::fs_fopen_stream(path, runtime_mode.c_str(), why);
    if (file) break;
    if (retries > 0) {
      console_flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(zorim::kOpenPauseMs));
    }
  }
  if (!file) {
    // A denial is reported first, whatever the retry count.
    if (why == zplat::FsOpenFailure::denied)
      return w.fail("%s: Access denied opening '%s' for mode %s access\r\n", w.name(), path, mode);
    if (retries == 0) return w.fail("%s: Failed to open file '%s' for mode %s access\r\n", w.name(), path, mode);
    return w.fail("%s: Failed to open file '%s' for mode %s access after %li retries\r\n", w.name(), path, mode,
                  static_cast<long>(retries));
  }
  // The entry keeps the mode as the script wrote it, 't' included, not the runtime mode.
  const int32_t handle = zorim::stream_add(file, path, mode);
  // 0 means no number was free; the file is closed so it is not left open without a handle.
  if (handle == 0) {
    std::fclose(file);
    return w.fail("%s: Failed to open file '%s' for mode %s access\r\n", w.name(), path, mode);
  }
  zorim::set_result_int(interp, handle);
  return ZORIM_OK;
}

// close handle
int32_t zorimCommandClose(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  const int32_t number = zorim::read_handle_word(w[1]);
  // A word that reads as 0 fails with a plain message and result 0.
  if (number == 0) {
    zorim::set_result_copy(interp, "0");
    return w.fail("%s: %s handle\r\n", w.name(), "Invalid");
  }
  bool closed_ok = false;
  // An unknown nonzero number goes through the exception report instead.
  if (!zorim::stream_release(number, &closed_ok)) return zorim::invalid_handle(w.name(), "Invalid handle");
  // A close that failed still returns OK, with result 0; the number is released either way.
  zorim::set_result_copy(interp, closed_ok ? "1" : "0");
  return ZORIM_OK;
}

// eof handle
int32_t zorimCommandEof(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  const zorim::StreamWord s = zorim::read_stream_word(w[1], true);
  // at_end starts true, so a word that reads as 0 answers 1 without an error.
  bool at_end = true;
  // Standard input asks the key-input layer whether its end was met, not the C stream.
  if (s.standard_input) at_end = zplat::key_end_met();
  else if (s.standard) at_end = std::feof(s.standard) != 0;
  else if (s.open) at_end = std::feof(s.open->file) != 0;
  else if (s.number != 0) return zorim::invalid_handle(w.name(), "Invalid handle");
  zorim::set_result_copy(interp, at_end ? "1" : "0");
  return ZORIM_OK;
}

// gets ?handle? ?varName|-? ?-length n?
int32_t zorimCommandGets(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // At most four words after the command.
  if (w.count() > 5) return w.wrong_count();
  FILE* file = nullptr;
  const char* var = nullptr;
  // A numeric-looking first word is a handle; any other first word is the variable name, and input
  // then comes from standard input.
  if (w.has(1) && zorim::looks_like_number(w[1])) {
    zorimStreamHandle* stream = zorim::stream_find(zorim::read_handle_word(w[1]));
    if (!stream) return zorim::invalid_handle(w.name(), nullptr);
    file = stream->file;
  } else if (w.has(1)) {
    var = w[1];
  }
  // A "-" second word leaves `var` as the first word set it: none after a handle.
  if (w.has(2) && std::strcmp(w[2], "-") != 0) var = w[2];
  int64_t limit = zorim::kDefaultLineLength;
  // -length is searched from word 3 on; an unreadable or smaller count becomes 1.
  const int32_t at = w.find("-length", Case::Exact, 3);
  if (at && w.has(at + 1)) limit = std::max(w.int32_or(at + 1, 1), 1);
  std::string line;
  bool got = false;
  // The read runs under a guard that turns a caught failure into the "Exception. Check file
  // handle" report and returns its code.
  const zorim::Guard guard{zorim::GuardStyle::kFail, "%s: Exception. Check file handle\r\n", nullptr, nullptr,
                           zorim::GuardCatch::kMemory};
  const int32_t code = zorim::guarded(w, guard, [&] {
    got = file ? zorim::read_stream_line(file, line, limit, false, false) : zorim::read_input_line(line, limit);
    return ZORIM_OK;
  });
  if (code != ZORIM_OK) return code;
  // The variable is set even at end of input, to the empty string, before the result is chosen.
  if (var && zorimSetVarRef(interp, var, line.c_str(), 1) != 0) return ZORIM_ERROR;
  // At end the result is empty; with a variable it is the line's length, otherwise the line
  // itself. Example: reading "abc" into v sets v to abc and gives 3.
  if (!got) zorim::set_result_copy(interp, "");
  else if (var) zorim::set_result_int(interp, static_cast<int64_t>(line.size()));
  else zorim::set_result_copy(interp, line);
  return ZORIM_OK;
}

// read handle ?-line? ?-tab? ?-bytes n?
static int32_t zorimCommandRead(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorim::set_result_copy(interp, "");
  zorimStreamHandle* stream = zorim::stream_find(zorim::read_handle_word(w[1]));
  // An unknown handle fails with no message and leaves the result empty.
  if (!stream) return ZORIM_ERROR;
  const bool by_line = w.find("-line", Case::Any, 2) != 0;
  const bool tabs = w.find("-tab", Case::Any, 2) != 0;
  const int32_t bytes_at = w.find("-bytes", Case::Any, 2);
  // Without -bytes, a block read asks for the stream's full length, not what is left from the
  // current position; read_block cuts that to the remainder.
  int64_t size = by_line ? zorim::kDefaultReadLine : zplat::fs_stream_length(stream->file);
  if (bytes_at && w.has(bytes_at + 1)) size = w.int64_or(bytes_at + 1, 0);
  // A length of 0 or below fails here, as does any count above kMaxReadSize.
  if (size < 1 || size > zorim::kMaxReadSize) {
    if (by_line) return w.fail("%s -line: Error reading file\r\n", w.name());
    return w.fail("%s: Error reading file\r\n", w.name());
  }
  std::string text;
  // At end of stream the line read simply gives an empty result. The rest of an overlong line is
  // discarded, and -tab turns tabs into spaces.
  if (by_line) zorim::read_stream_line(stream->file, text, size, true, tabs);
  else text = zorim::read_block(stream->file, size);
  zorim::set_result_copy(interp, text.c_str());
  return ZORIM_OK;
}

// rewind handle
int32_t zorimCommandRewind(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  // stdout and stderr are not accepted here; they read as 0 and return ZORIM_ERROR with no
  // message.
  const zorim::StreamWord s = zorim::read_stream_word(w[1], false);
  bool at_start = false;
  if (s.standard_input) {
    // Standard input rewinds through the key-input source and is confirmed by its position
    // afterwards.
    at_start = zplat::key_source_seek(0, 0) && zplat::key_source_tell() == 0;
  } else if (s.open) {
    // The seek's own answer is not used; success is judged by the position afterwards.
    zplat::fs_stream_seek(s.open->file, 0, 0);
    // Clears the end-of-file and error flags, so `eof` answers 0 after a rewind.
    std::clearerr(s.open->file);
    at_start = zplat::fs_stream_tell(s.open->file) == 0;
  } else {
    return s.number == 0 ? ZORIM_ERROR : zorim::invalid_handle(w.name(), nullptr);
  }
  zorim::set_result_copy(interp, at_start ? "1" : "0");
  return ZORIM_OK;
}

// tell handle
int32_t zorimCommandTell(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  const zorim::StreamWord s = zorim::read_stream_word(w[1], false);
  int64_t at = -1;
  // Standard input's position comes from the key-input source rather than a C stream.
  if (s.standard_input) at = zplat::key_source_tell();
  else if (s.open) at = zplat::fs_stream_tell(s.open->file);
  else return s.number == 0 ? ZORIM_ERROR : zorim::invalid_handle(w.name(), nullptr);
  zorim::set_result_int(interp, at);
  return ZORIM_OK;
}

// file seek handle offset ?origin?
int32_t zorimCommandFileSeek(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Fewer than three words is reported as an invalid handle.
  if (!w.at_least(3)) return zorim::invalid_handle(w.name(), nullptr);
  const zorim::StreamWord s = zorim::read_stream_word(w[1], false);
  // An unreadable offset counts as 0.
  const int64_t offset = w.int64_or(2, 0);
  // The origin is clamped to 0..2, so 5 acts as 2 and -1 as 0.
  const int32_t origin = std::clamp(w.int32_or(3, 0), 0, 2);
  bool moved = false;
  if (s.standard_input) moved = zplat::key_source_seek(offset, origin);
  else if (s.open) moved = zplat::fs_stream_seek(s.open->file, offset, origin);
  else return s.number == 0 ? ZORIM_ERROR : zorim::invalid_handle(w.name(), nullptr);
  zorim::set_result_copy(interp, moved ? "1" : "0");
  return ZORIM_OK;
}

namespace zorim {

namespace {

// puts carries both set flags and read only kCurrentSet; the other entries use the entry's default
// flags.
const CommandEntry kStreamCommands[] = {
    {"puts", zorimCommandPuts, kCurrentSet | kOlderSet},
    {"echo", zorimCommandEcho},
    {"flush", zorimCommandFlush},
    {"open", zorimCommandOpen},
    {"close", zorimCommandClose},
    {"eof", zorimCommandEof},
    {"gets", zorimCommandGets},
    {"read", zorimCommandRead, kCurrentSet},
    {"rewind", zorimCommandRewind},
    {"tell", zorimCommandTell},
};

}  // namespace

void register_stream_commands(CommandBatch& batch) { batch.add(kStreamCommands); }

}  // namespace zorim
