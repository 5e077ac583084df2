// The list commands where a script alone cannot reach: the older command set's messages, the
// sort worker's own interface and constants (no script command makes one yet).
#include "commands/data/lists.h"

#include "core_commands_fixture.h"
#include "interp/eval_internal.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <utility>

namespace {

class ListsTest : public CapturedOutputTest {
 protected:
  void use_set(int command_set) { ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, command_set), ZORIM_OK); }
};

TEST_F(ListsTest, OlderSetsEndMessagesWithLineFeedAndKeepTheirOwnText) {
  for (int set : {ZORIM_COMMANDS_OLDER, ZORIM_COMMANDS_OLDER_DEMOHOST}) {
    use_set(set);
    EXPECT_EQ(eval("lrange {a b} 0 9"), ZORIM_ERROR);
    EXPECT_EQ(value("::errorMsg"), "lrange: Invalid range value in 0 9\n");
    EXPECT_EQ(eval("lappend {} x"), ZORIM_ERROR);
    // An array cannot take the list text.
    EXPECT_EQ(eval("set h(x) 1; set g(y) 1; array_to_list h g"), ZORIM_ERROR);
    EXPECT_EQ(value("::errorMsg"), "array_to_list: Failed to set variable g\n");
    EXPECT_EQ(result(), "{x 1}");
    EXPECT_EQ(eval("lmap {x {error boom}} {a}"), ZORIM_ERROR);
    const std::string lmap_message = value("::errorMsg");
    EXPECT_EQ(lmap_message.rfind("lmap: Error ", 0), 0u) << lmap_message;
    EXPECT_NE(lmap_message.find(" calling [apply x {error boom} a]\n"), std::string::npos) << lmap_message;
    std::string out = printed();
    EXPECT_NE(out.find("lappend: variable '' does not exist\n"), std::string::npos) << out;
  }
  use_set(ZORIM_COMMANDS_CURRENT);
  EXPECT_EQ(eval("lmap {x {error boom}} {a}"), ZORIM_ERROR);
  EXPECT_EQ(value("::errorMsg").find("calling [apply"), std::string::npos);
  EXPECT_EQ(eval("array_to_list h g"), ZORIM_ERROR);
  EXPECT_EQ(value("::errorMsg"), "array_to_list: Failed to set variable 'g'\r\n");
}

TEST_F(ListsTest, SortListGivesACallerOwnedTextOrNull) {
  struct Case {
    const char* text;
    short order, nocase, integer, real;
    const char* sorted;  // null: no text
  } cases[] = {
      {nullptr, 1, 0, 0, 0, nullptr},
      {"", 1, 0, 0, 0, nullptr},
      {"{} {}", 1, 0, 0, 0, nullptr},
      {"b {x y} a", 1, 0, 0, 0, "a b {x y}"},
      {"b a", 2, 0, 0, 0, "b a"},
      {"3 -2 x 1", 1, 0, 1, 0, "-2 x 1 3"},  // "x" reads 0
      {"1 1.0 0.5", 2, 0, 0, 1, "1 1.0 0.5"},  // equal values keep their order, descending too
      {"B a C", 1, 1, 0, 0, "a B C"},
      {"{a\nb} c", 1, 0, 0, 0, " {a\nb} c"},  // a first word with a line end braced after a blank, as `list` writes it
  };
  for (const auto& c : cases) {
    zorim::HeapText sorted(zorimSortList(c.text, c.order, c.nocase, c.integer, c.real));
    if (!c.sorted) {
      EXPECT_EQ(sorted, nullptr) << (c.text ? c.text : "(null)");
    } else {
      ASSERT_NE(sorted, nullptr) << c.text;
      EXPECT_STREQ(sorted.get(), c.sorted) << c.text;
    }
  }
}

