// Files and folders commands: ren, movefile, copyfile, unlink, filesize, mktemp, link_to_path;
// mkdir, md, mkdirs, rmdir, cd, chdir (cd.. in the older sets), getcwd, pwd; is_file, is_dir,
// normal_path, addslash; diskfree, disktype, diskstat. Paths reach the system only through the
// support library and the platform's file-system layer.
#include "commands/system/files_folders.h"

#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "platform/fs.h"
#include "platform/terminal_tty.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/strsearch.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace zorim {

void unescape_path(char* word) {
  if (word && switches().escape) zorimUnescape(word);
}

std::string cut_trailing_separators(std::string_view text) {
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.remove_suffix(1);
  return std::string(text);
}

void print_direct(const char* format, ...) {
  zplat::term_open();
  FILE* out = zplat::term_out();
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);
  va_end(args);
  std::fputs(line_end(), out);
  std::fflush(out);
}

bool matches_with_case(const char* name, const char* pattern) { return wildcard_match(name, pattern, 0) != 0; }

void for_each_match(const std::string& pattern, const std::function<bool(const zplat::FsEntry&)>& visit) {
  zplat::FsEntry entry;
  zplat::FsFind* find = zplat::fs_find_first(pattern, entry, matches_with_case);
  if (!find) return;
  std::unique_ptr<zplat::FsFind, void (*)(zplat::FsFind*)> owned(find, zplat::fs_find_close);
  do {
    if (!visit(entry)) break;
  } while (zplat::fs_find_next(find, entry));
}

}  // namespace zorim

namespace {

using zorim::for_each_match;

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

bool is_sep(char c) { return c == '/' || c == '\\'; }

// The empty path and a root (separators only) are never changed by a destructive command.
bool protected_path(std::string_view path) {
  for (char c : path)
    if (!is_sep(c)) return false;
  return true;
}

void set_truth(zorimInterpreter* interp, bool yes) { set_result_copy(interp, yes ? "1" : "0"); }

// A folder part with a trailing '/': the path up to its last separator, or "" when it has none.
std::string folder_of(const std::string& full) {
  size_t sep = full.find_last_of('/');
  return sep == std::string::npos ? std::string() : full.substr(0, sep + 1);
}

// ---- Files ----

// movefile source target ?-overwrite?
int32_t zorimCommandMovefile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.between(3, 4)) return w.wrong_count();
  zorim::unescape_path(argv[1]);
  zorim::unescape_path(argv[2]);
  const bool overwrite = w.is(3, "-overwrite");
  if (protected_path(argv[1])) {
    set_truth(interp, false);
    return ZORIM_OK;
  }
  switch (relocate_file(argv[1], argv[2], overwrite)) {
    case -1: return w.fail("%s: Source file %s not found\r\n", w.name(), argv[1]);
    case -2: return w.fail("%s: %s already exists. User -overwrite\r\n", w.name(), argv[2]);
    case 1: set_truth(interp, true); return ZORIM_OK;
    default: set_truth(interp, false); return ZORIM_OK;
  }
}

