// Tokenisers into string vectors and the string-vector sort.
#include "support/tokenise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/heapstr.h"
#include "time_limit.h"
#include "work_count.h"

namespace {

using Items = std::vector<std::optional<std::string>>;
// This is a shorthand for an absent item, which stands for a null entry in a tokeniser's output.
constexpr std::nullopt_t null = std::nullopt;

// Owns the vector a tokeniser fills and turns it into comparable values.
struct Vec {
  char** items = nullptr;
  int count = 0;
  // The destructor releases the count entries and the holder through the library's own free, so
  // each test frees what the tokeniser allocated.
  ~Vec() { string_vector_free(&items, count); }
  Items values() const {
    Items out;
    // A null entry becomes nullopt rather than "", so expectations can tell a null item from an
    // empty string.
    for (int i = 0; i < count; ++i) out.push_back(items[i] ? std::optional<std::string>(items[i]) : null);
    return out;
  }
};

// The split function receives the holder and returns the item count. When the count is zero, the
// holder must still be null, meaning an empty result leaves no allocation behind.
template <typename Split>
Items split(Split fn) {
  Vec v;
  v.count = fn(&v.items);
  if (v.count == 0) {
    EXPECT_EQ(v.items, nullptr);
  }
  return v.values();
}

TEST(Tokenise, FirstSetCharPos) {
  // The position is one-based, so the ',' at index 3 gives 4. A result of 0 means no byte of the
  // set occurs or the text is null.
  EXPECT_EQ(first_set_char_pos("a b,c", ",\xFF"), 4);
  EXPECT_EQ(first_set_char_pos("abc", "xyz"), 0);
  EXPECT_EQ(first_set_char_pos(nullptr, "a"), 0);
}

TEST(Tokenise, SplitAtCharRuns) {
  // A leading run of separators gives one null item and a trailing run gives none. A text made
  // only of separators gives a single null, and an empty set returns the whole text.
  EXPECT_EQ(split([](char*** h) { return split_at_chars("  a b ", h, " "); }), (Items{null, "a", "b"}));
  EXPECT_EQ(split([](char*** h) { return split_at_chars("a,;b", h, ",;"); }), (Items{"a", "b"}));
  EXPECT_EQ(split([](char*** h) { return split_at_chars("   ", h, " "); }), (Items{null}));
  EXPECT_EQ(split([](char*** h) { return split_at_chars("ab", h, ""); }), (Items{"ab"}));
  EXPECT_EQ(split([](char*** h) { return split_at_chars("", h, " "); }), Items{});
  EXPECT_EQ(split([](char*** h) { return split_at_chars(nullptr, h, " "); }), Items{});
}

TEST(Tokenise, SplitByEachSetChar) {
  // Each separator byte ends an item on its own. So ",," yields a null between its neighbours, a
  // trailing separator adds a final null, and "," alone yields two nulls.
  EXPECT_EQ(split([](char*** h) { return split_by_char_set("a,,b", h, ","); }), (Items{"a", null, "b"}));
  EXPECT_EQ(split([](char*** h) { return split_by_char_set("a,", h, ","); }), (Items{"a", null}));
  EXPECT_EQ(split([](char*** h) { return split_by_char_set(",", h, ","); }), (Items{null, null}));
  EXPECT_EQ(split([](char*** h) { return split_by_char_set(",a;b", h, ",;"); }), (Items{null, "a", "b"}));
  EXPECT_EQ(split([](char*** h) { return split_by_char_set("", h, ","); }), Items{});
  EXPECT_EQ(split([](char*** h) { return split_by_char_set("a", h, nullptr); }), Items{});
}

TEST(Tokenise, SplitAtDelimiterString) {
  // With the last argument 1, a leading delimiter and each pair of adjacent delimiters give an
  // empty "" item; with 0 they are dropped. A trailing delimiter adds nothing in either mode.
  EXPECT_EQ(split([](char*** h) { return split_string("a::b::", h, "::", 0); }), (Items{"a", "b"}));
  EXPECT_EQ(split([](char*** h) { return split_string("a::b::", h, "::", 1); }), (Items{"a", "b"}));
  EXPECT_EQ(split([](char*** h) { return split_string("::a", h, "::", 1); }), (Items{"", "a"}));
  EXPECT_EQ(split([](char*** h) { return split_string("::a", h, "::", 0); }), (Items{"a"}));
  EXPECT_EQ(split([](char*** h) { return split_string("a::::b", h, "::", 1); }), (Items{"a", "", "b"}));
  // Scanning from the left, the first "::" sits at index 1, so the third colon stays with the next
  // item as ":b".
  EXPECT_EQ(split([](char*** h) { return split_string("a:::b", h, "::", 0); }), (Items{"a", ":b"}));
  EXPECT_EQ(split([](char*** h) { return split_string("::", h, "::", 0); }), Items{});
  EXPECT_EQ(split([](char*** h) { return split_string("abc", h, "", 1); }), Items{});
  EXPECT_EQ(split([](char*** h) { return split_string_nocase("aXbxc", h, "x"); }), (Items{"a", "b", "c"}));
  // The 'x' key matches 'X' too, so every separator run disappears and only "A" is left.
  EXPECT_EQ(split([](char*** h) { return split_string_nocase("xxAxX", h, "x"); }), (Items{"A"}));
}

TEST(Tokenise, StrtokCollapsesRuns) {
  EXPECT_EQ(split([](char*** h) { return strtok_to_array("  a b  c ", h, " "); }), (Items{"a", "b", "c"}));
  EXPECT_EQ(split([](char*** h) { return strtok_to_array(",,,", h, ","); }), Items{});
  // Re-entrant: one tokenisation inside another's use does not disturb it.
  Vec outer;
  outer.count = strtok_to_array("a b;c d", &outer.items, ";");
  ASSERT_EQ(outer.count, 2);
  EXPECT_EQ(split([&](char*** h) { return strtok_to_array(outer.items[1], h, " "); }), (Items{"c", "d"}));
  EXPECT_EQ(outer.values(), (Items{"a b", "c d"}));
}

TEST(Tokenise, CsvLine) {
  const char* line = "a,\"b,c\",,d";
  // A quoted field keeps its comma and loses its quotes, and the empty field between ",," is
  // dropped. A limit of 2 stops after the second item.
  EXPECT_EQ(split([&](char*** h) { return split_csv_line(line, h, ",", 0); }), (Items{"a", "b,c", "d"}));
  EXPECT_EQ(split([&](char*** h) { return split_csv_line(line, h, ",", 2); }), (Items{"a", "b,c"}));
  // With null separators, CR and LF end items, and a CR inside quotes is dropped, so "p\rq"
  // becomes "pq".
  EXPECT_EQ(split([](char*** h) { return split_csv_line("x\r\ny\n\"p\rq\"", h, nullptr, 0); }), (Items{"x", "y", "pq"}));
  EXPECT_EQ(split([](char*** h) { return split_csv_line("a;b", h, ";", 0); }), (Items{"a;b"}));  // separators unused
  EXPECT_EQ(split([](char*** h) { return split_csv_line("\"", h, ",", 0); }), Items{});
  EXPECT_EQ(split([](char*** h) { return split_csv_line("\"\",,\"\"", h, ",", 0); }), Items{});
  // Keeping empty fields: every comma ends one; empty lines and the LF of CR LF end none.
  EXPECT_EQ(split([](char*** h) { return split_csv_fields("\"\",,\"\"", h, 0, 1); }), (Items{"", "", ""}));
  // Trace: "a", "", "b", then "" for the comma before the first CR LF. The empty line adds
  // nothing, ",x" gives "" and "x", and the final LF adds nothing.
  EXPECT_EQ(split([](char*** h) { return split_csv_fields("a,,b,\r\n\r\n,x\n", h, 0, 1); }),
            (Items{"a", "", "b", "", "", "x"}));
  EXPECT_EQ(split([](char*** h) { return split_csv_fields("a,,b", h, 2, 1); }), (Items{"a", ""}));

  Vec full;
  full.count = split_csv_line("a", &full.items, ",", 0);
  char** before = full.items;
  // The holder already points at items, so the call returns 0 and the pointer and its items stay
  // untouched.
  EXPECT_EQ(split_csv_line("b,c", &full.items, ",", 0), 0);  // a non-empty holder is refused
  EXPECT_EQ(full.items, before);
}

TEST(Tokenise, HostileInputs) {
  std::string seps(1 << 20, ',');
  // Over 2^20 commas, split_at_chars gives one null item and strtok and csv give none. Keeping
  // empties, split_string gives one "" for the leading comma plus one per adjacent pair: 1 + (2^20
  // - 1) = 2^20 items. Splitting by each set char gives 2^20 + 1 items.
  EXPECT_EQ(split([&](char*** h) { return split_at_chars(seps.c_str(), h, ","); }).size(), 1u);
  EXPECT_EQ(split([&](char*** h) { return strtok_to_array(seps.c_str(), h, ","); }).size(), 0u);
  EXPECT_EQ(split([&](char*** h) { return split_csv_line(seps.c_str(), h, ",", 0); }).size(), 0u);
  EXPECT_EQ(split([&](char*** h) { return split_string(seps.c_str(), h, ",", 1); }).size(), seps.size());
  Vec by_set;
  by_set.count = split_by_char_set(seps.c_str(), &by_set.items, ",");
  EXPECT_EQ(by_set.count, (1 << 20) + 1);

  std::string high;
  for (int c = 0x80; c <= 0xFF; ++c) high += static_cast<char>(c);
  std::string set = "\xE9\xFF";
  // The text holds bytes 0x80 to 0xFF once each. 0xE9 splits it in the middle, and 0xFF, the last
  // byte, adds a trailing null, which makes three items.
  EXPECT_EQ(split([&](char*** h) { return split_by_char_set(high.c_str(), h, set.c_str()); }).size(), 3u);
  // Case folding leaves bytes above 0x7f alone. So only the 0xC9 byte itself splits, not 0xE9, and
  // two items result.
  EXPECT_EQ(split([&](char*** h) { return split_string_nocase(high.c_str(), h, "\xC9"); }).size(), 2u);
  EXPECT_EQ(split([&](char*** h) { return split_csv_line(high.c_str(), h, ",", 0); }), (Items{high}));
}

TEST(Tokenise, ManyItemsAreLinear) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "abcd ";  // 1 MB
  Vec v;
  v.count = split_string(text.c_str(), &v.items, " ", 0);
  Vec w;
  w.count = split_at_chars(text.c_str(), &w.items, " ");
  auto counted = [&](size_t n) {
    std::string part;
    for (size_t i = 0; i < n; ++i) part += "abcd ";
    return work_count::work_of([&] {
      Vec a, b;
      a.count = split_string(part.c_str(), &a.items, " ", 0);
      b.count = split_at_chars(part.c_str(), &b.items, " ");
    });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 10000));
  EXPECT_EQ(v.count, 200000);
  EXPECT_EQ(w.count, 200000);
}

