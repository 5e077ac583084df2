// Directory listings: `ls` (lines, a list or an array, optionally through every subfolder) and
// `glob` (the names a pattern matches, as a list), over the platform's find-first search.
#include "commands/system/dir_listings.h"

#include "commands/system/files_folders.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/messages.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/strsearch.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zorim::Case;
using zorim::Words;
using zorim::for_each_match;
using zorim::set_result_copy;
using zorim::set_result_int;

// Both separators count, as a pattern may hold either.
bool is_sep(char c) { return c == '/' || c == '\\'; }

bool begins_with_dash(const char* word) { return word[0] == '-'; }

bool holds_space(std::string_view text) { return text.find(' ') != std::string_view::npos; }

// Only ASCII letters change; other bytes, including those of multi-byte names, pass through.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The folder part of a pattern with a trailing '/' and forward slashes; "" when it has none.
std::string folder_prefix(const char* pattern) {
  char dir[ZORIM_MAX_PATH + 1];
  std::string prefix = path_directory(pattern, dir, ZORIM_MAX_PATH);
  if (prefix.empty()) return prefix;
  // Backslashes become '/' and a '/' is added when missing, so "sub\*.txt" gives "sub/" for names
  // to be appended to; no folder part gives "" and bare names.
  for (char& c : prefix)
    if (c == '\\') c = '/';
  if (prefix.back() != '/') prefix += '/';
  return prefix;
}

// ---- ls ----

enum class Output { plain, list, array };

// The options of one ls call and what it has built so far; emit is the only place count grows.
struct Listing {
  zorimInterpreter* interp = nullptr;
  std::string pattern = "*.*";
  // files and folders choose which kinds are listed; ls sets both when neither -af nor -ad was
  // given.
  bool files = false, folders = false, long_form = false, lower = false, with_path = false, recursive = false;
  Output mode = Output::plain;
  const char* name = nullptr;  // the list variable or the array
  // text gathers the plain lines or the list; in array mode it stays empty.
  std::string text;
  // count numbers the entries, and in array mode it is also each entry's key: 0, 1, 2 and on.
  int64_t count = 0;

  bool takes(const zplat::FsEntry& entry) const { return entry.is_folder() ? folders : files; }

  // One finished entry (its folder, time and size already in `entry`) in the output mode.
  void emit(std::string_view entry, std::string_view array_value) {
    switch (mode) {
      case Output::plain:
        text += entry;
        text += "\r\n";
        break;
      case Output::list:
        // List entries are joined by single blanks, with none before the first.
        if (count > 0) text += ' ';
        text += entry;
        break;
      case Output::array: {
        const std::string key = std::to_string(count);
        // The array stores array_value, which callers pass without the braces of the list form.
        const std::string value(array_value);
        zorimArraySet(interp, name, key.c_str(), value.c_str(), 0, 0, 0);
        break;
      }
    }
    ++count;
  }
};

// "dd/mm/yyyy hh:mm:ss " of a moment in UTC.
void append_long_time(std::string& out, int64_t seconds) {
  std::tm t{};
  zplat::utc_time(seconds, &t);
  char buf[64];
  // Day first, dd/mm/yyyy, with a trailing blank so the size can follow.
  std::snprintf(buf, sizeof buf, "%2.2i/%2.2i/%4.4i %2.2i:%2.2i:%2.2i ", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec);
  out += buf;
}

void list_flat(Listing& ls) {
  // The folder prefix is added only with -path; otherwise flat listings give bare names.
  const std::string prefix = ls.with_path ? folder_prefix(ls.pattern.c_str()) : std::string();
  std::string entry, name;
  for_each_match(ls.pattern, [&](const zplat::FsEntry& e) {
    if (!ls.takes(e)) return true;
    name = e.name;
    if (ls.lower)
      for (char& c : name) c = lower_ascii(c);
    entry.clear();
    // In list mode every entry is braced as one element, and a name with a blank gets its own
    // inner braces, as in {{my file}}; with -la the outer braces also hold the time and size.
    if (ls.mode == Output::list) entry += '{';
    if (ls.long_form) {
      append_long_time(entry, e.write_time);
      char size[32];
      // Plain lines right-align the size in 15 columns; list elements print it bare.
      std::snprintf(size, sizeof size, ls.mode == Output::list ? "%lld " : "%15lld ", static_cast<long long>(e.size));
      entry += size;
    }
    entry += prefix;
    const bool brace = ls.mode == Output::list && holds_space(name);
    if (brace) entry += '{';
    entry += name;
    if (brace) entry += '}';
    if (ls.mode == Output::list) entry += '}';
    // The array gets the lowered name alone, without time, size or folder prefix.
    ls.emit(entry, name);
    return true;
  });
}

// One folder of the recursive walk: its path with a trailing '/', and its subfolders still to walk.
struct WalkLevel {
  // folder ends in '/' so names are appended directly.
  std::string folder;
  std::vector<std::string> subfolders;
  // next is the index of the next subfolder to descend into.
  size_t next = 0;
};