// copyfile source target ?-y?
// `copyfile source target ?-y?`: every file the source finds, into a folder target or onto a
// file target. A failed copy is reported and the rest still copied; the count is the result.
int32_t zorimCommandCopyfile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.between(3, 4)) return w.wrong_count();
  const bool replace = w.is(3, "-y", Case::Any);
  zorim::unescape_path(argv[1]);
  zorim::unescape_path(argv[2]);
  set_result_copy(interp, "");
  if (has_wildcard(argv[2])) {
    zorim::print_direct("%s: %s target filespec '%s'", w.name(), "Invalid", argv[2]);
    return ZORIM_ERROR;
  }
  std::string source_word(argv[1]);
  while (!source_word.empty() && std::strchr("\r\n\t ", source_word.back())) source_word.pop_back();
  std::string pattern = zplat::fs_full_path(source_word);
  if (pattern.empty()) {
    set_result_int(interp, 0);
    return ZORIM_OK;
  }
  if (is_sep(source_word.back())) pattern += "*.*";
  const std::string source_folder = folder_of(pattern);

  std::string target_word(argv[2]);
  while (!target_word.empty() && std::strchr("\r\n\t ", target_word.back())) target_word.pop_back();
  std::string target = zplat::fs_full_path(target_word);
  if (target.empty()) {
    set_result_int(interp, 0);
    return ZORIM_OK;
  }
  const bool target_folder = is_directory(target.c_str()) != 0;
  if ((target_folder || is_sep(target_word.back())) && target.back() != '/') target += '/';
  if (target.back() == '/' && !target_folder) make_dirs(target.c_str());

  int64_t copied = 0;
  bool failed = false;
  for_each_match(pattern, [&](const zplat::FsEntry& entry) {
    if (entry.is_folder()) return true;
    const std::string from = source_folder + entry.name;
    const std::string to = target.back() == '/' ? target + entry.name : target;
    switch (zplat::fs_copy_file(from, to, replace)) {
      case zplat::FsCopy::copied: ++copied; break;
      case zplat::FsCopy::exists: break;
      case zplat::FsCopy::failed:
        failed = true;
        zorimReportError(interp, "%s: Failed to copy '%s' to '%s'\r\n", w.name(), from.c_str(), to.c_str());
        break;
    }
    return true;
  });
  set_result_int(interp, copied);
  return failed ? ZORIM_ERROR : ZORIM_OK;
}

}  // namespace

// unlink pattern ?-verbose? ?-nocomplain?
// `unlink pattern ?-verbose? ?-nocomplain?` (also `file delete`, `file unlink`): every file the
// pattern finds; folders (and links to them) are never deleted, a link is removed, not its target.
int32_t zorimCommandUnlink(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const bool verbose = w.find("-verbose", Case::Any, 2) != 0;
  const bool nocomplain = w.find("-nocomplain", Case::Any, 2) != 0;
  zorim::unescape_path(argv[1]);
  const char* word = argv[1];
  if (std::strstr(word, "*.*") || std::strcmp(word, "*") == 0) {
    w.fail("%s: Wildcard *.* or * is not allowed\r\n", w.name());
    set_result_copy(interp, "");
    return ZORIM_ERROR;
  }
  const std::string pattern = zplat::fs_full_path(word);
  const std::string folder = folder_of(pattern);
  int64_t deleted = 0;
  int32_t code = ZORIM_OK;
  if (!pattern.empty()) {
    for_each_match(pattern, [&](const zplat::FsEntry& entry) {
      const std::string path = folder + entry.name;
      if (entry.is_folder()) {
        if (!nocomplain)
          zorim::print_direct("%s: %s is a directory (0x%x)", w.name(), entry.name.c_str(), entry.attributes);
        return true;
      }
      if (!protected_path(path) && zplat::fs_remove(path)) {
        if (verbose) {
          zplat::term_open();
          std::fprintf(zplat::term_out(), "%s\r\n", path.c_str());
        }
        ++deleted;
        return true;
      }
      if (nocomplain) return true;
      if (verbose) {
        const std::string why = zplat::fs_error_text();
        zorimReportError(interp, "%s: Unlink '%s' failed (%s)\r\n", w.name(), word, why.c_str());
      }
      code = w.fail("%s: %s not found\r\n", w.name(), path.c_str());
      return false;
    });
  }
  set_result_int(interp, deleted);
  return code;
}

// ren old new
// `ren old new`: never replaces; an existing target gives "0" and both stay.
int32_t zorimCommandRen(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  const bool moved = !protected_path(argv[1]) && zplat::fs_move(argv[1], argv[2], false) == zplat::FsMove::moved;
  set_truth(interp, moved);
  return ZORIM_OK;
}

// filesize path
int32_t zorimCommandFileSize(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  if (file_exists(argv[1])) {
    set_result_int(interp, file_size64(argv[1]));
    return ZORIM_OK;
  }
  w.fail("%s: %s accessing file '%s'\r\n", w.name(), "Error", argv[1]);
  set_result_copy(interp, "0");
  return ZORIM_ERROR;
}

