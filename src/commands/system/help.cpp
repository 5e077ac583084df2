// The help file reader and the commands `help` and `find`. The help file is zorim.man in the
// current folder: topic lines ".name", markup lines "..word", text lines.
#include "commands/system/help.h"

#include "interp/command_kit.h"
#include "interp/expressions.h"
#include "interp/switches.h"
#include "platform/regular_file.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zorim::Words;

// The help file is named without a folder, so it is opened relative to the current folder. Both
// `help` and `find` read it.
constexpr const char* kHelpFile = "zorim.man";

// Lowers ASCII only: bytes outside 'A'..'Z', including those at or above 0x80, pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A length difference answers false before any byte is compared.
bool equal_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool starts_ci(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ci(text.substr(0, prefix.size()), prefix);
}

// The sort order for find rows. Each byte is lowered and compared as unsigned, so bytes at or
// above 0x80 sort after ASCII. Rows that differ only in case compare equal and keep their file
// order under the stable sort.
bool less_ci(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return static_cast<unsigned char>(lower(x)) <
                                                                  static_cast<unsigned char>(lower(y)); });
}

// When every byte is in the set, or text is empty, find_last_not_of gives npos and the whole text
// is erased. For example, "  " with set " " becomes "".
void cut_trailing(std::string& text, std::string_view set) {
  size_t end = text.find_last_not_of(set);
  text.erase(end == std::string::npos ? 0 : end + 1);
}

// A file line as it is shown: CR dropped, a TAB as two blanks, other control bytes and DEL as '?'
// (a help file cannot drive the terminal), trailing blanks cut.
void normalise(std::string_view raw, std::string& line) {
  line.clear();
  for (char c : raw) {
    if (c == '\r') continue;
    // The c >= 0 test keeps bytes at or above 0x80 when char is signed, so UTF-8 text passes
    // through. With unsigned char those bytes are above 0x20 and pass anyway.
    if (c == '\t') line += "  ";
    else if ((c >= 0 && c < 0x20) || c == 0x7f) line += '?';
    else line += c;
  }
  // Cut after TAB expansion, so a line ending in a TAB loses its two blanks too. A topic line
  // ".set   " therefore still matches ".set".
  cut_trailing(line, " ");
}

// Every command name, then "at_exit", then the expression functions: the words a code block
// colours.
std::vector<char*> code_keywords(zorimInterpreter* interp) {
  std::vector<char*> words;
  words.reserve(static_cast<size_t>(interp->command_count) + 42);
  for (int32_t i = 0; i < interp->command_count; ++i) words.push_back(interp->commands[i].name);
  // A static array, so the pointer pushed stays valid after return. The vector only borrows each
  // name it holds.
  static char at_exit[] = "at_exit";
  words.push_back(at_exit);
  // Unlike `functions`, which stops at its fixed count, this walks the whole expression function
  // table.
  for (const zorimExprFunction& f : zorimExprFunctionNames) words.push_back(const_cast<char*>(f.name));
  return words;
}

// Gets the file as chunks and works line by line. It either prints one topic (help mode) or keeps
// one row per topic whose text holds the search word (find mode). Flags record whether the topic
// was found, whether a colour, code or link block is open, and whether reading must stop.
class HelpReader {
 public:
  HelpReader(std::vector<char*> keywords, bool find_mode, bool skip_see_also, int code_attribute)
      : keywords_(std::move(keywords)), find_mode_(find_mode), skip_(skip_see_also), code_attr_(code_attribute) {
    // Keeps two console rows free and never pages fewer than one line. A 25-row console gives 23
    // lines per page.
    page_ = std::max(1, console_height() - 2);
    paged_ = terminal_mode();
  }

  void set_search(std::string text) { search_ = std::move(text); }
  // Paging waits for keys: only on a terminal, as the listing viewer does.
  static bool terminal_mode() { return zplat::term_terminal(); }

