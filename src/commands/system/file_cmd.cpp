// The file command: one ensemble of 37 subcommands about paths, file properties and streams.
// About a third hand their words to a stand-alone command's handler (the subcommand word in
// place of the name); the rest are computed here from the path routines.
#include "commands/system/file_cmd.h"

#include "commands/data/encoding.h"
#include "commands/system/files_folders.h"
#include "commands/system/streams.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/report.h"
#include "platform/fs.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/strsearch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

bool is_sep(char c) { return c == '/' || c == '\\'; }

void set_truth(zorimInterpreter* interp, bool yes) { set_result_copy(interp, yes ? "1" : "0"); }

// The first entry a path (wildcards allowed in its last component) finds.
bool find_entry(const char* path, zplat::FsEntry& entry) {
  bool found = false;
  zorim::for_each_match(path, [&](const zplat::FsEntry& e) {
    entry = e;
    found = true;
    return false;
  });
  return found;
}

void set_result_escaped(zorimInterpreter* interp, const std::string& text) {
  std::unique_ptr<char, decltype(&std::free)> escaped(zorimEscapeText(text.c_str()), std::free);
  set_result_copy(interp, escaped ? escaped.get() : "");
}

// ---- Path texts ----

int32_t file_dirname(zorimInterpreter* interp, int32_t, char** argv, void*) {
  char out[ZORIM_MAX_PATH + 1];
  set_result_copy(interp, path_directory(argv[2], out, ZORIM_MAX_PATH));
  return ZORIM_OK;
}

int32_t file_name(zorimInterpreter* interp, int32_t, char** argv, void*) {
  char out[ZORIM_MAX_PATH + 1];
  set_result_copy(interp, path_file_name(argv[2], out));
  return ZORIM_OK;
}

int32_t file_extension(zorimInterpreter* interp, int32_t, char** argv, void*) {
  char out[ZORIM_MAX_PATH + 1];
  set_result_copy(interp, std::strcmp(argv[2], ".") == 0 ? "" : path_extension(argv[2], out));
  return ZORIM_OK;
}

// `file isroot path`: a text of separators only, or a name letter and a backslash ("c\").
int32_t file_isroot(zorimInterpreter* interp, int32_t, char** argv, void*) {
  std::string_view path(argv[2]);
  bool root = !path.empty() && path.find_first_not_of("/\\") == std::string_view::npos;
  if (path.size() == 2 && path[1] == '\\') root = true;
  set_truth(interp, root);
  return ZORIM_OK;
}

// A piece of `file split`: "{}" when empty, braced when it holds a space or a tab.
void append_piece(std::string& out, std::string_view piece) {
  if (!out.empty()) out += ' ';
  const bool brace = piece.empty() || piece.find_first_of(" \t") != std::string_view::npos;
  if (brace) out += '{';
  out += piece;
  if (brace) out += '}';
}

// `file split path`: drive, folder, file name and extension, always four elements.
int32_t file_split(zorimInterpreter* interp, int32_t, char** argv, void*) {
  std::string_view rest(argv[2]);
  std::string_view drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  size_t sep = rest.find_last_of("/\\");
  std::string_view folder = sep == std::string_view::npos ? std::string_view() : rest.substr(0, sep + 1);
  std::string_view file = sep == std::string_view::npos ? rest : rest.substr(sep + 1);
  size_t dot = file.rfind('.');
  std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  std::string out;
  for (std::string_view piece : {drive, folder, name, extension}) append_piece(out, piece);
  set_result_copy(interp, out);
  return ZORIM_OK;
}

int32_t file_pathcount(zorimInterpreter* interp, int32_t, char** argv, void*) {
  std::string path(argv[2]);
  zorimUnescape(path.data());
  path.resize(std::strlen(path.c_str()));
  int64_t pieces = 0;
  bool inside = false;
  for (char c : path) {
    const bool sep = is_sep(c);
    if (!sep && !inside) ++pieces;
    inside = !sep;
  }
  set_result_int(interp, pieces);
  return ZORIM_OK;
}

