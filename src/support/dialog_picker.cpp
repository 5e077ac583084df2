// The file and folder pickers: a full-screen list of a folder (its folders, then the files the
// chosen filter entry matches), read once per visit; off a terminal a prompt and a path line.
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/dialogs.h"
#include "support/dialogs_internal.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace dialogs {

namespace {

// Flag bits the pickers test: acceptable checks the first two, and the Save paths test the third
// before asking whether to overwrite.
constexpr uint32_t kFileMustExist = 0x1000;
constexpr uint32_t kPathMustExist = 0x800;
constexpr uint32_t kOverwritePrompt = 0x2;
// Attributes passed to put_at: the first for list rows and the path line, the second for the
// highlighted row, the third for the heading and footer rows.
constexpr int kListAttr = 0x07, kSelectedAttr = 0x70, kHeadAttr = 0x1F;

enum class Mode { Open, Save, Folder };

// name is the raw name used to build paths; shown is its safe_text form, which is what draw
// prints.
struct Entry {
  std::string name, shown;
  bool folder;
};

// Accepts every name so fs_find_first returns the whole folder; filtering happens later, in
// refilter.
bool any_name(const char*, const char*) { return true; }

// Tries each ';'-separated piece in turn: "*.*" matches anything, an empty piece matches nothing,
// and the rest go to wildcard_match. For "*.c;*.h" (size 7) the pieces are "*.c" and "*.h", and
// then at becomes 8, which ends the loop; an empty text gives false.
bool matches_entry(const std::string& name, const std::string& patterns) {
  size_t at = 0;
  while (at <= patterns.size()) {
    size_t end = patterns.find(';', at);
    if (end == std::string::npos) end = patterns.size();
    std::string p = patterns.substr(at, end - at);
    if (p == "*.*" || (!p.empty() && wildcard_match(name.c_str(), p.c_str(), 1))) return true;
    at = end + 1;
  }
  return false;
}

// ("/", "a") gives "/a", and ("/usr", "a") gives "/usr/a"; an absolute name replaces the folder.
std::string join_path(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  if (name[0] == '/') return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// "/usr/lib" gives "/usr", while "/usr" or a text with no slash gives "/", so going up from the
// root stays at the root.
std::string parent_of(const std::string& folder) {
  size_t slash = folder.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

bool is_folder(const std::string& path) {
  zplat::FsEntry e;
  return zplat::fs_stat(path, e) && e.is_folder();
}

bool exists(const std::string& path) {
  zplat::FsEntry e;
  return zplat::fs_stat(path, e);
}

class Picker {
 public:
  // Folder mode leaves patterns_ and entries_ empty, so refilter shows folders only. entries_ is
  // the Tab cycle: patterns {"*.txt", "*.*", "*.md"} give "*.txt;*.md", then "*.*".
  Picker(Mode mode, const char* filter, const std::string& title, const char* folder, const char* default_name,
         uint32_t flags)
      : mode_(mode), title_(title), flags_(flags), default_name_(default_name ? default_name : "") {
    if (mode != Mode::Folder) {
      patterns_ = filter_patterns(build_filter(filter));
      // On the screen the filter's own patterns come first, together, then all files.
      std::string own;
      for (const std::string& p : patterns_)
        if (p != "*.*") own += (own.empty() ? "" : ";") + p;
      if (!own.empty()) entries_.push_back(own);
      entries_.push_back("*.*");
    }
    // A missing start folder, or one that is not a folder, falls back to "."; if fs_full_path
    // answers empty, the root is used.
    std::string start = folder && *folder ? zplat::fs_native(folder) : "";
    folder_ = zplat::fs_full_path(start.empty() || !is_folder(start) ? "." : start.c_str());
    if (folder_.empty()) folder_ = "/";
  }

  // Off a terminal: the prompt, then a path line, until one passes the flags' checks.
  char* ask_plain() {
    std::string prompt = safe_text(title_.c_str(), false);
    if (mode_ != Mode::Folder) {
      prompt += " [";
      for (size_t i = 0; i < patterns_.size(); ++i) prompt += (i ? " " : "") + safe_text(patterns_[i].c_str(), false);
      prompt += "]";
    }
    prompt += ": ";
    for (;;) {
      std::string line;
      // A failed read or an empty line cancels; a path that fails acceptable is asked for again,
      // with no message.
      if (!ask_line(prompt, line) || line.empty()) return cancelled();
      std::string path = zplat::fs_full_path(join_path(folder_, zplat::fs_native(line)).c_str());
      if (path.empty() || !acceptable(path)) continue;
      // Only an answer starting with y or Y keeps the path; any other answer asks for a path
      // again, and a failed read cancels.
      if (mode_ == Mode::Save && (flags_ & kOverwritePrompt) && exists(path)) {
        std::string answer;
        if (!ask_line("Overwrite? (y/N) ", answer)) return cancelled();
        if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y')) continue;
      }
      return heap_copy(path);
    }
  }

  char* run_terminal() {
    const zplat::ScreenModel& m = zplat::term_screen();
    cols_ = m.cols();
    rows_ = m.rows();
    Covered covered(0, 0, cols_, rows_);
    if (mode_ == Mode::Save) line_ = default_name_;
    load();
    char* result = nullptr;
    bool done = false;
    while (!done) {
      draw();
      zplat::KeyCodes k = read_key();
      if (at_end(k)) break;
      done = handle(k, result);
    }
    // Leaving through at_end, or ending Save mode with no result (as Esc does), answers
    // cancelled(), which in Save mode is the default name.
    if (!done || (!result && mode_ == Mode::Save)) result = cancelled();
    console_set_attr(7);
    return result;
  }

 private:
  // Save mode with a default name answers a heap copy of that name; every other case answers
  // nullptr.
  char* cancelled() const { return mode_ == Mode::Save && !default_name_.empty() ? heap_copy(default_name_) : nullptr; }

  // The flags' checks on a chosen path.
  bool acceptable(const std::string& path) const {
    if (mode_ == Mode::Folder) return is_folder(path);
    if (is_folder(path)) return false;
    if ((flags_ & kFileMustExist) && !exists(path)) return false;
    if ((flags_ & kPathMustExist) && !is_folder(parent_of(path))) return false;
    return true;
  }

  // Called on every folder change, so the list always reflects the folder as it is now.
  // stable_partition puts folders first but keeps the fs_find order inside each group.
  void load() {
    all_.clear();
    zplat::FsEntry e;
    zplat::FsFind* find = zplat::fs_find_first(join_path(folder_, "*"), e, any_name);
    if (find) {
      do all_.push_back(Entry{e.name, safe_text(e.name.c_str(), false), e.is_folder()});
      while (zplat::fs_find_next(find, e));
      zplat::fs_find_close(find);
    }
    std::stable_partition(all_.begin(), all_.end(), [](const Entry& x) { return x.folder; });
    refilter();
  }

  // Folders are always listed so the user can move between them. Selection and scroll go back to
  // the top because the indices in shown_ change.
  void refilter() {
    shown_.clear();
    std::string pattern = entries_.empty() ? "" : entries_[entry_ % entries_.size()];
    for (size_t i = 0; i < all_.size(); ++i)
      if (all_[i].folder || (mode_ != Mode::Folder && matches_entry(all_[i].name, pattern))) shown_.push_back(i);
    selected_ = 0;
    top_ = 0;
  }

  // Four rows are kept for the heading, the folder, the footer and the typed line; at least one
  // list row remains on a tiny screen.
  int list_rows() const { return std::max(rows_ - 4, 1); }

  // Each row is padded with blanks to cols_, so text left from an earlier draw is overwritten.
  void draw() {
    std::string head = " " + title_;
    put_at(0, 0, kHeadAttr, cut_to_width(head, cols_) + std::string(static_cast<size_t>(std::max(cols_ - text_width(head), 0)), ' '));
    std::string where = safe_text(folder_.c_str(), false);
    put_at(0, 1, kListAttr, cut_to_width(where, cols_) + std::string(static_cast<size_t>(std::max(cols_ - text_width(where), 0)), ' '));
    int n = list_rows();
    // Scrolls just enough to keep the selection visible: with 20 rows, selected_ 25 and top_ 0,
    // top_ becomes 6.
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + n) top_ = selected_ - n + 1;
    for (int r = 0; r < n; ++r) {
      size_t i = static_cast<size_t>(top_ + r);
      std::string text;
      if (i < shown_.size()) {
        const Entry& e = all_[shown_[i]];
        text = " " + e.shown + (e.folder ? "/" : "");
      }
      text = cut_to_width(text, cols_);
      text += std::string(static_cast<size_t>(std::max(cols_ - text_width(text), 0)), ' ');
      put_at(0, 2 + r, static_cast<int>(i) == selected_ && i < shown_.size() ? kSelectedAttr : kListAttr, text);
    }
    std::string foot;
    if (mode_ == Mode::Folder)
      foot = " Enter: open  Space: take this folder  Backspace: up  Esc: cancel";
    else
      foot = " Type: " + (entries_.empty() ? std::string() : safe_text(entries_[entry_ % entries_.size()].c_str(), false)) +
             "  (Tab: next)  Enter: choose  Backspace: up  Esc: cancel";
    put_at(0, rows_ - 2, kHeadAttr, cut_to_width(foot, cols_) + std::string(static_cast<size_t>(std::max(cols_ - text_width(foot), 0)), ' '));
    std::string path = status_.empty() ? "> " + safe_text(line_.c_str(), false) : status_;
    put_at(0, rows_ - 1, kListAttr, cut_to_width(path, cols_ - 1) + std::string(static_cast<size_t>(std::max(cols_ - 1 - text_width(path), 0)), ' '));
    std::fflush(zplat::term_out());
  }

  void enter(const std::string& folder) {
    folder_ = folder;
    load();
  }

  // A path chosen from the list or typed: true when the picker ends with it.
  bool choose(const std::string& path, char*& result) {
    std::string full = zplat::fs_full_path(path.c_str());
    if (full.empty() || !acceptable(full)) {
      bell();
      return false;
    }
    if (mode_ == Mode::Save && (flags_ & kOverwritePrompt) && exists(full)) {
      status_ = "Overwrite? (y/N)";
      draw();
      zplat::KeyCodes k = read_key();
      status_.clear();
      // The overwrite question reads a single key: an extended key or anything but y or Y returns
      // to the list.
      if (k.second >= 0 || (k.first != 'y' && k.first != 'Y')) return false;
    }
    result = heap_copy(full);
    return true;
  }

  // Answers true only when the picker should end; result is set only on the paths through choose.
  bool handle(const zplat::KeyCodes& k, char*& result) {
    int count = static_cast<int>(shown_.size());
    // Extended keys only move the selection, clamped to [0, count-1], or to 0 when nothing is
    // listed; the page keys move by list_rows.
    if (k.second >= 0) {
      int page = list_rows();
      switch (k.second) {
        case 72: selected_ = std::max(selected_ - 1, 0); break;
        case 80: selected_ = std::min(selected_ + 1, std::max(count - 1, 0)); break;
        case 73: selected_ = std::max(selected_ - page, 0); break;
        case 81: selected_ = std::min(selected_ + page, std::max(count - 1, 0)); break;
        case 71: selected_ = 0; break;
        case 79: selected_ = std::max(count - 1, 0); break;
        default: break;
      }
      return false;
    }
    int c = k.first;
    // Esc first clears typed text; on an empty line, and always in Save mode, it ends the picker.
    if (c == 27) {
      if (line_.empty() || mode_ == Mode::Save) return true;
      line_.clear();
      return false;
    }
    if (c == 9) {
      if (!entries_.empty()) {
        entry_ = (entry_ + 1) % entries_.size();
        refilter();
      }
      return false;
    }
    if (c == 8) {
      if (!line_.empty()) {
        while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80) line_.pop_back();
        if (!line_.empty()) line_.pop_back();
      } else {
        enter(parent_of(folder_));
      }
      return false;
    }
    // In Open and Save, a typed folder is opened and the line is cleared; in Folder mode it goes
    // to choose like any other path.
    if (c == 13) {
      if (!line_.empty()) {
        std::string path = join_path(folder_, zplat::fs_native(line_));
        if (is_folder(path) && mode_ != Mode::Folder) {
          enter(zplat::fs_full_path(path.c_str()));
          line_.clear();
          return false;
        }
        return choose(path, result);
      }
      // The count check keeps the shown_ lookup below within bounds when the list is empty.
      if (count == 0) return false;
      const Entry& e = all_[shown_[static_cast<size_t>(selected_)]];
      if (e.folder) {
        enter(join_path(folder_, e.name));
        return false;
      }
      return choose(join_path(folder_, e.name), result);
    }
    // Space takes the current folder only in Folder mode with nothing typed; otherwise it is typed
    // like any other character.
    if (c == ' ' && mode_ == Mode::Folder && line_.empty()) return choose(folder_, result);
    // Codes from 0x20 up, except 0x7F, are added up to ZORIM_MAX_PATH bytes; other control codes
    // are ignored.
    if (c >= 0x20 && c != 0x7F && line_.size() < ZORIM_MAX_PATH) line_ += static_cast<char>(c);
    return false;
  }

  Mode mode_;
  std::string title_;
  uint32_t flags_;
  std::string default_name_;
  std::vector<std::string> patterns_, entries_;
  size_t entry_ = 0;
  std::string folder_;
  std::vector<Entry> all_;
  // shown_ holds indices into all_, in all_'s order; selected_ and top_ are positions in shown_.
  std::vector<size_t> shown_;
  int selected_ = 0, top_ = 0, cols_ = 80, rows_ = 24;
  std::string line_, status_;
};

char* run_picker(Picker& picker) { return on_terminal() ? picker.run_terminal() : picker.ask_plain(); }

}  // namespace