Items sorted(std::vector<const char*> in, short order, short nocase) {
  Vec v;
  for (const char* s : in) {
    char* copy = const_cast<char*>(s);
    // The pointer to each string is appended one at a time, and the call returns the new count. A
    // nullptr in the input stays a null entry.
    v.count = string_vector_append(&v.items, v.count, &copy, 1, 0);
  }
  sort_string_array(v.items, v.count, order, nocase);
  return v.values();
}

TEST(Sort, StringArrays) {
  // Order 1 is ascending by raw bytes, so 'A' (65) comes before 'a' (97).
  EXPECT_EQ(sorted({"b", "A", "a"}, 1, 0), (Items{"A", "a", "b"}));
  EXPECT_EQ(sorted({"b", "A", "a"}, 0, 0), (Items{"b", "a", "A"}));
  // Only the last slot is checked, because "A" and "a" tie when case is ignored and their order is
  // not fixed.
  Items ci = sorted({"b", "A", "a"}, 1, 1);
  EXPECT_EQ(ci[2], "b");
  EXPECT_EQ(sorted({"a", "B", "c"}, 2, 1), (Items{"c", "B", "a"}));  // any order but 1 is descending
  EXPECT_EQ(sorted({"a", "_b"}, 1, 1), (Items{"_b", "a"}));           // folded to lower case
  EXPECT_EQ(sorted({"\xE9", "z"}, 1, 0), (Items{"z", "\xE9"}));        // bytes compare unsigned
  // Null items sort as "" instead of crashing the comparator.
  EXPECT_EQ(sorted({"b", nullptr, "a"}, 1, 0), (Items{null, "a", "b"}));
  EXPECT_EQ(sorted({"b", nullptr, "a"}, 0, 1), (Items{"b", "a", null}));
  // A null array with a nonzero count must return without touching memory.
  sort_string_array(nullptr, 3, 1, 0);
}

