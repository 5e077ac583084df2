// Every list writer against every list reader, over generated elements: what each writer makes of
// the elements is read back by the list splitter's commands, `lindex`'s one-element rule, the word
// splitter's commands and the evaluator. Where no single form serves every reader, the readers
// that give way are those the rules below leave out; the others read each element back exactly,
// and the evaluator never runs anything but the one command it is given.
#include "core_commands_fixture.h"
#include "interp/arrays.h"
#include "interp/commands/script_commands.h"
#include "interp/eval.h"
#include "interp/list_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Items = std::vector<std::string>;

Items& recorded() {
  static Items words;
  return words;
}
int& recorded_calls() {
  static int calls = 0;
  return calls;
}
int32_t cmd_rec(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  ++recorded_calls();
  recorded().assign(argv + 1, argv + argc);
  zorimSetResult(interp, "", 0);
  return ZORIM_OK;
}

// Whether the braces of `e` pair up, counted as the list splitter counts them (every brace).
bool braces_pair(std::string_view e) {
  int depth = 0;
  for (char c : e) {
    if (c == '{') ++depth;
    else if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}
bool holds_any(std::string_view e, std::string_view chars) { return e.find_first_of(chars) != std::string_view::npos; }
// The readers' rules. An element with no double quote or backslash whose braces pair is read back
// by every reader, `lindex`'s one-element rule included (it is written bare or in braces).
bool every_reader(std::string_view e) { return !holds_any(e, "\"\\") && braces_pair(e); }
// One with unpaired braces, but no double quote, backslash, '$' or '[' to keep double quotes from
// holding it, is read back by every reader but the one-element rule (it is written in quotes).
bool all_but_one_element_rule(std::string_view e) { return !holds_any(e, "\"\\$["); }
// Any other is read back exactly by the list splitter's commands, and the evaluator reads its text
// as words without running anything else; the word splitter may read a word written in pieces as
// several, and the evaluator a word with an unpaired double quote or a final backslash as another.
bool single_form(std::string_view e) { return every_reader(e) || all_but_one_element_rule(e); }
// Such a word is written for the list splitter alone; a text holding one is written for the
// evaluator where the evaluator would read more than words in it (a later word closing what the
// first left open): the list splitter gives way for that text.
bool written_for_both(std::string_view e) {
  std::string text;
  return zorim::append_list_word(text, e, false) && zorim::append_list_word(text, e, true);
}

// Elements mostly of what the readers act on: empty, braces, quotes, backslashes, '$', '[', ';',
// blanks and line ends, a lone '{' or '"', a bracket that would set ::hit and a variable that is
// not there.
std::string generated(std::mt19937& rng) {
  static const char* const kPieces[] = {"{",  "}",     "\"", "\\", "$",     "[",  "]", ";",     " ",
                                        "\t", "\n",    "#",  "a",  "b c",   "*",  "(", "{a b}", "$v",
                                        "x",  "\r\n", "{}", "\"\"", "[set ::hit 1]"};
  std::string e;
  for (size_t k = rng() % 5; k > 0; --k) e += kPieces[rng() % std::size(kPieces)];
  return e;
}

class ListReadBack : public CapturedOutputTest {
 protected:
  void SetUp() override {
    CapturedOutputTest::SetUp();
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 1, ZORIM_COMMANDS_CURRENT), ZORIM_OK);
    zorim::switches().autoexec = 0;
    ASSERT_EQ(zorimRegisterCommand(&interp, "rec", cmd_rec, nullptr, 0), ZORIM_OK);
    ASSERT_EQ(zorimRegisterCommand(&interp, "unknown", cmd_rec, nullptr, 0), ZORIM_OK);
    ASSERT_EQ(eval("proc cap {args} {set ::got $args}"), ZORIM_OK);
  }

  std::string run(const std::string& script) {
    EXPECT_EQ(eval(script.c_str()), ZORIM_OK) << script;
    return result();
  }
  std::string element_of(const char* array, size_t i) {
    char* text = nullptr;
    if (!zorimArrayGet(&interp, array, std::to_string(i).c_str(), &text, 0)) return "<missing>";
    return text ? text : "";
  }
  // The elements of a list variable as foreach reads them.
  Items elements_of(const std::string& name) {
    const size_t n = std::stoul(run("catch {unset G}; set k 0; foreach x $" + name + " {set G($k) $x; incr k}; set k"));
    Items out;
    for (size_t i = 0; i < n; ++i) out.push_back(element_of("G", i));
    return out;
  }
  // The elements into e0, e1, ... and the words "$e0 $e1 ..." that name them.
  std::string set_elements(const Items& elements) {
    std::string words;
    for (size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(set_var(&interp, ("e" + std::to_string(i)).c_str(), elements[i].c_str(), -1), 0);
      words += " $e" + std::to_string(i);
    }
    return words;
  }

  // The list splitter's commands on T, where no element was written for it alone.
  void read_by_list_splitter(const Items& elements, const std::string& where, bool exact) {
    const size_t n = elements.size();
    const std::string count = run("llength $T");
    if (!exact) return;
    EXPECT_EQ(count, std::to_string(n)) << where;
    if (n > 1) {
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(run("lindex $T " + std::to_string(i)), elements[i]) << where;
    }
    run("catch {unset F B}; set k 0; foreach x $T {set F($k) $x; incr k}; list_to_array $T B");
    std::string names;
    for (size_t i = 0; i < n; ++i) names += " a" + std::to_string(i);
    run("lassign $T" + names);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(element_of("F", i), elements[i]) << where << " foreach " << i;
      EXPECT_EQ(element_of("B", i), elements[i]) << where << " list_to_array " << i;
      EXPECT_EQ(value(("a" + std::to_string(i)).c_str()), elements[i]) << where << " lassign " << i;
    }
    // lset reads the other elements as lindex does.
    if (n > 1) {
      run("set C $T; lset C " + std::to_string(n - 1) + " $e" + std::to_string(n - 1));
      EXPECT_EQ(run("llength $C"), std::to_string(n)) << where;
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(run("lindex $C " + std::to_string(i)), elements[i]) << where;
    }
  }

  // The list text in variable T, written by `writer` for `elements`, read back by every reader.
  void read_back(const Items& elements, const std::string& writer) {
    const std::string text = value("T");
    const std::string where = writer + ": " + text;
    const size_t n = elements.size();
    const bool both = std::all_of(elements.begin(), elements.end(), [](const std::string& e) { return written_for_both(e); });
    read_by_list_splitter(elements, where, both);
    const bool single = std::all_of(elements.begin(), elements.end(), [](const std::string& e) { return single_form(e); });
    // lindex's rule for a list of one element: one level of braces off, whatever the index.
    if (n == 1 && every_reader(elements[0])) {
      EXPECT_EQ(run("lindex $T 0"), elements[0]) << where;
      EXPECT_EQ(run("lindex $T 3"), elements[0]) << where;
    }
    // The word splitter's commands.
    if (single && n > 0) {
      EXPECT_EQ(run("lcount $T"), std::to_string(n)) << where;
      run("set R [lrange $T 0 end]");
      EXPECT_EQ(elements_of("R"), elements) << where;
    }
    // The evaluator after a command word: it calls `rec` once, with the elements as its words
    // where one form serves every reader.
    recorded_calls() = 0;
    EXPECT_EQ(zorimEval(&interp, ("rec " + text).c_str(), 0, 0), ZORIM_OK) << where;
    EXPECT_EQ(recorded_calls(), 1) << where;
    if (single) {
      EXPECT_EQ(recorded(), elements) << where;
    }
    // `eval` of the text alone, its first element the command word: at most that one command (or
    // `unknown`) is called, and no bracket or variable in an element is ever read.
    recorded_calls() = 0;
    char* words[] = {const_cast<char*>("eval"), const_cast<char*>(text.c_str())};
    {
      console_test::PlainStdout quiet;  // a command it calls may report its words
      zorimCommandEval(&interp, 2, words, nullptr);
    }
    EXPECT_LE(recorded_calls(), 1) << where;
    EXPECT_EQ(zorimGetVar(&interp, "::hit", -1), nullptr) << where;
  }
};