// Takes a folder's entries and gathers its subfolders; links are never walked into (loops, or
// leaving the tree), and no path longer than the layer takes is built.
WalkLevel walk_folder(Listing& ls, std::string folder, const std::string& name_pattern) {
  WalkLevel level;
  // With "*.*" one search both lists the entries and finds the subfolders; any other name pattern
  // needs the second search below, so subfolders are found even when their names do not match.
  const bool every = name_pattern == "*.*";
  std::string entry, piece;
  for_each_match(folder + name_pattern, [&](const zplat::FsEntry& e) {
    // Linked folders may still be listed but are never descended into.
    if (every && e.is_folder() && !e.link) level.subfolders.push_back(e.name);
    // Too-long paths are skipped here; a subfolder already recorded above is dropped later by
    // list_recursive's own length check.
    if (!ls.takes(e) || folder.size() + e.name.size() > ZORIM_MAX_PATH) return true;
    entry.clear();
    if (ls.long_form) {
      std::tm t{};
      // Unlike the flat listing, this prints the creation time, year first, with minutes but no
      // seconds.
      zplat::utc_time(e.creation_time, &t);
      char buf[96];
      std::snprintf(buf, sizeof buf, "%2.2i/%2.2i/%2.2i %2.2i:%2.2i %lld ", t.tm_year + 1900, t.tm_mon + 1,
                    t.tm_mday, t.tm_hour, t.tm_min, static_cast<long long>(e.size));
      entry += buf;
    }
    piece = ls.with_path ? folder + e.name : e.name;
    // The brace test looks at the name alone, before any lowering or slash change.
    const bool brace = holds_space(e.name);
    if (brace) entry += '{';
    entry += piece;
    if (brace) entry += '}';
    // Lowering here covers the folder and the long-form text too, not only the name.
    if (ls.lower)
      for (char& c : entry) c = lower_ascii(c);
    for (char& c : entry)
      if (c == '\\') c = '/';
    // In list mode an entry holding a blank is braced whole; with -la the time text always holds
    // blanks, so every long entry is braced.
    if (ls.mode == Output::list && holds_space(entry)) {
      ls.emit("{" + entry + "}", entry);
    } else {
      ls.emit(entry, entry);
    }
    return true;
  });
  if (!every) {
    for_each_match(folder + "*.*", [&](const zplat::FsEntry& e) {
      if (e.is_folder() && !e.link) level.subfolders.push_back(e.name);
      return true;
    });
  }
  level.folder = std::move(folder);
  return level;
}

// Depth first over an explicit stack: each level holds one folder's subfolder names.
void list_recursive(Listing& ls) {
  char part[ZORIM_MAX_PATH + 1];
  std::string dir = path_directory(ls.pattern.c_str(), part, ZORIM_MAX_PATH);
  // An empty name part means every entry.
  std::string name_pattern = path_file_name(ls.pattern.c_str(), part);
  if (name_pattern.empty()) name_pattern = "*.*";
  // The walk starts from the full path, or from the current folder when the pattern has none; a
  // path that cannot be resolved lists nothing.
  std::string folder = zplat::fs_full_path(dir.empty() ? "." : dir);
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  std::vector<WalkLevel> stack;
  stack.push_back(walk_folder(ls, std::move(folder), name_pattern));
  while (!stack.empty()) {
    // top is used only before the push_back below, which may move the vector's elements, so the
    // child path and next are taken first.
    WalkLevel& top = stack.back();
    if (top.next >= top.subfolders.size()) {
      stack.pop_back();
      continue;
    }
    // Each folder's entries are listed before those of any of its subfolders, in the order the
    // search found them.
    std::string child = top.folder + top.subfolders[top.next++] + "/";
    // A subfolder whose path would pass ZORIM_MAX_PATH is skipped with its whole subtree.
    if (child.size() > ZORIM_MAX_PATH) continue;
    stack.push_back(walk_folder(ls, std::move(child), name_pattern));
  }
}