  // Takes the file's bytes as they come and hands on whole lines.
  void take(const unsigned char* bytes, size_t n) {
    const char* p = reinterpret_cast<const char*>(bytes);
    const char* end = p + n;
    // Once done_ is set (the topic ended or Escape was pressed), the rest of this chunk and every
    // later chunk is dropped.
    while (p < end && !done_) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      // A chunk tail with no LF waits in pending_, so a line split across two reads is joined
      // before it is handed on.
      if (!lf) {
        pending_.append(p, end);
        return;
      }
      pending_.append(p, lf);
      line(pending_);
      pending_.clear();
      p = lf + 1;
    }
  }
  // Handles a last line that has no final LF; without this call it would be neither shown nor
  // searched.
  void finish() {
    if (!pending_.empty() && !done_) line(pending_);
    pending_.clear();
  }

  bool found() const { return found_; }
  std::vector<std::string>& rows() { return rows_; }

 private:
  void line(std::string_view raw) {
    normalise(raw, text_);
    // Markup lines also start with ".", so they must be told apart before the topic-line tests
    // below.
    const bool markup = text_.starts_with("..");
    if (find_mode_) return find_line(markup);
    // Until the topic line is met, lines are only compared case-blind with search_ (".name"), so
    // nothing before the topic prints.
    if (!found_) {
      if (!markup && equal_ci(text_, search_)) found_ = true;
      return;
    }
    if (markup) return this->markup();
    // A topic line met while printing is skipped. Only "..end" with no colour or code block open,
    // or Escape, stops printing.
    if (text_.starts_with(".")) return;
    print();
  }

  void find_line(bool markup) {
    if (markup) return;
    if (text_.starts_with(".")) {
      topic_ = text_.substr(1);
      return;
    }
    // strpos_ci answers 0 when the word is absent, so such lines are skipped, as are lines before
    // the first topic line.
    if (topic_.empty() || strpos_ci(text_.c_str(), search_.c_str()) == 0) return;
    // With skip_ set, any line holding "see also", in any case, is passed over even when it holds
    // the word.
    if (skip_ && strpos_ci(text_.c_str(), "see also") != 0) return;
    size_t start = text_.find_first_not_of(' ');
    const char* shown = start == std::string::npos ? "" : text_.c_str() + start;
    char row[128];
    // The topic is cut or padded to 25 columns, then one blank, then the line without leading
    // blanks cut or padded to 54. That makes 80 bytes, and zorimHelpReader takes the text from
    // offset 26.
    std::snprintf(row, sizeof row, "%-25.25s %-54.54s", topic_.c_str(), shown);
    rows_.emplace_back(row);
    // Clearing topic_ gives each topic at most one row, its first matching line, until the next
    // ".name" line.
    topic_.clear();
  }

  void markup() {
    const std::string_view m = text_;
    // While a link is open, the first "..end" only closes the link, so it cannot close a colour, a
    // code block or the topic.
    if (link_ && equal_ci(m, "..end")) {
      link_ = false;
      return;
    }
    static constexpr struct {
      const char* name;
      int colour;
    } kColours[] = {{"..red", 12},   {"..yellow", 14}, {"..orange", 6}, {"..magenta", 13},
                    {"..cyan", 11},  {"..white", 15},  {"..green", 10}, {"..grey", 7}};
    for (const auto& c : kColours) {
      if (equal_ci(m, c.name)) return set_colour(c.colour);
    }
    // A prefix test, so "..url" followed by anything sets the same attribute.
    if (starts_ci(m, "..url")) return set_colour(9);
    if (equal_ci(m, "..code") || equal_ci(m, "..html")) {
      code_ = true;
      console_set_attr(code_attr_);
      return;
    }
    // Closes a colour first, then a code block. Only when neither is open does it set done_ and
    // end the topic. For example, "..red", text, "..end" restores attribute 7 and printing goes
    // on.
    if (equal_ci(m, "..end")) {
      if (colour_) {
        colour_ = false;
        console_set_attr(7);
      } else if (code_) {
        code_ = false;
        console_set_attr(7);
      } else {
        done_ = true;
      }
      return;
    }
    // Any markup word starting with "..link" or "..a" opens a link. Other unknown markup is
    // ignored.
    if (starts_ci(m, "..link") || starts_ci(m, "..a")) link_ = true;
  }

  void set_colour(int colour) {
    colour_ = true;
    console_set_attr(colour);
  }

  void print() {
    // The first line printed after the topic line becomes the title, padded to 79 columns. It is
    // never syntax-coloured, even inside a code block.
    if (!title_shown_) {
      title_shown_ = true;
      console_set_attr(0x3E);
      console_printf("%-79.79s", text_.c_str());
      console_set_attr(7);
      console_printf("\r\n");
    } else if (code_) {
      print_syntax_line(false, keywords_.data(), static_cast<int>(keywords_.size()), text_.c_str(), 0, 11, 0, 14);
    } else {
      SafeWriteFile(text_.c_str());  // whole, however long: the console's printf cuts long texts
      SafeWriteFile("\r\n");
    }
    // Lines are counted only on a terminal. After page_ lines it waits for a key, then blanks the
    // prompt row so the next line overwrites it.
    if (!paged_ || ++count_ < page_) return;
    int key = wait_key("-- more --", 0);
    console_printf("\r");
    console_clear_eol(' ');
    console_printf("\r");
    if (key == 27) done_ = true;
    // -1 rather than 0, so each later page shows page_ + 1 lines. Escape (27) sets done_ instead,
    // and take() stops.
    count_ = -1;
  }

  std::vector<char*> keywords_;
  bool find_mode_, skip_;
  int code_attr_;
  int page_ = 1;
  bool paged_ = false;
  std::string search_, pending_, text_, topic_;
  std::vector<std::string> rows_;
  bool found_ = false, done_ = false, title_shown_ = false;
  bool link_ = false, colour_ = false, code_ = false;
  int count_ = 0;
};

}  // namespace

