// Files and folders commands: copy, move, rename and delete files, make, remove and change
// folders, test and shape paths, ask about file systems.
#pragma once

#include "interp/zorim.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zplat {
struct FsEntry;
}

// Handlers that `file` hands its subcommands to (the subcommand word in place of the name).
int32_t zorimCommandUnlink(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandRen(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandFileSize(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandMkdir(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandIsFile(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandIsDir(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandNormalPath(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

// Undoes a path word's backslash escapes in place while the `escape` switch is on.
void unescape_path(char* word);
// The text without trailing '/' and '\'; a text made only of separators keeps its first.
std::string cut_trailing_separators(std::string_view text);
// Writes a message straight to standard output with the command set's line end (the format
// holds no line end of its own); it does not pass the error reporter.
void print_direct(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Calls visit for each entry a pattern finds (wildcards in its last component, names matched with
// their case), in the layer's order, until visit answers false.
void for_each_match(const std::string& pattern, const std::function<bool(const zplat::FsEntry&)>& visit);

void register_files_folders_commands(CommandBatch& batch);

}  // namespace zorim
