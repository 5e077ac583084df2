// Insertion-ordered key/value lists.
#include "support/kv_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(KvList, DuplicateKeys) {
  kv_list l;
  kv_node* a = l.add("key");
  ASSERT_NE(a, nullptr);
  // A duplicate text key returns the existing node without raising count; an empty or null key is
  // refused.
  EXPECT_EQ(l.add("key"), a);
  EXPECT_EQ(l.count, 1);
  EXPECT_EQ(l.add(""), nullptr);
  EXPECT_EQ(l.add(nullptr), nullptr);

  int x = 0;
  kv_node* p = l.add_ptr(&x);
  ASSERT_NE(p, nullptr);
  // Unlike add, add_ptr returns nullptr for a pointer already present, and key_at exposes that
  // pointer's value as intptr_t.
  EXPECT_EQ(l.add_ptr(&x), nullptr);
  EXPECT_EQ(l.find_ptr(&x), p);
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.key_at(1), reinterpret_cast<intptr_t>(&x));
  // Positions are 0-based: with two nodes, 2 and -1 are both out of range.
  EXPECT_EQ(l.item(2), nullptr);
  EXPECT_EQ(l.item(-1), nullptr);
}

TEST(KvList, NocaseEndsWithClear) {
  kv_list l;
  l.nocase = 1;
  l.add("KEY");
  EXPECT_NE(l.find("key"), nullptr);
  l.clear();
  // clear also resets nocase, so after it "key" no longer finds "KEY".
  EXPECT_EQ(l.nocase, 0);
  l.add("KEY");
  EXPECT_EQ(l.find("key"), nullptr);
  EXPECT_NE(l.find("KEY"), nullptr);
}

TEST(KvList, PrefixRulesOfFindAndRemove) {
  kv_list l;
  l.add("abc");
  l.add("abd");
  struct Case {
    const char* key;
    int n;
    const char* found;
  } finds[] = {{"abX", 3, nullptr}, {"ab", 5, "abc"}, {"abd", 0, "abd"}, {"abdz", 3, "abd"}, {"ab", 0, nullptr}};
  // For find, a count longer than the search key still matches a stored key that starts with it
  // ("ab",5 finds "abc"); 0 asks for an exact match, so "ab",0 finds nothing, while "abdz",3
  // compares only "abd".
  for (const auto& c : finds) {
    kv_node* n = l.find(c.key, c.n);
    if (!c.found)
      EXPECT_EQ(n, nullptr) << c.key << " " << c.n;
    else
      EXPECT_STREQ(n ? reinterpret_cast<char*>(n->key) : "<none>", c.found) << c.key << " " << c.n;
  }
  // remove compares n chars of both keys: "ab" against "abc" differs at the third.
  EXPECT_EQ(l.remove("ab", 5), 0);
  EXPECT_EQ(l.remove("abz", 2), 1);  // the first two chars match "abc"
  EXPECT_EQ(l.count, 1);
  // Only "abd" is left at position 0 after "abc" went.
  EXPECT_STREQ(reinterpret_cast<char*>(l.key_at(0)), "abd");
}

TEST(KvList, ValuesOfEitherKindSwapWithoutLeaks) {
  kv_list l;
  l.set_int("k", 5);
  EXPECT_EQ(l.get_int("k"), 5);
  EXPECT_EQ(l.get_str("k"), nullptr);
  // One node switches between integer and text values: get_str returns null for an integer, and
  // get_int returns 0 for text.
  l.set_str("k", "text");  // the integer must not be freed
  EXPECT_STREQ(l.get_str("k"), "text");
  EXPECT_EQ(l.get_int("k"), 0);  // a text node reads as 0, not pointer bits
  l.set_int("k", 7);             // the text must be freed (the leak checker watches)
  EXPECT_EQ(l.get_int("k"), 7);
  l.set_str("k", "again");
  l.set_str("k", "and again");
  EXPECT_STREQ(l.get_str("k"), "and again");
  EXPECT_EQ(l.count, 1);
}

TEST(KvList, EmptyValueLeavesNodeWithoutValue) {
  kv_list l;
  // Empty text still creates the node but returns nullptr and stores no value, so get_str is null
  // and value_at is 0; an empty or null key creates nothing.
  EXPECT_EQ(l.set_str("k", ""), nullptr);
  EXPECT_EQ(l.count, 1);
  EXPECT_EQ(l.get_str("k"), nullptr);
  EXPECT_EQ(l.value_at(0), 0);
  EXPECT_EQ(l.set_str("", "v"), nullptr);
  EXPECT_EQ(l.set_int(nullptr, 1), nullptr);
}

TEST(KvList, RemovingKeepsEndsRight) {
  kv_list l;
  l.add("only");
  // Removing the only node must clear both head and tail.
  EXPECT_EQ(l.remove("only"), 1);
  EXPECT_EQ(l.head, nullptr);
  EXPECT_EQ(l.tail, nullptr);
  l.add("a");
  l.add("b");
  l.add("c");
  EXPECT_EQ(l.remove("c"), 1);
  // After the tail "c" is removed, tail must point at "b", or "d" would hang off the freed node.
  l.add("d");  // appended behind the new tail
  std::string order;
  for (kv_node* n = l.head; n; n = n->next) order += reinterpret_cast<char*>(n->key);
  EXPECT_EQ(order, "abd");
  EXPECT_EQ(l.remove(nullptr), 0);
}

}  // namespace