// `file pathstrip path ?count? ?-unix?`: the path without its last count components, with
// backslashes (escaped for list use) unless -unix.
int32_t file_pathstrip(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const int32_t count = std::max(w.int32_or(3, 0), 0);
  const bool unix_form = w.find("-unix", Case::Exact, 4) != 0;
  std::string path(argv[2]);
  std::string folded;
  folded.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
    folded += path[i] == '\\' ? '/' : path[i];
  }
  path_drop_components(folded.data(), count);
  folded.resize(std::strlen(folded.c_str()));
  if (folded.empty()) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  if (!unix_form)
    for (char& c : folded)
      if (c == '/') c = '\\';
  set_result_escaped(interp, folded);
  return ZORIM_OK;
}

// `file resolve ?path? ?name|-? ?-addslash? ?-unix?`: the native full path, a name appended
// after a '/', trailing separators cut (the root's kept) unless -addslash asks for one.
int32_t file_resolve(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const bool addslash = w.find("-addslash", Case::Exact, 3) != 0;
  const bool unix_form = w.find("-unix", Case::Exact, 3) != 0;
  const std::string name = w.has(3) && *argv[3] && std::strcmp(argv[3], "-") != 0 ? argv[3] : "";
  std::string full = zplat::fs_full_path(*argv[2] ? argv[2] : ".");
  if (full.empty()) {
    set_result_copy(interp, name);
    return ZORIM_OK;
  }
  if (!name.empty()) {
    if (!is_sep(full.back())) full += '/';
    full += name;
    if (full.size() > ZORIM_MAX_PATH) full.clear();
  } else if (addslash) {
    if (!is_sep(full.back())) full += '/';
  } else {
    full = zorim::cut_trailing_separators(full);
  }
  if (unix_form)
    for (char& c : full)
      if (c == '\\') c = '/';
  set_result_copy(interp, full);
  return ZORIM_OK;
}

// ---- What the system says about a path ----

int32_t file_volumes(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_copy(interp, "/");
  return ZORIM_OK;
}

int32_t file_exepath(zorimInterpreter* interp, int32_t, char**, void*) {
  std::unique_ptr<char, decltype(&std::free)> dir(get_exe_dir(nullptr), std::free);
  set_result_copy(interp, dir ? zplat::fs_full_path(dir.get()) : std::string());
  return ZORIM_OK;
}

// `file attributes path`: the layer's attribute bits and names of the entry the path names;
// "" with a wildcard or no match.
int32_t file_attributes(zorimInterpreter* interp, int32_t, char** argv, void*) {
  zorim::unescape_path(argv[2]);
  char name_part[ZORIM_MAX_PATH + 1];
  zplat::FsEntry entry;
  if (has_wildcard(path_file_name(argv[2], name_part)) || !find_entry(argv[2], entry)) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  auto bit = [&](uint32_t b) { return (entry.attributes & b) ? "1 " : "0 "; };
  std::string out = std::string("-archive ") + bit(zplat::FS_ARCHIVE) + "-hidden " + bit(zplat::FS_HIDDEN) +
                    "-system 0 -readonly " + bit(zplat::FS_READONLY);
  if (!entry.name.empty()) out += "-longname " + entry.name + " ";
  out += "-shortname " + (entry.name.empty() ? std::string("{}") : entry.name);
  set_result_copy(interp, out);
  return ZORIM_OK;
}

// `file executable path`: a program extension, or a non-folder the caller may execute; "" when
// nothing is there.
int32_t file_executable(zorimInterpreter* interp, int32_t, char** argv, void*) {
  zorim::unescape_path(argv[2]);
  zplat::FsEntry entry;
  if (!*argv[2] || !zplat::fs_stat(argv[2], entry)) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  char ext[ZORIM_MAX_PATH + 1];
  path_extension(argv[2], ext);
  bool yes = false;
  for (const char* known : {".com", ".exe", ".bat", ".cmd"}) yes = yes || stricmp_ascii(ext, known) == 0;
  if (!yes) yes = !entry.is_folder() && zplat::fs_access(argv[2], zplat::FS_CAN_EXECUTE);
  set_truth(interp, yes);
  return ZORIM_OK;
}