// mkdir md path
int32_t zorimCommandMkdir(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_truth(interp, zplat::fs_mkdir(argv[1]));
  return ZORIM_OK;
}

// is_file path
int32_t zorimCommandIsFile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  zorim::unescape_path(argv[1]);
  set_truth(interp, !is_directory(argv[1]) && file_exists(argv[1]));
  return ZORIM_OK;
}

// is_dir path
int32_t zorimCommandIsDir(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  zorim::unescape_path(argv[1]);
  std::string_view path(argv[1]);
  if (path.size() >= 2 && path.front() == '{' && path.back() == '}') path = path.substr(1, path.size() - 2);
  const std::string probe(path);
  set_truth(interp, stricmp_ascii(probe.c_str(), "nul") != 0 && is_directory(probe.c_str()));
  return ZORIM_OK;
}

// normal_path path
int32_t zorimCommandNormalPath(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_result_copy(interp, zplat::fs_full_path(argv[1]));
  return ZORIM_OK;
}

namespace {

// mkdirs path
// `mkdirs path`: "1" only when a level was made and the whole path is then a folder.
int32_t zorimCommandMkdirs(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  const bool made = make_dirs(argv[1]) > 0;
  set_truth(interp, made && is_directory(argv[1]));
  return ZORIM_OK;
}

// rmdir path
int32_t zorimCommandRmdir(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_truth(interp, !protected_path(argv[1]) && zplat::fs_rmdir(argv[1]));
  return ZORIM_OK;
}

// mktemp ?extension? ?folder?
// `mktemp ?extension? ?folder?`: a new empty file of 8 random lower-case letters and the
// extension, made exclusively (0600) in the folder or the temporary folder.
int32_t zorimCommandMktemp(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.between(1, 3)) return w.wrong_count();
  const char* extension = w.has(1) ? argv[1] : "tmp";
  const char* folder = w.has(2) && *argv[2] ? argv[2] : nullptr;
  // An extension with a separator would put the file somewhere else.
  const char* name = std::strpbrk(extension, "/\\") ? nullptr : make_temp_filename(folder, extension, 8, 1, 1);
  if (!name) return w.fail("%s: Failed to create temp file or folder\r\n", w.name());
  set_result_copy(interp, name);
  return ZORIM_OK;
}

// cd chdir ?path?
int32_t zorimCommandCd(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.between(1, 2)) return w.wrong_count();
  set_result_copy(interp, "");
  if (!w.has(1)) return ZORIM_OK;
  zorim::unescape_path(argv[1]);
  std::string path = zorim::cut_trailing_separators(argv[1]);
  for (char& c : path)
    if (c == '/') c = '\\';
  set_truth(interp, path.size() <= ZORIM_MAX_PATH && zplat::fs_chdir(path));
  return ZORIM_OK;
}

// cd..
// `cd..` of the older sets: up one folder, whatever the words.
int32_t zorimCommandCdUp(zorimInterpreter* interp, int32_t, char**, void*) {
  set_truth(interp, zplat::fs_chdir(".."));
  return ZORIM_OK;
}

// `getcwd ?-unix?` escapes the folder for list use; `pwd ?-unix?` gives it as it is.
int32_t current_folder(zorimInterpreter* interp, int32_t argc, char** argv, bool escaped) {
  Words w(interp, argc, argv);
  if (!w.between(1, 2)) return w.wrong_count();
  std::string cwd = zplat::fs_getcwd();
  if (cwd.empty()) {
    set_result_copy(interp, "");
    return ZORIM_ERROR;
  }
  if (w.is(1, "-unix")) {
    for (char& c : cwd)
      if (c == '\\') c = '/';
    escaped = false;
  }
  if (!escaped) {
    set_result_copy(interp, cwd);
    return ZORIM_OK;
  }
  std::unique_ptr<char, decltype(&std::free)> text(zorimEscapeText(cwd.c_str()), std::free);
  set_result_copy(interp, text ? text.get() : "");
  return ZORIM_OK;
}