namespace zorim {

int32_t zorimHelpReader(zorimInterpreter* interp, const char* file_name, const char* topic, bool find_mode,
                        bool skip_see_also, int code_attribute) {
  // The reader, with its keyword list, is built even when an empty name or topic then returns 0.
  HelpReader reader(code_keywords(interp), find_mode, skip_see_also, code_attribute);
  if (!file_name || !*file_name || !topic || !*topic) return 0;
  console_clear(' ', -1);
  std::string search = topic;
  if (find_mode) {
    console_set_attr(0x3E);
    console_printf("Topic                     Text");
    console_clear_eol(' ');
    console_set_attr(7);
    console_printf("\r\n\r\n");
    // Strips leading quotes here, then trailing quotes and trailing TAB/CR/LF. For example,
    // "\"copy\"" becomes "copy"; blanks are kept.
    size_t first = search.find_first_not_of('"');
    search.erase(0, first == std::string::npos ? search.size() : first);
    cut_trailing(search, "\"");
    cut_trailing(search, "\t\r\n");
  } else {
    // Trailing blanks are also cut and a dot is put in front, so `help set` searches for the line
    // ".set".
    cut_trailing(search, "\t\r\n ");
    search.insert(0, ".");
  }
  reader.set_search(std::move(search));
  print_syntax_line(true, nullptr, 0, nullptr, 0, 0, 0, 0);
  // Capture-free, so it converts to the plain callback pointer. The reader travels through ctx and
  // gets the chunks in file order.
  auto sink = [](void* ctx, const unsigned char* bytes, size_t n) { static_cast<HelpReader*>(ctx)->take(bytes, n); };
  // Only a failed read gives -1. A file without the topic is read to its end and gives 0.
  if (!platform_read_regular_file(file_name, sink, &reader)) return -1;
  reader.finish();
  if (!find_mode) return reader.found() ? 1 : 0;
  std::vector<std::string>& rows = reader.rows();
  // Rows begin with the padded topic, so they sort by topic name case-blind, then by text.
  std::stable_sort(rows.begin(), rows.end(), less_ci);
  for (const std::string& row : rows) {
    console_set_attr(15);
    // The topic column is shown in attribute 15, then the text from offset 26, past the separating
    // blank.
    console_printf("%.25s", row.c_str());
    console_reset_colour();
    console_printf("%s\r\n", row.c_str() + 26);
  }
  return static_cast<int32_t>(rows.size());
}

// help ?topic ...?
int32_t zorimCommandHelp(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) {
    print_banner(16, 15);
    console_set_attr(7);
    static constexpr const char* kCard[] = {
        " Useful Commands:",
        "",
        " help  topic          Show detailed help",
        " find  keyword        List topics containing keyword",
        " run   ?filename?     Run a script file",
        " option               Show the current option settings",
        " <command>            Run a shell command if autoexec is on",
        " exit ?n?             Exit the Zorim shell with optional errorlevel",
        " <program> /?         Detailed command-line help",
        "",
    };
    for (const char* line : kCard) console_printf("%s\r\n", line);
    return ZORIM_OK;
  }
  std::string topic;
  // Each word gets a trailing blank, so `help file copy` gives "file copy ". The reader cuts that
  // blank before searching.
  for (int32_t i = 1; i < argc; ++i) topic.append(argv[i]).append(" ");
  int32_t shown = zorimHelpReader(interp, kHelpFile, topic.c_str(), false, true, 15);
  if (shown < 0) {
    console_printf("Help file '%s' not found%s", kHelpFile, line_end());
  } else if (shown == 0) {
    // The message shows the topic without the blank the join added. Both failures still return
    // ZORIM_OK, so a missing topic is no script error.
    cut_trailing(topic, " ");
    console_printf("Help topic '%s' not found%s", topic.c_str(), line_end());
  }
  return ZORIM_OK;
}

}  // namespace zorim

namespace {

// find keyword
int32_t zorimCommandFind(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return ZORIM_OK;
  // A very long keyword is cut at 256 bytes here, then to 79 columns by the padding below.
  char title[257];
  std::snprintf(title, sizeof title, " Help topics containing keyword '%s'", argv[1]);
  console_set_attr(0x3E);
  console_printf("%-79.79s", title);
  console_set_attr(7);
  console_printf("\r\n\r\n");
  // Only the first word is searched; further words are ignored.
  int32_t rows = zorim::zorimHelpReader(interp, kHelpFile, argv[1], true, true, 15);
  console_printf("\r\nFound %i topic(s)\r\n", rows);
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kHelpCommands[] = {
    {"help", zorim::zorimCommandHelp},
    {"find", zorimCommandFind},
};

}  // namespace

namespace zorim {

void register_help_commands(CommandBatch& batch) {
  batch.add(kHelpCommands);
  core_hooks().help = zorimCommandHelp;
}

}  // namespace zorim