TEST_F(ListReadBack, EveryWriterAgainstEveryReader) {
  std::mt19937 rng(48);
  int exact = 0, rounds = 0;
  for (; rounds < 1500; ++rounds) {
    Items elements(1 + rng() % 4);
    for (std::string& e : elements) e = generated(rng);
    const std::string words = set_elements(elements);
    exact += std::all_of(elements.begin(), elements.end(), [](const std::string& e) { return every_reader(e); });
    const bool single = std::all_of(elements.begin(), elements.end(), [](const std::string& e) { return single_form(e); });
    const bool both = std::all_of(elements.begin(), elements.end(), [](const std::string& e) { return written_for_both(e); });
    std::string placeholders;
    for (size_t i = 0; i < elements.size(); ++i) placeholders += " x";
    struct Writer {
      const char* name;
      std::string script;
    };
    std::string one_by_one = "set T {};", sets = "set T {" + placeholders + "};";
    for (size_t i = 0; i < elements.size(); ++i) {
      one_by_one += " lappend T $e" + std::to_string(i) + ";";
      sets += " lset T " + std::to_string(i) + " $e" + std::to_string(i) + ";";
    }
    const Writer writers[] = {
        {"list", "set T [list" + words + "]"},
        {"lappend", "set T {}; lappend T" + words},
        {"lappend one by one", one_by_one},
        // lset reads the text it grows with the list splitter, which gives way for a text written
        // for the evaluator: a writer only of elements written for both.
        {"lset", both ? sets : std::string()},
        // lrange reads with the word splitter: a writer only of elements that one form serves.
        {"lrange", single ? "set T [lrange [list" + words + "] 0 end]" : std::string()},
        // One word alone is `args` as it stands, no list.
        {"args", elements.size() > 1 ? "cap" + words + "; set T $::got" : std::string()},
    };
    for (const Writer& w : writers) {
      if (w.script.empty()) continue;
      ASSERT_EQ(eval(w.script.c_str()), ZORIM_OK) << w.script << "\n" << testing::PrintToString(elements) << "\n"
                                                  << value("::errorMsg");
      read_back(elements, w.name);
      if (HasFailure()) return;
    }
    // An array's listings: each value and each pair read back, whatever the table's order.
    if (!both) continue;
    run("catch {unset A}; list_to_array [list" + words + "] A");
    for (size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(element_of("A", i), elements[i]);
    run("set P [array_to_list A]; set V [array_to_list A -values]; set W [array list A]");
    // The values come in the keys' order, which `array names` gives. A pair is a list within the
    // list: it is written in braces where its value is one that every reader reads.
    const bool pairs_exact =
        std::all_of(elements.begin(), elements.end(), [](const std::string& e) { return every_reader(e); });
    run("set K [array names A]");
    const Items keys = elements_of("K");
    ASSERT_EQ(keys.size(), elements.size()) << value("K");
    Items in_key_order;
    for (const std::string& key : keys) in_key_order.push_back(elements.at(std::stoul(key)));
    EXPECT_EQ(elements_of("V"), in_key_order) << value("V");
    EXPECT_EQ(elements_of("W"), in_key_order) << value("W");
    if (pairs_exact) {
      const Items pairs = elements_of("P");
      ASSERT_EQ(pairs.size(), elements.size()) << value("P");
      for (size_t k = 0; k < pairs.size(); ++k) {
        ASSERT_EQ(set_var(&interp, "pair", pairs[k].c_str(), -1), 0);
        EXPECT_EQ(elements_of("pair"), (Items{keys[k], in_key_order[k]})) << value("P");
      }
    }
    if (HasFailure()) return;
  }
  // Most rounds are elements every reader reads; the rest hold a quote, a backslash or a lone brace.
  EXPECT_GT(exact, rounds / 10);
  EXPECT_LT(exact, rounds * 9 / 10);
}

// Command names are list text too: `commands` and `procs` write each name as `list` does.
TEST_F(ListReadBack, CommandNameListsReadBack) {
  std::mt19937 rng(48);
  for (int round = 0; round < 200; ++round) {
    Items names(1 + rng() % 3);
    for (size_t i = 0; i < names.size(); ++i) {
      names[i] = "Q" + std::to_string(i) + generated(rng);
      ASSERT_EQ(set_var(&interp, ("n" + std::to_string(i)).c_str(), names[i].c_str(), -1), 0);
      run("proc $n" + std::to_string(i) + " {} {}");
    }
    std::sort(names.begin(), names.end());
    for (const char* listing : {"commands", "procs"}) {
      run(std::string("set T [") + listing + " Q*]; catch {unset F}; set k 0; foreach x $T {set F($k) $x; incr k}");
      Items got;
      for (size_t i = 0; i < names.size(); ++i) got.push_back(element_of("F", i));
      std::sort(got.begin(), got.end());
      EXPECT_EQ(run("llength $T"), std::to_string(names.size())) << listing << ": " << value("T");
      EXPECT_EQ(got, names) << listing << ": " << value("T");
    }
    for (size_t i = 0; i < names.size(); ++i) run("rename $n" + std::to_string(i) + " {}");
    if (HasFailure()) return;
  }
}

}  // namespace