// Integer sorts of long lists with wide and narrow key ranges, equal keys written differently
// ("7", "07", "+7") and words that read as 0: the order a stable sort by the key gives.
TEST_F(ListsTest, IntegerSortsKeepTheOrderOfEqualKeysAtEverySize) {
  for (size_t n : {10u, 300u, 20000u}) {
    for (int64_t range : {int64_t{50}, int64_t{70000}, int64_t{1} << 40}) {
      std::vector<std::pair<int64_t, std::string>> items;
      std::string text;
      uint64_t seed = 12345;
      for (size_t i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const int64_t key = static_cast<int64_t>((seed >> 20) % static_cast<uint64_t>(range)) - range / 3;
        std::string word = std::to_string(key);
        if (i % 5 == 1 && key > 0) word = "0" + word;
        if (i % 7 == 2 && key > 0) word = "+" + word;
        if (i % 11 == 3) word = "w" + std::to_string(i);  // reads as 0
        items.emplace_back(word[0] == 'w' ? 0 : key, word);
        text += (i ? " " : "") + word;
      }
      for (short order : {1, 2}) {
        auto expected = items;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
          return order == 2 ? b.first < a.first : a.first < b.first;
        });
        std::string joined;
        for (const auto& item : expected) joined += (joined.empty() ? "" : " ") + item.second;
        zorim::HeapText sorted(zorimSortList(text.c_str(), order, 0, 1, 0));
        ASSERT_NE(sorted, nullptr);
        EXPECT_EQ(std::string(sorted.get()), joined) << n << " " << range << " " << order;
      }
    }
  }
  zorim::HeapText extremes(zorimSortList("9223372036854775807 -9223372036854775808 0 -1", 1, 0, 1, 0));
  EXPECT_STREQ(extremes.get(), "-9223372036854775808 -1 0 9223372036854775807");
}

TEST_F(ListsTest, ConstantsAreRefusedAndCountedWithoutChange) {
  use_set(ZORIM_COMMANDS_CURRENT);
  ASSERT_EQ(zorimCreateConst(&interp, "k", "a b  ", 0, 0), 0);
  EXPECT_EQ(eval("lappend k x"), ZORIM_ERROR);
  EXPECT_EQ(value("::errorMsg"), "lappend: Can't lappend to existing var type in k\r\n");
  EXPECT_EQ(eval("lset k 0 x"), ZORIM_ERROR);
  EXPECT_EQ(value("::errorMsg"), "lset: Variable 'k' type const not handled\r\n");
  EXPECT_EQ(eval("lcount k -var"), ZORIM_OK);
  EXPECT_EQ(result(), "2");
  EXPECT_EQ(value("k"), "a b  ");
}

}  // namespace

// `lset` of one element in a plain list writes that element's bytes alone: the variable's block
// stays where it is however long the list, where writing the list anew makes a new block each time.
TEST_F(ListsTest, SettingOneElementKeepsTheBlockAtEverySize) {
  if (!zorim::quick_paths()) GTEST_SKIP();
  use_set(ZORIM_COMMANDS_CURRENT);
  for (int n : {100, 20000}) {
    ASSERT_EQ(eval(("set l {}; set i 0; while {< $i " + std::to_string(n) + "} {lappend l a; incr i}").c_str()), ZORIM_OK);
    zorimVar* v = zorimGetVar(&interp, "l", -1);
    ASSERT_NE(v, nullptr);
    const char* block = v->val;
    int moves = 0;
    for (const std::string index : {"0", "1", "57", "end", "end-3"}) {
      ASSERT_EQ(eval(("lset l " + index + " x").c_str()), ZORIM_OK);
      moves += v->val != block;
    }
    ASSERT_EQ(eval(("set i 0; while {< $i " + std::to_string(n) + "} {lset l $i b; incr i}").c_str()), ZORIM_OK);
    moves += v->val != block;
    EXPECT_EQ(moves, 0) << n;
    ASSERT_EQ(eval("lset l end zz; lindex $l end-1"), ZORIM_OK);
    EXPECT_EQ(result(), "b");
  }
}

// Outside code that edits a list in place and says so: the next `lset` reads the new text.
TEST_F(ListsTest, SettingOneElementAfterAnOutsideEditReadsTheNewText) {
  use_set(ZORIM_COMMANDS_CURRENT);
  ASSERT_EQ(eval("set l {aa bb cc dd}; lset l 1 x; lset l 2 y"), ZORIM_OK);
  zorimVar* v = zorimGetVar(&interp, "l", -1);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(std::string(v->val), "aa x y dd");
  v->val[1] = ' ';  // "a  x y dd": two blanks, which a rebuild writes as one
  zorimPropagateValue(v);
  ASSERT_EQ(eval("lset l 1 z"), ZORIM_OK);
  EXPECT_EQ(std::string(zorimGetVar(&interp, "l", -1)->val), "a z y dd");
  EXPECT_EQ(result(), "a z y dd");
}
