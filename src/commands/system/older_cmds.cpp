// The older command set's own commands: `leakmem`, `tokenise`, the older `read`, `calc` and
// `checkheap`, and demohost's `puts` and `newline`, which write through its console writer.
#include "commands/system/older_cmds.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "commands/system/streams.h"
#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/expressions.h"
#include "interp/list_text.h"
#include "interp/commands/listings.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "platform/fs.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/console_writer.h"
#include "support/heapstr.h"
#include "support/numtext.h"

namespace {

using zorim::Words;

// `leakmem`'s blocks stay reachable for the life of the process, so memory reports count them as
// in use rather than as leaks.
struct LeakedBlocks {
  std::mutex lock;
  std::vector<std::unique_ptr<char[]>> blocks;
};
LeakedBlocks& leaked_blocks() {
  static LeakedBlocks* blocks = new LeakedBlocks;  // never destroyed: the blocks outlive every user
  return *blocks;
}

int64_t physical_memory() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? static_cast<int64_t>(pages) * page : INT64_MAX;
}

// leakmem ?size?
int32_t zorimCommandLeakmem(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int64_t n = w.has(1) ? dec_to_int64(w[1], nullptr) : 8192;
  if (n <= 0) n = 1;
  // A size beyond the machine's memory could never be served: nothing changes.
  if (n > physical_memory()) return ZORIM_OK;
  std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(n)]);
  if (!block) return ZORIM_OK;
  LeakedBlocks& leaked = leaked_blocks();
  std::lock_guard<std::mutex> guard(leaked.lock);
  leaked.blocks.push_back(std::move(block));
  return ZORIM_OK;
}

// tokenise text
int32_t zorimCommandTokenise(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return ZORIM_ERROR;
  char** words = nullptr;
  int n = zorimSplitArgs(w[1], &words, 0, 0);
  std::string out = std::to_string(n) + " token(s)\n" + std::string(75, '-') + "\n";
  for (int i = 0; i < n; ++i) {
    out += std::to_string(i) + ": '";
    out += words && words[i] ? words[i] : "";
    out += "'\n";
  }
  if (words) string_vector_free(&words, n);
  zplat::term_open();
  std::fwrite(out.data(), 1, out.size(), zplat::term_out());
  return ZORIM_OK;
}

// read handle ?-line? ?-tab? ?-bytes n?
// Reads up to `count` bytes; the count is cut to the bytes left when the stream knows its length.
int32_t zorimCommandReadOlder(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.between(2, 3)) return w.wrong_count();
  zorimStreamHandle* stream = zorim::stream_find(zorim::read_handle_word(w[1]));
  if (!stream || !stream->file) return ZORIM_ERROR;
  const int64_t length = zplat::fs_stream_length(stream->file);
  const int64_t at = zplat::fs_stream_tell(stream->file);
  const int64_t left = length >= 0 && at >= 0 ? (length > at ? length - at : 0) : -1;
  int64_t count = w.has(2) ? dec_to_int64(w[2], nullptr) : left;
  if (count <= 0) return ZORIM_ERROR;
  if (left >= 0 && count > left) count = left;
  std::string bytes;
  const int32_t code = zorim::guarded(w, {zorim::GuardStyle::kQuiet}, [&] {
    if (left >= 0) {
      bytes.resize(static_cast<size_t>(count));
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream->file));
    } else {
      // A pipe does not say how much is left: read in pieces up to the count.
      char piece[65536];
      while (static_cast<int64_t>(bytes.size()) < count) {
        size_t want = static_cast<size_t>(std::min<int64_t>(count - static_cast<int64_t>(bytes.size()), sizeof piece));
        size_t got = std::fread(piece, 1, want, stream->file);
        bytes.append(piece, got);
        if (got < want) break;
      }
    }
    return ZORIM_OK;
  });
  if (code != ZORIM_OK) return code;
  if (bytes.empty()) return ZORIM_ERROR;
  zorim::set_result_copy(interp, std::string_view(bytes.data(), std::strlen(bytes.c_str())));
  return ZORIM_OK;
}

// calc word ?word ...?
// Joins the words, makes commas blanks, normalises the operators and runs the prefix form.
int32_t zorimCommandCalcOlder(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return ZORIM_OK;
  std::string joined;
  for (int32_t i = 1; i < argc; ++i) joined += w[i];
  for (char& c : joined)
    if (c == ',') c = ' ';
  char* text = zorim::heap_copy(joined);
  if (!text) return ZORIM_ERROR;
  const int16_t normalised = aop(&text);
  std::string prefix;
  bool ok = normalised == 0 && zorim::decompose_expression(text, prefix, nullptr, interp, interp) &&
            zorim::prefix_runs_no_value(prefix);
  std::free(text);
  if (!ok) {
    if (normalised != 2) zorimReportError(interp, "%s: Bad expression\r\n", w.name());
    return normalised ? static_cast<int32_t>(normalised) : static_cast<int32_t>(ZORIM_ERROR);
  }
  if (!prefix.empty()) zorimEval(interp, prefix.c_str(), 0, 0);
  return ZORIM_OK;
}

// puts ?-nonewline? ?stream? text
// Standard output goes through the console writer; every other stream as the current `puts` has it.
int32_t zorimCommandPutsDemohost(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  zorim::PutsWords p;
  int32_t code = ZORIM_OK;
  if (!zorim::parse_puts_words(interp, argc, argv, p, code)) return code;
  if (!p.to_standard_output()) return zorimCommandPuts(interp, argc, argv, privdata);
  zorim::set_result_copy(interp, "");
  if (p.nothing) return ZORIM_OK;
  Writes(p.output_text());
  if (p.newline) Writes("\r\n");
  return ZORIM_OK;
}

// checkheap ?line? ?-v?
// As the current `checkheap`, then the heap check with the command's line number.
int32_t zorimCommandCheckheapOlder(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  const int32_t code = zorim::zorimCommandCheckheap(interp, argc, argv, privdata);
  Words w(interp, argc, argv);
  checkheap(static_cast<int>(std::clamp<int64_t>(w.int64_or(1, 0), 0, INT32_MAX)));
  return code;
}

// newline ?n?
int32_t zorimCommandNewlineDemohost(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int64_t n = w.has(1) ? dec_to_int64(w[1], nullptr) : 1;
  n = n == INT64_MIN ? INT64_MAX : n < 0 ? -n : n;
  for (int64_t i = 0; i < n; ++i)
    if (!console_printf("\r\n")) break;
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kOlderCommands[] = {
    {"leakmem", zorimCommandLeakmem, zorim::kOlderSets},
    {"tokenise", zorimCommandTokenise, zorim::kOlderSets},
    {"read", zorimCommandReadOlder, zorim::kOlderSets},
    {"calc", zorimCommandCalcOlder, zorim::kOlderSets},
    {"checkheap", zorimCommandCheckheapOlder, zorim::kOlderSets},
    {"puts", zorimCommandPutsDemohost, zorim::kDemohostSet},
    {"newline", zorimCommandNewlineDemohost, zorim::kDemohostSet},
};

}  // namespace

namespace zorim {

void register_older_commands(CommandBatch& batch) { batch.add(kOlderCommands); }

}  // namespace zorim
