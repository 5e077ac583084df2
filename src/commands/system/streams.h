// Output and streams: the registry of open streams that scripts name by handle number, the
// stream commands (puts, echo, flush, open, close, eof, gets, read, rewind, tell, file seek) and
// the whole-file commands (readfile, writefile, input_csv).
#pragma once

#include "interp/zorim.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Handlers that `file` and the older command set reach directly.
int32_t zorimCommandPuts(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandFlush(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandOpen(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandClose(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandEof(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandGets(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandRewind(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandTell(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
// `seek stream offset ?origin?`: `file seek` hands its words from "seek" on.
int32_t zorimCommandFileSeek(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// An open file stream as scripts see it: a number from `open` until `close`.
struct zorimStreamHandle {
  FILE* file = nullptr;
  std::string path;
  std::string mode;
};

namespace zorim {

class CommandBatch;

// ---- The registry of open streams (process-wide) ----

// Registers an open stream and hands out its number: counting up from 1, never 0, skipping
// numbers still open, wrapping to 1 past INT32_MAX. 0 when no number is free.
int32_t stream_add(FILE* file, std::string path, std::string mode);
// The open stream of a number, or null (0, negative and released numbers included).
zorimStreamHandle* stream_find(int32_t handle);
// Closes the stream and forgets the number; false when the number names no open stream or the
// close failed (the number is released either way; `closed_ok` tells which).
bool stream_release(int32_t handle, bool* closed_ok = nullptr);
// Flushes every open stream; false when one failed.
bool stream_flush_all();
// Test hooks: close everything and count from 1 again; set the next number handed out.
void stream_registry_reset();
void stream_set_next_handle(int32_t next);

// A handle word read whole as a 32-bit decimal with an optional sign; anything else reads 0.
int32_t read_handle_word(const char* word);

// `puts`'s word parsing, which the older `puts` reuses: the stream word (null for standard
// output), the text and the line end, or a failure already reported (code in `code`).
struct PutsWords {
  const char* stream = nullptr;
  char* text = nullptr;
  bool newline = true;
  bool nothing = false;  // no words: nothing is written

  // The stream word names standard output: none, "stdout", or any other word starting with 's'
  // but "stdin" and "stderr".
  bool to_standard_output() const;
  // The text as written: one enclosing pair of braces dropped, escapes undone when the escape
  // switch is on (in place, in the word).
  char* output_text();
};
bool parse_puts_words(zorimInterpreter* interp, int32_t argc, char** argv, PutsWords& out, int32_t& code);

// Turns one CSV line into list text, appended to `out` when it is empty: the number of fields.
int csv_line_to_list(const char* line, std::string& out, int limit, bool crlf);

void register_stream_commands(CommandBatch& batch);
void register_whole_file_commands(CommandBatch& batch);

}  // namespace zorim
