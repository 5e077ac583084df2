// Array elements, element references, links to arrays and dictionary text.
#include "interp/arrays.h"
#include "interp/var_store.h"
#include "interp_fixture.h"
#include "support/hash_table.h"
#include "work_count.h"

#include <cstdlib>

namespace {

std::string take(char* heap) {
  std::string s = heap ? heap : "<null>";
  std::free(heap);
  return s;
}

class ArrayTest : public InterpTest {
 protected:
  std::string element(const char* name, const char* key, int16_t nocase = 0) {
    char* out = nullptr;
    return zorimArrayGet(&interp, name, key, &out, nocase) ? (out ? out : "<no text>") : "<missing>";
  }
  // A new procedure frame holding `name`, a link that stands for `target`.
  zorimVar* link_in_new_frame(const char* name, zorimVar* target) {
    zorimPushCallFrame(&interp, "p");
    set_var(&interp, name, "", -1);
    zorimVar* link = zorimGetVar(&interp, name, -1);
    zorim::var_link(link, target);
    return link;
  }
};

TEST_F(ArrayTest, NewArrayAndCase) {
  ASSERT_EQ(zorimArraySet(&interp, "a", "k", "v", 0, 0, 0), 0);
  zorimVar* a = zorimGetVar(&interp, "a", -1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, ZORIM_VAR_ARRAY);
  EXPECT_STREQ(a->val, "<array>");
  ASSERT_NE(a->table, nullptr);
  EXPECT_EQ(a->table->size(), 250);
  EXPECT_EQ(element("a", "k"), "v");
  EXPECT_EQ(element("$a", "k"), "v");
  EXPECT_EQ(element("a", "K"), "<missing>");
  EXPECT_EQ(element("a", "K", 1), "v");
  EXPECT_EQ(zorimVarNocaseOn(&interp, "a"), 0);
  EXPECT_EQ(element("a", "K"), "v");
  EXPECT_EQ(zorimVarNocaseOn(&interp, "nope"), 1);
  EXPECT_EQ(zorimArraySet(&interp, "", "k", "v", 0, 0, 0), 1);
  EXPECT_EQ(zorimArraySet(&interp, "a", "", "v", 0, 0, 0), 1);
}

// A reserved array takes many elements without regrowing its table.
TEST_F(ArrayTest, ReservedArrayNeverRegrows) {
  EXPECT_EQ(zorimArrayReserve(&interp, "small", 10), 0);  // small counts take the usual table
  ASSERT_EQ(zorimArrayReserve(&interp, "big", 5000), 1);
  EXPECT_EQ(zorimArrayReserve(&interp, "big", 5000), 0);  // exists already
  zorimVar* big = zorimGetVar(&interp, "big", -1);
  ASSERT_NE(big, nullptr);
  const int size = big->table->size();
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(zorimArraySet(&interp, "big", std::to_string(i).c_str(), "v", 0, 0, 0), 0);
  EXPECT_EQ(big->table->size(), size);
  EXPECT_EQ(element("big", "4999"), "v");
}

TEST_F(ArrayTest, ScalarBecomesArrayAndConstRefuses) {
  set_var(&interp, "s", "old", -1);
  ASSERT_EQ(zorimArraySet(&interp, "s", "1", "x", 0, 0, 0), 0);
  EXPECT_STREQ(zorimGetVar(&interp, "s", -1)->val, "<array>");
  EXPECT_EQ(element("s", "1"), "x");

  zorimArraySet(&interp, "argv", "0", "prog", 0, 1, 0);
  zorimVarConstOn(&interp, "argv");
  zorim::switches().verbose = 0;
  EXPECT_EQ(zorimArraySet(&interp, "argv", "1", "x", 0, 0, 0), 1);
  EXPECT_EQ(value("::errorMsg"), "Can't assign to const array 'argv'\r\n");
  EXPECT_EQ(zorimVarConstOff(&interp, "argv"), 0);
  EXPECT_EQ(zorimArraySet(&interp, "argv", "1", "x", 0, 0, 0), 0);
}

TEST_F(ArrayTest, BadReferences) {
  zorim::switches().verbose = 0;
  for (const char* ref : {"a()", "a", "(", "a(", "()", "a(b", "$", ""}) {
    set_var(&interp, "::errorMsg", "", -1);
    EXPECT_EQ(zorimArraySetRef(&interp, ref, "v", 0, 0, 0), 1) << ref;
    EXPECT_EQ(value("::errorMsg"), "array: Error in set array\r\n") << ref;
    EXPECT_EQ(zorimArrayGetRef(&interp, ref, nullptr, 0), 0) << ref;
    EXPECT_EQ(zorimArraySubstRef(&interp, ref), nullptr) << ref;
  }
  EXPECT_EQ(zorimArraySetRef(&interp, "$b(x(y))", "nested", 0, 0, 0), 0);
  EXPECT_EQ(element("b", "x(y)"), "nested");
}

TEST_F(ArrayTest, LinkToCallersScalarMakesItTheArray) {
  set_var(&interp, "target", "scalar", -1);
  zorimVar* target = zorimGetVar(&interp, "target", -1);
  zorimVar* link = link_in_new_frame("alias", target);
  ASSERT_EQ(zorimArraySet(&interp, "alias", "e", "", 0, 0, 0), 0);
  EXPECT_EQ(target->type, ZORIM_VAR_ARRAY);
  EXPECT_EQ(link->table, nullptr);  // only the owner holds the table
  EXPECT_EQ(element("::target", "e"), "{}");
  ASSERT_EQ(zorimArraySet(&interp, "alias", "f", "two", 0, 0, 0), 0);
  EXPECT_EQ(element("alias", "f"), "two");
  EXPECT_EQ(element("::target", "e"), "{}");

  // Unsetting the link keeps the target's table; unsetting the target leaves the link harmless.
  EXPECT_EQ(zorimForceUnsetVar(&interp, "alias"), 0);
  EXPECT_EQ(element("::target", "f"), "two");
  set_var(&interp, "alias2", "", -1);
  zorim::var_link(zorimGetVar(&interp, "alias2", -1), target);
  EXPECT_EQ(zorimForceUnsetVar(&interp, "::target"), 0);
  EXPECT_EQ(element("alias2", "f"), "<missing>");
  EXPECT_EQ(zorimGetVar(&interp, "alias2", -1), nullptr);
}

TEST_F(ArrayTest, LinkToAnExistingArraySharesItsTableAndFlags) {
  ASSERT_EQ(zorimArraySet(&interp, "arr", "old", "kept", 0, 0, 0), 0);
  zorimVar* target = zorimGetVar(&interp, "arr", -1);
  zorimVar* link = link_in_new_frame("alias", target);
  ASSERT_EQ(zorimArraySet(&interp, "alias", "new", "", 0, 0, 0), 0);
  EXPECT_EQ(element("::arr", "old"), "kept");  // the target's table was not replaced
  EXPECT_EQ(element("::arr", "new"), "");      // an existing array stores an empty value as ""
  EXPECT_EQ(element("alias", "old"), "kept");
  EXPECT_EQ(link->table, nullptr);

  // Flags are the target's, as they stand at the time of the call.
  EXPECT_EQ(element("alias", "OLD"), "<missing>");
  target->ignore_case = 1;
  EXPECT_EQ(element("alias", "OLD"), "kept");
  target->is_constant = 1;
  zorim::switches().verbose = 0;
  EXPECT_EQ(zorimArraySet(&interp, "alias", "x", "y", 0, 0, 0), 1);
  target->is_constant = 0;
  // Setting the flag through the link sets it on the array itself.
  EXPECT_EQ(zorimVarConstOn(&interp, "alias"), 0);
  EXPECT_EQ(target->is_constant, 1);
  EXPECT_EQ(zorimVarConstOff(&interp, "alias"), 0);
  EXPECT_EQ(target->is_constant, 0);
  EXPECT_EQ(link->is_constant, 0);

  // A dictionary is read and cleared through a link as well.
  zorimDropCallFrame(&interp);
  set_var(&interp, "d", "", -1);
  zorimVar* d = zorimGetVar(&interp, "d", -1);
  d->type = ZORIM_VAR_DICTIONARY;
  d->table = new hash_table(250, 0);
  d->table->set("k", "v", 1);
  zorimVar* dict_link = link_in_new_frame("dl", d);
  EXPECT_EQ(take(zorimDictToList(&interp, dict_link)), "k v");
  d->table->set("k", "line\nend", 1);  // a line end would split the word when read back
  EXPECT_EQ(take(zorimDictToList(&interp, dict_link)), "k {line\nend}");
  d->table->set("k", "cr\r", 1);
  EXPECT_EQ(take(zorimDictToList(&interp, dict_link)), "k {cr\r}");
  EXPECT_EQ(zorimDictClear(&interp, "dl"), 1);
  EXPECT_EQ(zorimDictToList(&interp, d), nullptr);
  EXPECT_EQ(zorimForceUnsetVar(&interp, "dl"), 0);
  EXPECT_NE(d->table, nullptr);  // the link's unset leaves the target's table
  zorimDropCallFrame(&interp);
}

// A write through a link to an unset array brings the array back: through an element link it
// once failed without a word, through a link to the whole array it complained of a bad type.
TEST_F(ArrayTest, WritesThroughLinksBringAnUnsetArrayBack) {
  ASSERT_EQ(zorimArraySet(&interp, "arr", "k", "1", 0, 0, 0), 0);
  zorimVar* arr = zorimGetVar(&interp, "arr", -1);
  set_var(&interp, "whole", "", -1);
  zorimVar* whole = zorimGetVar(&interp, "whole", -1);
  zorim::var_link(whole, arr);
  whole->type = ZORIM_VAR_ARRAY;  // a link copies its target's type
  set_var(&interp, "elem", "", -1);
  zorimVar* elem = zorimGetVar(&interp, "elem", -1);
  zorim::var_link(elem, arr);
  ASSERT_TRUE(zorim::assign_text(&elem->subscript, "k"));

  ASSERT_EQ(zorimForceUnsetVar(&interp, "arr"), 0);
  EXPECT_EQ(zorimArraySet(&interp, "whole", "j", "4", 0, 0, 0), 0);
  EXPECT_EQ(element("arr", "j"), "4");
  EXPECT_EQ(element("arr", "k"), "<missing>");

  ASSERT_EQ(zorimForceUnsetVar(&interp, "arr"), 0);
  EXPECT_EQ(zorimGetVar(&interp, "elem", -1), nullptr);
  EXPECT_EQ(zorimSetVarRef(&interp, "elem", "3", 1), 0);
  EXPECT_EQ(element("arr", "k"), "3");
  EXPECT_EQ(element("arr", "j"), "<missing>");
  EXPECT_EQ(value("elem"), "3");

  // When the array's frame is gone too, the link becomes a variable of its own.
  zorimPushCallFrame(&interp, "p");
  ASSERT_EQ(zorimArraySet(&interp, "local", "k", "1", 0, 0, 0), 0);
  zorim::var_link(elem, zorimGetVar(&interp, "local", -1));
  ASSERT_EQ(zorimForceUnsetVar(&interp, "local"), 0);
  zorimDropCallFrame(&interp);
  EXPECT_EQ(zorimSetVarRef(&interp, "elem", "5", 1), 0);
  EXPECT_EQ(value("elem"), "5");
  EXPECT_EQ(elem->parent, nullptr);
  EXPECT_EQ(elem->subscript, nullptr);
}

TEST_F(ArrayTest, ReferenceSetterElementForm) {
  zorim::switches().verbose = 0;
  ASSERT_EQ(zorimSetVarRef(&interp, "a(\"k\")", "quoted", 1), 0);
  EXPECT_EQ(result(), "quoted");
  EXPECT_EQ(element("a", "k"), "quoted");
  ASSERT_EQ(zorimSetVarRef(&interp, "a(x\\ y)", "blank", 1), 0);
  EXPECT_EQ(element("a", "x y"), "blank");
  ASSERT_EQ(zorimSetVarRef(&interp, "a(k)", nullptr, 1), 0);
  EXPECT_EQ(result(), "quoted");
  EXPECT_EQ(zorimSetVarRef(&interp, "a(none)", nullptr, 1), 1);
  EXPECT_EQ(value("::errorMsg"), "set: No such array element a(none)\r\n");
  set_var(&interp, "st", "", -1);
  zorimSetVarType(&interp, "st", ZORIM_VAR_STACK);
  EXPECT_EQ(zorimSetVarRef(&interp, "st(1)", "x", 1), 1);
  EXPECT_EQ(value("::errorMsg"), "set: Variable 'st' can't store an array\r\n");
}

TEST_F(ArrayTest, ElementSubstitution) {
  zorimArraySet(&interp, "a", "k", "v", 0, 0, 0);
  zorimArraySet(&interp, "a", "v", "second", 0, 0, 0);
  set_var(&interp, "key", "k", -1);
  EXPECT_EQ(take(zorimArraySubstRef(&interp, "$a(k)")), "v");
  EXPECT_EQ(take(zorimArraySubstRef(&interp, "$a(\"k\"\t )")), "v");
  EXPECT_EQ(take(zorimArraySubstRef(&interp, "$a($a(k))")), "second");
  EXPECT_EQ(take(zorimArraySubstRef(&interp, "$a(${key})")), "v");
  EXPECT_EQ(take(zorimSubstVars(&interp, "<$a(k)>")), "<v>");
  EXPECT_EQ(take(zorimArraySubstRef(&interp, "$a(zz)")), "<null>");

  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "$a(";
  deep += std::string(100000, ')');
  EXPECT_EQ(zorimArraySubstRef(&interp, deep.c_str()), nullptr);
}

TEST_F(ArrayTest, DictionaryTextFollowsBucketOrder) {
  struct Case {
    int buckets;
    const char* text;
  } cases[] = {{250, "x {hello world} y {}"}, {100, "y {} x {hello world}"}};
  for (const auto& c : cases) {
    set_var(&interp, "d", "", -1);
    zorimVar* d = zorimGetVar(&interp, "d", -1);
    d->type = ZORIM_VAR_DICTIONARY;
    d->table = new hash_table(c.buckets, 0);
    d->table->set("x", "hello world", 1);
    d->table->set("y", "", 1);
    EXPECT_EQ(take(zorimDictToList(&interp, d)), c.text) << c.buckets;
    ASSERT_EQ(zorimSetVarRef(&interp, "d", nullptr, 1), 0);
    EXPECT_EQ(result(), c.text);
    EXPECT_EQ(zorimDictClear(&interp, "d"), 1);
    EXPECT_EQ(zorimDictToList(&interp, d), nullptr);
    EXPECT_EQ(zorimForceUnsetVar(&interp, "d"), 0);
  }
  EXPECT_EQ(zorimDictClear(&interp, "d"), 0);
  EXPECT_EQ(zorimForceUnsetVar(&interp, "d"), 1);
}

// Elements written then read by exact and by case-blind key: each step costs the same however
// large the array (a case-blind read finds its one match through the folded index).
TEST_F(ArrayTest, ElementWritesAndReadsAreLinear) {
  int round = 0;
  auto counted = [&](size_t n) {
    const std::string name = "big" + std::to_string(round++);
    size_t found = 0;
    const auto work = work_count::work_of([&] {
      for (size_t i = 0; i < n; ++i) {
        const std::string key = "Key" + std::to_string(i);
        zorimArraySet(&interp, name.c_str(), key.c_str(), "v", 0, 0, 0);
      }
      for (size_t i = 0; i < n; ++i) {
        const std::string key = "key" + std::to_string(i);
        found += element(name.c_str(), key.c_str(), 1) == "v";
        found += element(name.c_str(), ("K" + key.substr(1)).c_str()) == "v";
      }
    });
    EXPECT_EQ(found, 2 * n);
    zorimForceUnsetVar(&interp, name.c_str());
    return work;
  };
  // Probe runs vary with the process's hash seed (linear: 13 to 25 times over 40 runs), so the
  // bound is 64; a walk over the elements per read gives 256.
  EXPECT_TRUE(work_count::grows_at_most(counted, 2000, 64));
}

}  // namespace