int32_t file_exists_sub(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  zorim::unescape_path(argv[2]);
  set_truth(interp, file_exists(zorim::cut_trailing_separators(argv[2]).c_str()) != 0);
  return ZORIM_OK;
}

int32_t file_normalize(zorimInterpreter* interp, int32_t, char** argv, void*) {
  zorim::unescape_path(argv[2]);
  set_result_copy(interp, zplat::fs_full_path(argv[2]));
  return ZORIM_OK;
}

int32_t file_readable(zorimInterpreter* interp, int32_t, char** argv, void*) {
  zorim::unescape_path(argv[2]);
  set_truth(interp, zplat::fs_access(argv[2], zplat::FS_CAN_READ));
  return ZORIM_OK;
}

int32_t file_writeable(zorimInterpreter* interp, int32_t, char** argv, void*) {
  set_truth(interp, zplat::fs_access(argv[2], zplat::FS_CAN_WRITE));
  return ZORIM_OK;
}

// `file type path`: "link" for a symbolic link (dangling too), else "directory" or "file"; ""
// when nothing matches.
int32_t file_type(zorimInterpreter* interp, int32_t, char** argv, void*) {
  zplat::FsEntry entry;
  const char* type = "";
  if (find_entry(argv[2], entry)) type = entry.link ? "link" : entry.is_folder() ? "directory" : "file";
  set_result_copy(interp, type);
  return ZORIM_OK;
}

// `file stat path varName`: the status into a new array; "0" when the path cannot be asked.
int32_t file_stat(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  const char* array = argv[3];
  if (zorimGetVar(interp, array, -1)) return w.fail("%s %s: Variable '%s' already exists\r\n", "file", "stat", array);
  zplat::FsStatus st;
  if (!zplat::fs_status(argv[2], st)) {
    set_result_copy(interp, "0");
    return ZORIM_OK;
  }
  const std::pair<const char*, std::string> elements[] = {
      {"atime", std::to_string(st.atime)}, {"ctime", std::to_string(st.ctime)}, {"dev", std::to_string(st.dev)},
      {"gid", std::to_string(st.gid)},     {"ino", std::to_string(st.ino)},     {"mode", std::to_string(st.mode)},
      {"mtime", std::to_string(st.mtime)}, {"nlink", std::to_string(st.nlink)}, {"size", std::to_string(st.size)},
      {"drive", ""},                       {"rdev", std::to_string(st.rdev)},   {"uid", std::to_string(st.uid)},
  };
  for (const auto& [key, value] : elements) zorimArraySet(interp, array, key, value.c_str(), 0, 0, 0);
  set_result_copy(interp, "1");
  return ZORIM_OK;
}

uint32_t little_endian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The kind of program a file's header shows: 6 64-bit, 0 32-bit, 1 DOS; -1 for anything else.
// Only the header and the PE header it points to are read, from regular files only.
int binary_kind(const char* path) {
  unsigned char head[64] = {};
  const int64_t got = zplat::fs_read_regular(path, 0, head, sizeof head);
  if (got >= 5 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return head[4] == 2 ? 6 : head[4] == 1 ? 0 : -1;
  if (got < 2 || head[0] != 'M' || head[1] != 'Z') return -1;
  if (got < 64) return 1;
  unsigned char pe[26] = {};
  const int64_t at = little_endian(head + 0x3C, 4);
  if (zplat::fs_read_regular(path, at, pe, sizeof pe) != static_cast<int64_t>(sizeof pe) ||
      std::memcmp(pe, "PE\0\0", 4) != 0)
    return 1;
  switch (little_endian(pe + 24, 2)) {
    case 0x20b: return 6;
    case 0x10b: return 0;
    default: return -1;
  }
}

int32_t file_runtype(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const int kind = binary_kind(argv[2]);
  if (kind < 0) return w.fail("%s %s: Error checking file\r\n", "file", "runtype");
  if (w.find("-v", Case::Exact, 3)) {
    set_result_copy(interp, kind == 6 ? "64bit" : kind == 0 ? "32bit" : "dos");
  } else {
    set_result_int(interp, kind);
  }
  return ZORIM_OK;
}

// `file crc path`: the command `file_crc` that the plug-in zorim_crc (or a script) provides,
// called with its own private data.
int32_t file_crc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const zorimCmd* cmd = zorimGetCommand(interp, "file_crc");
  if (!cmd || !cmd->handler) return w.fail("file %s: lib zorim_crc is not loaded\r\n", argv[1]);
  const zorimHandler handler = cmd->handler;
  void* privdata = cmd->privdata;
  return zorim::call_handler(interp, handler, zorim::WordVector{"file_crc", argv[2]}, privdata);
}

