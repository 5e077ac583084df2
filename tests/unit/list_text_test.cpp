// List text: splitters, joiners and escapers, including malformed and very large input.
#include "interp/list_text.h"

#include "interp/arrays.h"
#include "interp/commands/script_commands.h"
#include "interp/var_store.h"
#include "support/hash_table.h"

#include <gtest/gtest.h>

#include "eval_fixture.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "work_count.h"

namespace {

// "<null>" marks an element stored as null (an empty braced or quoted element).
using Items = std::vector<std::string>;

Items take(char** items, int count) {
  Items out;
  for (int i = 0; i < count; ++i) out.push_back(items[i] ? items[i] : "<null>");
  string_vector_free(&items, count);
  return out;
}

Items list_elements(const char* text, int keep_empty = 0, int* quoted_eol = nullptr) {
  char** items = nullptr;
  int n = zorimListElements(text, &items, quoted_eol, 0, static_cast<int16_t>(keep_empty));
  // Counting alone must agree with splitting.
  EXPECT_EQ(zorimListElements(text, nullptr, nullptr, 1, static_cast<int16_t>(keep_empty)), n) << text;
  Items got = take(items, n);
  // The readers that copy one element, or all into one block, give the same elements.
  zorim::ElementTexts block;
  block.split(text, keep_empty != 0);
  EXPECT_EQ(block.size(), got.size()) << text;
  for (size_t i = 0; i < got.size() && i < block.size(); ++i) {
    const std::string expected = got[i] == "<null>" ? "" : got[i];
    EXPECT_EQ(std::string(block[i], block.length(i)), expected) << text;
    EXPECT_EQ(std::strlen(block[i]), block.length(i)) << text;
  }
  if (keep_empty) {
    std::string one;
    for (size_t i = 0; i <= got.size(); ++i) {
      const std::string expected = i < got.size() && got[i] != "<null>" ? got[i] : "";
      EXPECT_EQ(zorim::list_element_at(text, static_cast<int64_t>(i), one, nullptr), static_cast<int>(got.size()));
      EXPECT_EQ(one, expected) << text << " at " << i;
      zorim::list_element_copy(text, static_cast<int64_t>(i), one);
      EXPECT_EQ(one, expected) << text << " at " << i;
    }
    zorim::list_element_copy(text, -1, one);
    EXPECT_EQ(one, "");
  }
  return got;
}

Items split_args(const char* text) {
  char** items = nullptr;
  int n = zorimSplitArgs(text, &items, 0, 0);
  EXPECT_EQ(zorimSplitArgs(text, nullptr, 1, 0), n) << text;
  return take(items, n);
}

Items quoted_words(const char* text) {
  char** items = nullptr;
  int n = zorimSplitQuotedWords(text, &items, 0);
  EXPECT_EQ(zorimSplitQuotedWords(text, nullptr, 1), n) << text;
  return take(items, n);
}

Items brace_groups(const char* text) {
  char** items = nullptr;
  int n = zorimSplitBraceGroups(text, &items);
  return take(items, n);
}

std::string heap(char* text) {
  std::string s = text ? text : "<null>";
  std::free(text);
  return s;
}

struct SplitCase {
  const char* text;
  Items expected;
};

TEST(ListElements, Table) {
  const SplitCase cases[] = {
      {"a {b c} d", {"a", "b c", "d"}},
      {"a\tb", {"ab"}},
      {"a \t b", {"a", "b"}},  // a dropped TAB is not the previous character
      {"x{y}z", {"xyz"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a {} b", {"a", "<null>", "b"}},
      {"a \"\" b", {"a", "<null>", "b"}},
      {"a {}", {"a"}},
      {"{a {b} \"c\"}", {"a {b} \"c\""}},  // inside braces everything stays as written
      {"{a\nb} c", {"a\nb", "c"}},          // a line end inside braces stays inside
      {"a\nb\r\nc", {"a", "b", "c"}},
      {"  \r\n a  b \n ", {"a", "b"}},
      {"a\\ b", {"a\\", "b"}},  // backslashes mean nothing here
      {"a} b", {"a}", "b"}},     // a stray closing brace is an ordinary character
      {"{a b", {"a b"}},          // an unclosed brace runs to the end
      {"\"a b", {"a b"}},
      // Plain words first, then a TAB, quote or brace inside or after one.
      {"ab\tcd", {"abcd"}},
      {"a b\"c d\" e", {"a", "bc d", "e"}},
      {"x {y} z{w}", {"x", "y", "zw"}},
      {"a\n\t b", {"a", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list_elements(c.text), c.expected) << c.text;
    list_elements(c.text, 1);  // the element readers agree with empty elements kept too
  }
}

TEST(ListElements, KeepEmpty) {
  EXPECT_EQ(list_elements("a {}", 1), (Items{"a", "<null>"}));
  EXPECT_EQ(list_elements("a \"\"", 1), (Items{"a", "<null>"}));
  // A line end emits an empty element only with keep_empty; a blank always does.
  EXPECT_EQ(list_elements("{}\na", 0), (Items{"a"}));
  EXPECT_EQ(list_elements("{}\na", 1), (Items{"<null>", "a"}));
  EXPECT_EQ(list_elements("{} a", 0), (Items{"<null>", "a"}));
}

TEST(ListElements, EmptyTextsAndCounts) {
  for (const char* text : {"", "   ", "\r\n\t ", static_cast<const char*>(nullptr)}) {
    char** items = nullptr;
    EXPECT_EQ(zorimListElements(text, &items, nullptr, 0, 1), 0);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(zorimListCount(text), 0);
  }
  EXPECT_EQ(zorimListCount("a {} {b c}"), 3);
  EXPECT_EQ(zorimListCount("a {}"), 2);  // counting keeps empty elements
}

TEST(ListElements, QuotedLineEnd) {
  int flag = 7;
  EXPECT_EQ(list_elements("\"a\"\nb", 0, &flag), (Items{"a", "b"}));
  EXPECT_EQ(flag, 1);
  list_elements("\"a\" b", 0, &flag);
  EXPECT_EQ(flag, 0);
  list_elements("{\"a\"\nb}", 0, &flag);  // inside braces a quote is only text
  EXPECT_EQ(flag, 0);
}

TEST(Splitters, RefuseAFilledVector) {
  char* one = nullptr;
  strappend(&one, "x", 0);
  char** items = &one;
  char** before = items;
  EXPECT_EQ(zorimListElements("a b", &items, nullptr, 0, 0), 0);
  EXPECT_EQ(zorimSplitArgs("a b", &items, 0, 0), 0);
  EXPECT_EQ(zorimSplitQuotedWords("a b", &items, 0), 0);
  EXPECT_EQ(zorimSplitBraceGroups("a b", &items), 0);
  EXPECT_EQ(items, before);
  std::free(one);
}

TEST(SplitArgs, Table) {
  const SplitCase cases[] = {
      {"{a b}c d", {"a b", "d"}},  // the character after a closing brace is skipped
      {"a\\ b c", {"a\\ b", "c"}},
      {"\"\" x", {"<null>", "x"}},
      {"{} x", {"<null>", "x"}},
      {"\"a \\\" b\" c", {"a \\\" b", "c"}},  // an escaped quote does not close
      {"{a {b c}} d", {"a {b c}", "d"}},
      {"{a \\} b} c", {"a \\} b", "c"}},
      {"  a\tb\r\nc\rd\ne  ", {"a", "b", "c", "d", "e"}},
      {"a\"b c\"", {"a\"b", "c\""}},  // a quote inside a plain word is text
      {"\"a\"b", {"a", "b"}},
      {"x\\", {"x\\"}},  // a final backslash stays
      {"a\\ ", {"a\\ "}},
      {"{a", {"a"}},
      {"{a\\", {"a\\"}},
      {"{a}", {"a"}},  // nothing after the brace to skip
      {"\"a", {"a"}},
      {"\"a\\", {"a\\"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_args(c.text), c.expected) << c.text;
}

TEST(SplitQuotedWords, Table) {
  const SplitCase cases[] = {
      {"a \"b c\" {d e}f", {"a", "b c", "d e", "f"}},
      {"a\"b\"c", {"a", "b", "c"}},
      {"\"\" {} x", {"x"}},  // empty words are not emitted
      {"{a {b} c}", {"a {b} c"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"\t a  \"b \" ", {"a", "b"}},
      {"\"open", {"open"}},
      {"{open {x}", {"open {x}"}},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_words(c.text), c.expected) << c.text;
}

TEST(SplitBraceGroups, Table) {
  const SplitCase cases[] = {
      {"{int x} {char y}\nz", {"int x", "char y", "z"}},
      {"int x\r\n  char y\t\n{ long {z} }", {"int x", "char y", "long {z}"}},
      {"a {b", {"a", "b"}},
      {"{}\n\n  \n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(brace_groups(c.text), c.expected) << c.text;
}

TEST(JoinList, Table) {
  char* words[] = {const_cast<char*>("a"), const_cast<char*>(""), const_cast<char*>("b c")};
  EXPECT_EQ(heap(zorimJoinList(words, 3, 0)), "a {} {b c}");
  EXPECT_EQ(heap(zorimJoinList(words, 3, 2)), "a {}");
  char* abc[] = {const_cast<char*>("a"), const_cast<char*>("b"), const_cast<char*>("c")};
  EXPECT_EQ(heap(zorimJoinList(abc, 3, 2)), "a b");
  EXPECT_EQ(heap(zorimJoinList(abc, 3, 5)), "a b c");
  char* odd[] = {nullptr, const_cast<char*>("a\nb"), const_cast<char*>("x\ty"), const_cast<char*>("{p q}"),
                 const_cast<char*>("c\rd")};
  EXPECT_EQ(heap(zorimJoinList(odd, 5, 0)), "{} {a\nb} {x\ty} {{p q}} {c\rd}");
  EXPECT_EQ(zorimJoinList(abc, 0, 0), nullptr);
  EXPECT_EQ(zorimJoinList(nullptr, 3, 0), nullptr);
}

TEST(JoinList, ElementsSurviveAJoinAndSplit) {
  // Words with line ends, blanks, tabs and empty texts come back as they went in.
  const Items words = {"a", "", "b c", "x\ny", "p\r\nq", "t\tu", "plain"};
  std::vector<char*> ptrs;
  for (const auto& w : words) ptrs.push_back(const_cast<char*>(w.c_str()));
  std::string joined = heap(zorimJoinList(ptrs.data(), static_cast<int>(ptrs.size()), 0));
  Items back = list_elements(joined.c_str(), 1);
  for (auto& w : back)
    if (w == "<null>") w.clear();
  EXPECT_EQ(back, words);
  Items args = split_args(joined.c_str());
  for (auto& w : args)
    if (w == "<null>") w.clear();
  EXPECT_EQ(args, words);
}

// Each word joined after a command name must come back as that one word from the list splitter
// and, where one text serves both, from the evaluator, and never make the evaluator run anything
// else. Where no text serves both (an unpaired '"', a final backslash) the list splitter wins
// and the evaluator still reads one word.
class JoinedWords : public eval_test::EvalTest {};

TEST_F(JoinedWords, ReadBackAsTheSameWord) {
  enum Readers { kAll, kNotWords, kList };  // kNotWords: not the word splitter; kList: only the list splitter
  struct Case {
    const char* word;
    const char* text;
    Readers exact;
  };
  const Case cases[] = {
      {"plain", "rec plain", kAll},
      {"b c", "rec {b c}", kAll},
      {"x} ; evil {", R"(rec "x} ; evil {")", kAll},
      {"[evil]", "rec {[evil]}", kAll},
      {"a;evil", "rec {a;evil}", kAll},
      {"a\nevil", "rec {a\nevil}", kAll},
      {"$x", "rec {$x}", kAll},
      {"$(", "rec {$(}", kAll},
      {"a$", "rec a$", kAll},  // a dollar with no name after it stays text
      {"$-$$", "rec $-$$", kAll},
      {"a}b", "rec a}b", kAll},
      {"a]b", "rec a]b", kAll},
      {"a\\;b", "rec a\\;b", kAll},  // a backslash pair the evaluator takes as it stands
      {"a\\\"b", "rec {a\\\"b}", kAll},
      {"a\"b\"c", "rec {a\"b\"c}", kAll},
      {"a{b", R"(rec "a{b")", kAll},
      {"p q}", R"(rec "p q}")", kAll},
      {"{", R"(rec "{")", kAll},
      {"}{", R"(rec "}{")", kAll},
      {"{a}b", "rec {{a}b}", kAll},
      {"{a", R"(rec "{a")", kAll},
      {"{*}", "rec {{*}}", kAll},  // not the expansion marker
      {"*", "rec *", kAll},
      {"#a", "rec #a", kAll},
      {"x}\\$y", "rec x}\\$y", kAll},
      {"x{\\$y", R"(rec "x{\$y")", kAll},  // a pair stays a pair inside the quotes
      {"x} \"[evil]\" $y {", R"(rec "x} "{"[evil]" $y }"{")", kNotWords},  // in pieces
      {"{$a", R"(rec "{"{$a})", kNotWords},
      {"a b\\", "rec \"a b\"\\\t", kList},  // the list splitter drops the TAB
      {"a\\", "rec \"a\"\\\t", kList},
      {"a\"b", "rec {a\"b}", kList},
      {"\"{", R"(rec {"}"{")", kList},
  };
  for (const Case& c : cases) {
    char* words[] = {const_cast<char*>("rec"), const_cast<char*>(c.word)};
    const std::string text = heap(zorimJoinList(words, 2, 0));
    EXPECT_EQ(text, c.text) << c.word;
    EXPECT_EQ(list_elements(text.c_str(), 1), (Items{"rec", c.word})) << text;
    if (c.exact == kAll) {
      EXPECT_EQ(split_args(text.c_str()), (Items{"rec", c.word})) << text;
    }
    eval_test::recorded().clear();
    ASSERT_EQ(eval(text.c_str()), 0) << text;
    ASSERT_EQ(eval_test::recorded().size(), 1u) << text;
    const std::vector<std::string>& got = eval_test::recorded()[0];
    ASSERT_EQ(got.size(), 2u) << text;
    if (c.exact != kList) {
      EXPECT_EQ(got[1], c.word) << text;
    }
  }
}

// A script built from words is read by the evaluator alone: where no text serves both readers
// the evaluator gets the word with backslashes before '"', '$', '[' and a final backslash,
// which the text-using commands drop (zorimUnescape).
TEST_F(JoinedWords, ScriptsAreWrittenForTheEvaluator) {
  const char* const cases[][2] = {
      {"a b\\", R"(rec "a b\\")"},
      {"a\"b", R"(rec "a\"b")"},
      {"\"{", R"(rec "\"{")"},
      {"x} \"[evil]\" $y {", R"(rec "x} "{"[evil]" $y }"{")"},  // one text serves both
  };
  for (const auto& c : cases) {
    std::string text = "rec ";
    zorim::append_list_word(text, c[0], false, zorim::WordReader::Script);
    EXPECT_EQ(text, c[1]) << c[0];
    eval_test::recorded().clear();
    ASSERT_EQ(eval(text.c_str()), 0) << text;
    ASSERT_EQ(eval_test::recorded().size(), 1u) << text;
    std::string read = eval_test::recorded()[0].at(1), meant = c[0];
    EXPECT_STREQ(zorimUnescape(read.data()), zorimUnescape(meant.data())) << text;
  }
}

TEST_F(JoinedWords, GroupsStandAndACommentIsNotMade) {
  char* group[] = {const_cast<char*>("rec"), const_cast<char*>("{a b}"), const_cast<char*>("{}")};
  EXPECT_EQ(heap(zorimJoinList(group, 3, 0)), "rec {{a b}} {{}}");  // written again: one element each
  // A first word whose group `eval`, which runs a leading brace group's content, would take for
  // a comment or more commands is braced after a blank: `eval` reads that text as words, and the
  // group still holds the whole element for `lindex`'s reading of a one-element list.
  char* first[] = {const_cast<char*>("#rec"), const_cast<char*>("x"), const_cast<char*>("a;b c"),
                   const_cast<char*>("a b")};
  EXPECT_EQ(heap(zorimJoinList(first, 2, 0)), " {#rec} x");
  EXPECT_EQ(heap(zorimJoinList(first + 2, 2, 0)), " {a;b c} {a b}");
  EXPECT_EQ(heap(zorimJoinList(first + 2, 1, 0)), " {a;b c}");
  EXPECT_EQ(heap(zorimJoinList(first + 3, 1, 0)), "{a b}");
  add("#rec", eval_test::cmd_rec);
  add("a;b c", eval_test::cmd_rec);
  for (const char* text : {" {#rec} x", " {a;b c}"}) {
    char* words[] = {const_cast<char*>("eval"), const_cast<char*>(text)};
    ASSERT_EQ(zorimCommandEval(&interp, 2, words, nullptr), 0) << text;
  }
  EXPECT_EQ(eval_test::recorded(), (std::vector<std::vector<std::string>>{{"#rec", "x"}, {"a;b c"}}));
}

TEST(JoinList, TextsTheEvaluatorReadsAsWords) {
  const std::pair<const char*, bool> cases[] = {
      {"rec a {b c} \"d\" $ a$", true},
      {"rec {\"} \"}\"{[x]}", false},  // the quote shields the brace: the bracket runs
      {"rec a;b", false},
      {"rec a\nb", false},
      {"rec $v", false},
      {"rec {*}a", false},
      {"rec {*}\"a\"", true},  // before a quote the marker is text
      {"rec {\"} a", true},     // the group runs to the end of the text
      {"rec a\n", true},
      {"", true},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(zorim::reads_as_literal_words(text), literal) << text;
}

// A word written for the list splitter alone leaves the evaluator inside a group that a later
// word closes: that text is written for the evaluator; one without such a word stays as it is.
TEST_F(JoinedWords, ATextTheEvaluatorWouldRunIsWrittenForIt) {
  char* hostile[] = {const_cast<char*>("rec"), const_cast<char*>("\""), const_cast<char*>("}[set ::hit 1]")};
  const std::string text = heap(zorimJoinList(hostile, 3, 0));
  EXPECT_EQ(text, R"(rec "\"" "}"{[set ::hit 1]})");
  std::string raw = "rec {\"} \"}\"{[set ::hit 1]}";
  zorim::secure_list_text(raw);
  EXPECT_EQ(raw, text);
  ASSERT_EQ(eval(text.c_str()), 0);
  EXPECT_EQ(zorimGetVar(&interp, "::hit", -1), nullptr);
  EXPECT_EQ(eval_test::recorded(), (std::vector<std::vector<std::string>>{{"rec", "\\\"", "}[set ::hit 1]"}}));
  std::string plain = "rec {\"} a";
  zorim::secure_list_text(plain);
  EXPECT_EQ(plain, "rec {\"} a");
}

// Generated elements written by the joiner come back whole from the list splitter, alone and
// among others; elements a single form serves (no unpaired '"', no final backslash) also from
// the word splitter. Characters are drawn mostly from those the readers act on.
Items generated_elements(std::mt19937& rng, size_t count) {
  static const std::string kChars = "{}\"\\$[]; \t\r\n#*()ab";
  Items out;
  for (size_t n = 0; n < count; ++n) {
    std::string e;
    for (size_t k = rng() % 7; k > 0; --k) e += kChars[rng() % kChars.size()];
    out.push_back(e);
  }
  return out;
}

std::string joined(const Items& words) {
  std::vector<char*> ptrs;
  for (const auto& w : words) ptrs.push_back(const_cast<char*>(w.c_str()));
  return heap(zorimJoinList(ptrs.data(), static_cast<int>(ptrs.size()), 0));
}

// The words as append_list_word writes them, one blank apart, before any rewrite for the
// evaluator; `exact` ends false when some word was written for the list splitter alone.
std::string as_written(const Items& words, bool first_is_first, bool& exact) {
  std::string text;
  exact = true;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) text += ' ';
    exact &= zorim::append_list_word(text, words[i], first_is_first && i == 0);
  }
  return text;
}

Items read_back(const std::string& text) {
  Items back = list_elements(text.c_str(), 1);
  for (auto& w : back)
    if (w == "<null>") w.clear();
  return back;
}

// Words mostly of the characters the readers act on, some holding a bracket that would set
// ::hit, a variable that would be read, or a quote and brace that end a group early.
Items hostile_elements(std::mt19937& rng, size_t count) {
  static const char* const kFragments[] = {"[set ::hit 1]", "$v", "${v}", "\"}", "{\"", "\"; set ::hit 1;"};
  Items out = generated_elements(rng, count);
  for (std::string& e : out)
    if (rng() % 3 == 0) e.insert(rng() % (e.size() + 1), kFragments[rng() % std::size(kFragments)]);
  return out;
}

// Texts written by the joiner: `rec` and its words, run by the evaluator, call `rec` alone with
// one word per element; no bracket runs (::hit stays unset, no other command is called) and no
// variable is read (`v` is unset: reading it fails). Where no word needed writing for the
// evaluator instead, the list splitter reads back the exact words, alone and among others.
TEST_F(JoinedWords, GeneratedElementsReadBackAndRunNothing) {
  add("unknown", eval_test::cmd_unknown);
  std::mt19937 rng(36);
  int rewritten = 0;
  for (int round = 0; round < 20000; ++round) {
    Items words = round % 2 ? hostile_elements(rng, 1 + rng() % 4) : generated_elements(rng, 1 + rng() % 4);
    words.insert(words.begin(), "rec");
    bool exact = true;
    const std::string raw = as_written(words, true, exact);
    const std::string text = joined(words);
    if (text == raw) {
      ASSERT_EQ(read_back(text), words) << text;
    } else {
      ++rewritten;
      ASSERT_FALSE(exact) << text;
      ASSERT_FALSE(zorim::reads_as_literal_words(raw)) << raw;
      ASSERT_TRUE(zorim::reads_as_literal_words(text)) << text;
    }
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string one = joined({words[i]});
      if (one == as_written({words[i]}, true, exact)) {
        ASSERT_EQ(read_back(one), Items{words[i]}) << one;
      }
    }
    eval_test::recorded().clear();
    ASSERT_EQ(eval(text.c_str()), 0) << text;
    ASSERT_EQ(zorimGetVar(&interp, "::hit", -1), nullptr) << text;
    ASSERT_EQ(eval_test::recorded().size(), 1u) << text;
    ASSERT_EQ(eval_test::recorded()[0][0], "rec") << text;
    if (text != raw) {
      ASSERT_EQ(eval_test::recorded()[0].size(), words.size()) << text;
    }
  }
  // The fragments make some texts need the evaluator's form; most never do.
  EXPECT_GT(rewritten, 0);
  EXPECT_LT(rewritten, 2000);
}

// Dictionary text: keys and values written by the dictionary writer read back in pairs, unless
// the text had to be written for the evaluator instead.
class DictText : public eval_test::EvalTest {};

TEST_F(DictText, GeneratedKeysAndValuesReadBack) {
  std::mt19937 rng(36);
  ASSERT_EQ(set_var(&interp, "d", "", -1), 0);
  zorimVar* d = zorimGetVar(&interp, "d", -1);
  ASSERT_NE(d, nullptr);
  d->type = ZORIM_VAR_DICTIONARY;
  d->table = new hash_table(50, 0);
  for (int round = 0; round < 300; ++round) {
    const Items pair = generated_elements(rng, 2);
    d->table->clear();
    ASSERT_TRUE(d->table->set(pair[0].c_str(), pair[1].c_str(), 1));
    const std::string text = heap(zorimDictToList(&interp, d));
    bool exact = true;
    if (text == as_written(pair, false, exact)) {
      ASSERT_EQ(read_back(text), pair) << text;
    } else {
      // Rewritten where the evaluator would have read more than words.
      ASSERT_FALSE(exact) << text;
      ASSERT_TRUE(zorim::reads_as_literal_words(text)) << text;
    }
  }
}

TEST(JoinArgsFrom, Table) {
  char* w[] = {const_cast<char*>("w"), const_cast<char*>("{{a b}}"), const_cast<char*>("c")};
  EXPECT_EQ(heap(zorimJoinArgsFrom(w, 3, 1)), "{a b} c");
  EXPECT_STREQ(w[1], "{{a b}}");  // the caller's words are left alone
  EXPECT_EQ(heap(zorimJoinArgsFrom(w, 3, 2)), "c");
  char* single[] = {const_cast<char*>("{x y}")};
  EXPECT_EQ(heap(zorimJoinArgsFrom(single, 1, 0)), "{x y}");  // a single word is copied as it is
  char* v[] = {const_cast<char*>("{p}"), const_cast<char*>("{q r"), const_cast<char*>("{}"), const_cast<char*>("s\nt")};
  EXPECT_EQ(heap(zorimJoinArgsFrom(v, 4, 0)), "p {{q r}  {s\nt}");
  EXPECT_EQ(zorimJoinArgsFrom(v, 4, 4), nullptr);
  EXPECT_EQ(zorimJoinArgsFrom(nullptr, 4, 0), nullptr);
}

TEST(Escaping, EscapeAndUnescape) {
  EXPECT_EQ(heap(zorimEscapeText("C:\\d$x")), "C:\\\\d\\$x");
  EXPECT_EQ(heap(zorimEscapeText("[a]{b}")), "\\[a\\]\\{b\\}");
  EXPECT_EQ(heap(zorimEscapeText(nullptr)), "");
  EXPECT_EQ(heap(zorimEscapeForList("{a} \\$")), "\\{a\\} \\\\\\$");
  EXPECT_EQ(heap(zorimEscapeForList(nullptr)), "");

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"x\\qy", "xqy"},      {"ab\\", "ab\\"},       {"a\\r\\n\\tb", "a\r\n\tb"},
      {"\\\\r", "\\r"},      {"\\$\\{\\}", "${}"},   {"", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(zorimUnescape(text.data()), text.data());
    EXPECT_STREQ(text.c_str(), c.out) << c.in;
  }
  EXPECT_EQ(zorimUnescape(nullptr), nullptr);
}

TEST(Escaping, UnescapeUndoesEscapeForRandomBytes) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> len(0, 40), byte(1, 255), pick(0, 9);
  const char specials[] = "\\$[]{}rnt";
  for (int round = 0; round < 2000; ++round) {
    std::string t;
    for (int i = len(rng); i > 0; --i)
      t.push_back(pick(rng) < 4 ? specials[pick(rng) % 9] : static_cast<char>(byte(rng)));
    char* escaped = zorimEscapeText(t.c_str());
    ASSERT_NE(escaped, nullptr);
    std::string appended = "<";
    zorim::append_escaped_text(appended, t);
    EXPECT_EQ(appended, "<" + std::string(escaped));
    EXPECT_EQ(std::string(zorimUnescape(escaped)), t);
    std::free(escaped);
  }
}

// Malformed text of every kind runs to its end without reading past it.
TEST(Splitters, MalformedInput) {
  std::string many_braces(1000000, '{');
  std::string many_brackets(1000000, '[');
  const char* texts[] = {"a\\ ", "{a\\", "[a\\", "${a", "\"", "\\", "{", "}", many_braces.c_str(),
                         many_brackets.c_str()};
  for (const char* t : texts) {
    char** items = nullptr;
    int n = zorimListElements(t, &items, nullptr, 0, 1);
    string_vector_free(&items, n);
    n = zorimSplitArgs(t, &items, 0, 0);
    string_vector_free(&items, n);
    n = zorimSplitQuotedWords(t, &items, 0);
    string_vector_free(&items, n);
    n = zorimSplitBraceGroups(t, &items);
    string_vector_free(&items, n);
    std::string copy = t;
    zorimUnescape(copy.data());
    std::free(zorimEscapeText(t));
  }
}

TEST(Performance, MillionElementsSplitAndJoinLinearly) {
  auto list_of = [](size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
      text += i % 2 ? "{elem nt}" : "element9";
      text += ' ';
    }
    return text;
  };
  auto round_trip = [](const std::string& text, int expected) {
    char** items = nullptr;
    int n = zorimListElements(text.c_str(), &items, nullptr, 0, 0);
    EXPECT_EQ(n, expected);
    char* joined = zorimJoinList(items, n, 0);
    char** args = nullptr;
    int m = zorimSplitArgs(joined ? joined : "", &args, 0, 0);
    EXPECT_EQ(m, n);
    std::string head = joined ? std::string(joined, 20) : "";
    std::free(joined);
    string_vector_free(&items, n);
    string_vector_free(&args, m);
    return head;
  };
  EXPECT_EQ(round_trip(list_of(1000000), 1000000), "element9 {elem nt} e");
  auto counted = [&](size_t n) {
    const std::string text = list_of(n);
    return work_count::work_of([&] { round_trip(text, static_cast<int>(n)); });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 20000));
}

}  // namespace