TEST(Sort, DoublesTotalOrder) {
  double a = 0.3, b = 0.5, nan = std::nan(""), one = 1.0, inf = HUGE_VAL;
  EXPECT_LT(qsort_cmp_double(&a, &b), 0);
  EXPECT_GT(qsort_cmp_double(&b, &a), 0);
  EXPECT_EQ(qsort_cmp_double(&a, &a), 0);
  // The comparator puts NaN after every number, including +inf, and counts two NaNs as equal,
  // which gives qsort a total order.
  EXPECT_GT(qsort_cmp_double(&nan, &one), 0);
  EXPECT_LT(qsort_cmp_double(&inf, &nan), 0);
  EXPECT_EQ(qsort_cmp_double(&nan, &nan), 0);

  std::vector<double> v = {3, nan, -1, nan, 2, -HUGE_VAL};
  std::qsort(v.data(), v.size(), sizeof(double), qsort_cmp_double);
  EXPECT_EQ(v[0], -HUGE_VAL);
  EXPECT_EQ(v[1], -1);
  EXPECT_EQ(v[3], 3);
  // The expected order is -inf, -1, 2, 3 and then both NaNs at the end.
  EXPECT_TRUE(std::isnan(v[4]) && std::isnan(v[5]));
}

}  // namespace