// `file normal_path` undoes the path's escapes first; the stand-alone command does not.
int32_t file_normal_path(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  if (argc >= 2) zorim::unescape_path(argv[1]);
  return zorimCommandNormalPath(interp, argc, argv, privdata);
}

}  // namespace

// file subcommand ?arg ...?
static int32_t zorimCommandFile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return zorim::file_ensemble().run(interp, argc, argv, 2);
}

namespace zorim {

Ensemble& file_ensemble() {
  // `volumes` and `exepath` take no path, so they stand before the first checkpoint of 3 words.
  static Ensemble ensemble(
      {
          {"volumes", file_volumes, 2},
          {"exepath", file_exepath, 2},
          {"open", zorimCommandOpen, 3, kEverySet, true},
          {"close", zorimCommandClose, 3, kEverySet, true},
          {"eof", zorimCommandEof, 3, kEverySet, true},
          {"flush", zorimCommandFlush, 3, kEverySet, true},
          {"gets", zorimCommandGets, 3, kEverySet, true},
          {"rewind", zorimCommandRewind, 3, kEverySet, true},
          {"seek", zorimCommandFileSeek, 3, kEverySet, true},
          {"tell", zorimCommandTell, 3, kEverySet, true},
          {"delete", zorimCommandUnlink, 3, kEverySet, true},
          {"unlink", zorimCommandUnlink, 3, kEverySet, true},
          {"rename", zorimCommandRen, 3, kEverySet, true},
          {"size", zorimCommandFileSize, 3, kEverySet, true},
          {"mkdir", zorimCommandMkdir, 3, kEverySet, true},
          {"isfile", zorimCommandIsFile, 3, kEverySet, true},
          {"isdirectory", zorimCommandIsDir, 3, kEverySet, true},
          {"normal_path", file_normal_path, 3, kEverySet, true},
          {"md5", zorimCommandMd5File, 3, kEverySet, true},
          {"crc", file_crc, 3},
          {"attributes", file_attributes, 3},
          {"dirname", file_dirname, 3},
          {"name", file_name, 3},
          {"extension", file_extension, 3},
          {"executable", file_executable, 3},
          {"exists", file_exists_sub, 3},
          {"isroot", file_isroot, 3},
          {"normalize", file_normalize, 3},
          {"readable", file_readable, 3},
          {"writeable", file_writeable, 3},
          {"type", file_type, 3},
          {"split", file_split, 3},
          {"pathcount", file_pathcount, 3},
          {"pathstrip", file_pathstrip, 3},
          {"resolve", file_resolve, 3},
          {"stat", file_stat, 3},
          {"runtype", file_runtype, 3},
      },
      Case::Any, "%s: Invalid command '%s'\r\n");
  return ensemble;
}

namespace {

constexpr CommandEntry kFileCommands[] = {
    {"file", zorimCommandFile},
};

}  // namespace

void register_file_commands(CommandBatch& batch) { batch.add(kFileCommands); }

}  // namespace zorim