// ls ?pattern? ?-af|-ad|-all? ?-la? ?-lc? ?-path? ?-r? ?-list ?var?? ?-array name?
// `ls ?pattern? ?option ...?`: options are read from the word after the pattern's place on.
int32_t zorimCommandLs(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Listing ls;
  ls.interp = interp;
  // The first word not starting with '-' is the pattern, wherever it stands; without one "*.*"
  // stays.
  for (int32_t i = 1; i < argc; ++i) {
    if (!begins_with_dash(argv[i])) {
      ls.pattern = argv[i];
      break;
    }
  }
  bool kinds = false;
  for (int32_t i = 2; i < argc; ++i) {
    // Words that match no option, the pattern among them, are passed over.
    switch (w.which(i, {"-af", "-ad", "-all", "-la", "-lc", "-path", "-r", "-list", "-array"}, Case::Any)) {
      case 0: ls.files = kinds = true; break;
      case 1: ls.folders = kinds = true; break;
      case 2: ls.files = ls.folders = kinds = true; break;
      case 3: ls.long_form = true; break;
      case 4: ls.lower = true; break;
      case 5: ls.with_path = true; break;
      case 6: ls.recursive = true; break;
      // -list takes a variable name only when a non-option word follows; without one the list
      // becomes the result.
      case 7:
        ls.mode = Output::list;
        if (w.has(i + 1) && !begins_with_dash(argv[i + 1])) ls.name = argv[++i];
        break;
      case 8:
        // -array without a name is ignored and the output stays plain.
        if (w.has(i + 1) && !begins_with_dash(argv[i + 1])) {
          ls.mode = Output::array;
          ls.name = argv[++i];
        }
        break;
      default: break;
    }
  }
  if (!kinds) ls.files = ls.folders = true;
  // An array is filled only into a name that is not yet a variable.
  if (ls.mode == Output::array && zorimGetVar(interp, ls.name, -1))
    return w.fail(zorim::msg::kVariableExists, w.name(), ls.name);

  // The pattern is rewritten to backslashes, and trailing blanks and line ends are cut before the
  // folder test.
  for (char& c : ls.pattern)
    if (c == '/') c = '\\';
  while (!ls.pattern.empty() && std::strchr("\r\n\t ", ls.pattern.back())) ls.pattern.pop_back();
  // A root such as "\" or "c:\", or any folder name, becomes that folder plus "*.*", so "docs"
  // lists what docs holds rather than the folder itself.
  const bool root = ls.pattern == "\\" || (ls.pattern.size() == 3 && ls.pattern[1] == ':' && is_sep(ls.pattern[2]));
  if (root || is_directory_name(ls.pattern.c_str())) {
    if (!is_sep(ls.pattern.back())) ls.pattern += '\\';
    ls.pattern += "*.*";
  }
  if (ls.recursive) {
    list_recursive(ls);
  } else {
    list_flat(ls);
  }

  // Array mode and a named list answer the entry count; a failed set_var returns its code before
  // any result is set.
  if (ls.mode == Output::array || (ls.mode == Output::list && ls.name)) {
    if (ls.mode == Output::list) {
      const int code = set_var(interp, ls.name, ls.text.c_str(), -1);
      if (code != ZORIM_OK) return code;
    }
    set_result_int(interp, ls.count);
  } else {
    set_result_copy(interp, ls.text);
  }
  return ZORIM_OK;
}

// ---- glob ----

// glob ?-type d|f? ?-directory folder? ?-nocase? pattern
int32_t zorimCommandGlob(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // The last word is always the pattern, and options are read only from the words before it.
  const char* pattern = argc > 1 ? argv[argc - 1] : "*";
  bool typed = false, files = false, folders = false, nocase = false;
  const char* directory = nullptr;
  for (int32_t i = 1; i < argc - 1; ++i) {
    // Any word starting with "-type" matches, and its kinds word must also come before the
    // pattern.
    if (std::strncmp(argv[i], "-type", 5) == 0) {
      typed = true;
      if (i + 1 < argc - 1) {
        const char* kinds = argv[++i];
        // Kinds are read letter by letter, so "df" or "fd" asks for both.
        folders = folders || std::strchr(kinds, 'd');
        files = files || std::strchr(kinds, 'f');
      }
    } else if (w.is(i, "-directory") && i + 1 < argc - 1) {
      directory = argv[++i];
    } else if (w.is(i, "-nocase")) {
      nocase = true;
    }
  }
  if (!typed) files = folders = true;

  const std::string prefix = folder_prefix(pattern);
  char part[ZORIM_MAX_PATH + 1];
  std::string name_pattern = path_file_name(pattern, part);
  if (name_pattern.empty()) name_pattern = "*.*";
  std::string search;
  if (directory) {
    search = directory;
    if (!has_wildcard(directory)) search += "/*.*";
  } else {
    // Without it every entry in the pattern's folder is searched, and the name part filters below.
    search = prefix + "*.*";
  }
  const bool every = name_pattern == "*.*";
  std::string out;
  for_each_match(search, [&](const zplat::FsEntry& e) {
    if (!(e.is_folder() ? folders : files)) return true;
    // With "*.*" no name test is made, so names without a dot also come out.
    if (!every && !wildcard_match(e.name.c_str(), name_pattern.c_str(), nocase)) return true;
    const bool brace = holds_space(e.name);
    // The opening brace goes before the prefix, so a braced element holds the whole path.
    if (brace) out += '{';
    out += prefix;
    out += e.name;
    if (brace) out += '}';
    out += ' ';
    return true;
  });
  while (!out.empty() && out.back() == ' ') out.pop_back();
  set_result_copy(interp, out);
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kListingCommands[] = {
    {"ls", zorimCommandLs},
    {"glob", zorimCommandGlob},
};

}  // namespace

namespace zorim {

void register_listing_commands(CommandBatch& batch) { batch.add(kListingCommands); }

}  // namespace zorim