// getcwd ?-unix?
int32_t zorimCommandGetcwd(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return current_folder(interp, argc, argv, true);
}

// pwd ?-unix?
int32_t zorimCommandPwd(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return current_folder(interp, argc, argv, false);
}

// addslash path ?-var?
// `addslash path ?-var?`: a text that ends without a separator gets an escaped backslash (two
// characters), its slashes turned to backslashes unless it ends with ':'.
int32_t zorimCommandAddslash(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.between(2, 3)) return w.wrong_count();
  const bool var = w.find("-var", Case::Exact, 2) != 0;
  std::string text;
  if (var) {
    zorimVar* v = zorimGetVar(interp, argv[1], -1);
    if (v && v->val) text = v->val;
  } else {
    text = argv[1];
  }
  if (!text.empty() && !is_sep(text.back())) {
    if (text.back() != ':') {
      for (char& c : text)
        if (c == '/') c = '\\';
    }
    text += "\\\\";
  }
  set_result_copy(interp, text);
  return var ? set_var(interp, argv[1], text.c_str(), -1) : ZORIM_OK;
}

// link_to_path link
// `link_to_path link`: the link's absolute target; "" and code 1 for anything else.
int32_t zorimCommandLinkToPath(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  char target[ZORIM_MAX_PATH + 1];
  const bool found = get_shortcut_target(argv[1], target, sizeof target) != 0;
  set_result_copy(interp, found ? target : "");
  return found ? ZORIM_OK : ZORIM_ERROR;
}

// ---- File systems: the whole word is a path here (there are no drive letters) ----

// diskfree path
int32_t zorimCommandDiskfree(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_result_int(interp, disk_free_bytes(argv[1]));
  return ZORIM_OK;
}

// disktype path
int32_t zorimCommandDisktype(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_result_int(interp, *argv[1] ? zplat::fs_drive_type(argv[1]) : 0);
  return ZORIM_OK;
}

// diskstat drive ?-name?
// `diskstat drive ?-name?`: a letter names no drive here, so its status is "0".
int32_t zorimCommandDiskstat(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.between(2, 3)) return w.wrong_count();
  char letter = argv[1][0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const char drive[3] = {letter, ':', 0};
  if (letter < 'A' || letter > 'Z') return w.fail("%s: Invalid drive %s\r\n", w.name(), drive);
  set_result_copy(interp, w.is(2, "-name", Case::Any) ? drive : "0");
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kFilesFoldersCommands[] = {
    {"ren", zorimCommandRen},
    {"movefile", zorimCommandMovefile},
    {"copyfile", zorimCommandCopyfile},
    {"unlink", zorimCommandUnlink},
    {"filesize", zorimCommandFileSize},
    {"mkdir", zorimCommandMkdir},
    {"md", zorimCommandMkdir},
    {"mkdirs", zorimCommandMkdirs},
    {"rmdir", zorimCommandRmdir},
    {"mktemp", zorimCommandMktemp},
    {"cd", zorimCommandCd},
    {"chdir", zorimCommandCd},
    {"cd..", zorimCommandCdUp, zorim::kOlderSets},
    {"getcwd", zorimCommandGetcwd},
    {"pwd", zorimCommandPwd},
    {"is_file", zorimCommandIsFile},
    {"is_dir", zorimCommandIsDir},
    {"normal_path", zorimCommandNormalPath},
    {"addslash", zorimCommandAddslash},
    {"link_to_path", zorimCommandLinkToPath},
    {"diskfree", zorimCommandDiskfree},
    {"disktype", zorimCommandDisktype},
    {"diskstat", zorimCommandDiskstat},
};

}  // namespace

namespace zorim {

void register_files_folders_commands(CommandBatch& batch) { batch.add(kFilesFoldersCommands); }

}  // namespace zorim