char* pick_folder(const char* title, const char* initial_folder) {
  // A non-empty title goes through safe_text with a limit argument of 64; a null or empty title
  // gets the default heading.
  std::string heading = title && *title ? safe_text(title, false, 64) : "Browse To Select a Folder";
  Picker picker(Mode::Folder, nullptr, heading, initial_folder, nullptr, 0);
  return run_picker(picker);
}

}  // namespace dialogs

extern "C" {

// owner is ignored; the answer is a heap-allocated full path, or nullptr when cancelled.
char* OpenFileDialog(void* /*owner*/, const char* filter, const char* title, const char* folder, uint32_t flags) {
  std::string heading = title && *title ? dialogs::safe_text(title, false, 64) : "Open File";
  dialogs::Picker picker(dialogs::Mode::Open, filter, heading, folder, nullptr, flags);
  return dialogs::run_picker(picker);
}

// Unlike Open, a cancel here answers a copy of default_name when one was given.
char* SaveFileDialog(void* /*owner*/, const char* filter, const char* title, const char* folder,
                     const char* default_name, uint32_t flags) {
  std::string heading = title && *title ? dialogs::safe_text(title, false, 64) : "Save File";
  dialogs::Picker picker(dialogs::Mode::Save, filter, heading, folder, default_name, flags);
  return dialogs::run_picker(picker);
}

}  // extern "C"
