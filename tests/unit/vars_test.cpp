// Variables: scopes, links, constants, the reference setter and name substitution.
#include "interp/arrays.h"
#include "interp/var_store.h"
#include "support/hash_table.h"
#include "interp_fixture.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Live bytes from operator new, and their peak while counting: what a routine holds at once.
namespace heap_count {
// Updated only by the replaced operator new and delete below. A test sets peak to the current live
// count, so the later difference is the most a call held at once.
size_t live = 0, peak = 0;
}  // namespace heap_count

void* operator new(size_t n) {
  // Each block carries a header of one max_align_t ahead of the caller's bytes. The size stored
  // there lets delete subtract exactly what new added, and the offset keeps the returned pointer
  // aligned.
  auto* block = static_cast<size_t*>(std::malloc(n + sizeof(std::max_align_t)));
  // A throwing operator new must report failure with bad_alloc, not by returning null.
  if (!block) throw std::bad_alloc();
  *block = n;
  heap_count::live += n;
  heap_count::peak = std::max(heap_count::peak, heap_count::live);
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* p) noexcept {
  if (!p) return;
  // Steps back over the header to read the size recorded by new.
  auto* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  heap_count::live -= *block;
  std::free(block);
}

void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    // Routed through the counting new so that nothrow allocations are counted too. A throw becomes
    // a null return.
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Sized deallocation forwards, so it subtracts the size in the header, not the size passed in.
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

// Turns an allocated result into a string and frees it. A null result becomes "<null>" so the
// tests can compare it.
std::string take(char* heap) {
  std::string s = heap ? heap : "<null>";
  std::free(heap);
  return s;
}

TEST_F(InterpTest, GlobalNamesFromInsideAFrame) {
  zorimPushCallFrame(&interp, "p");
  ASSERT_EQ(set_var(&interp, "::g", "1", -1), 0);
  // "::g" from inside frame p writes the global, which a plain name at level -1 does not see from
  // the frame.
  EXPECT_EQ(zorimGetVar(&interp, "g", -1), nullptr);
  EXPECT_EQ(value("::g"), "1");
  EXPECT_NE(zorimGetVar(&interp, "g", 0), nullptr);  // a level other than -1 means global
  ASSERT_EQ(zorimCreateConst(&interp, "::k", "5", 0, 0), 0);
  EXPECT_EQ(zorimGetVar(&interp, "k", -1), nullptr);
  EXPECT_EQ(value("::k"), "5");
  zorimDropCallFrame(&interp);
  EXPECT_EQ(value("g"), "1");
  EXPECT_EQ(value("k"), "5");
}

TEST_F(InterpTest, NullAndEmptyNames) {
  // Null, empty and bare "::" names are refused with 1, while a null value is stored as empty
  // text.
  EXPECT_EQ(set_var(&interp, nullptr, "v", -1), 1);
  EXPECT_EQ(set_var(&interp, "", "v", -1), 1);
  EXPECT_EQ(set_var(&interp, "::", "v", -1), 1);
  EXPECT_EQ(zorimGetVar(&interp, "", -1), nullptr);
  ASSERT_EQ(set_var(&interp, "n", nullptr, -1), 0);
  EXPECT_EQ(value("n"), "");
}

class LinkTest : public InterpTest {
 protected:
  // A global `target` and, one level down, a link `alias` standing for it.
  void SetUp() override {
    InterpTest::SetUp();
    set_var(&interp, "target", "old", -1);
    target = zorimGetVar(&interp, "target", -1);
    zorimPushCallFrame(&interp, "p");
    set_var(&interp, "alias", "", -1);
    link = zorimGetVar(&interp, "alias", -1);
    // alias lives in frame p and stands for the global target. The raw records are kept so tests
    // can read them after writes.
    zorim::var_link(link, target);
  }
  zorimVar* target = nullptr;
  zorimVar* link = nullptr;
};

TEST_F(LinkTest, WriteThroughLinkReachesTargetAtOnce) {
  // The write through the link lands on the target, marks it changed, and leaves the new text as
  // the result.
  ASSERT_EQ(zorimSetVarRef(&interp, "alias", "new", 1), 0);
  EXPECT_STREQ(target->val, "new");
  EXPECT_EQ(target->changed, 1);
  EXPECT_EQ(result(), "new");
  ASSERT_EQ(set_var(&interp, "alias", "again", -1), 0);
  EXPECT_EQ(value("::target"), "again");
}

// A caller may hand over the very text a write replaces: the target's own value through the link,
// or the link's own value to an element it stands for.
TEST_F(LinkTest, WriteOfTheTargetsOwnTextThroughTheLink) {
  // The source text is the buffer this write replaces, so the setter must take the text before
  // releasing the old value, or it would read freed memory.
  ASSERT_EQ(set_var(&interp, "alias", target->val, -1), 0);
  EXPECT_EQ(value("::target"), "old");
  EXPECT_EQ(value("alias"), "old");
  ASSERT_EQ(zorimSetVarRef(&interp, "alias", target->val, 1), 0);
  EXPECT_EQ(value("alias"), "old");
  ASSERT_EQ(zorimArraySet(&interp, "::arr", "k", "element", 0, 0, 0), 0);
  set_var(&interp, "elem", "element", -1);
  zorimVar* elem = zorimGetVar(&interp, "elem", -1);
  // elem becomes an element link: its parent is the array and its subscript names element k.
  zorim::var_link(elem, zorimGetVar(&interp, "::arr", -1));
  ASSERT_TRUE(zorim::assign_text(&elem->subscript, "k"));
  ASSERT_EQ(zorimSetVarRef(&interp, "elem", elem->val, 1), 0);
  EXPECT_EQ(value("elem"), "element");
  // 7 is the length of "element".
  EXPECT_EQ(elem->size, 7);
  // An element's own text stored again, and a scalar's own text as its first element.
  char* text = nullptr;
  ASSERT_TRUE(zorimArrayGet(&interp, "::arr", "k", &text, 0));
  ASSERT_EQ(zorimSetVarRef(&interp, "::arr(k)", text, 1), 0);
  EXPECT_EQ(result(), "element");
  set_var(&interp, "scalar", "first", -1);
  // The scalar's own text becomes the first element of the array it turns into, so it must survive
  // the change of type.
  ASSERT_EQ(zorimArraySet(&interp, "scalar", "k", zorimGetVar(&interp, "scalar", -1)->val, 0, 0, 0), 0);
  ASSERT_TRUE(zorimArrayGet(&interp, "scalar", "k", &text, 0));
  EXPECT_STREQ(text, "first");
}

// An in-place edit of an element link's text is passed on to the element, never over "<array>".
TEST_F(LinkTest, PropagateThroughAnElementLinkStoresTheElement) {
  ASSERT_EQ(zorimArraySet(&interp, "::arr", "k", "old", 0, 0, 0), 0);
  set_var(&interp, "elem", "old", -1);
  zorimVar* elem = zorimGetVar(&interp, "elem", -1);
  zorim::var_link(elem, zorimGetVar(&interp, "::arr", -1));
  ASSERT_TRUE(zorim::assign_text(&elem->subscript, "k"));
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {{"newer", "newer"}, {"", "{}"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(zorim::assign_text(&elem->val, c.text));
    // Pushes the link's current val into the element k through the subscript instead of over the
    // array record.
    zorimPropagateValue(elem);
    char* stored = nullptr;
    ASSERT_TRUE(zorimArrayGet(&interp, "::arr", "k", &stored, 0));
    EXPECT_STREQ(stored, c.stored);
    EXPECT_EQ(value("::arr"), "<array>");
    // 5 for "newer" and 0 for the empty text: the link keeps the length of its own text, not the
    // stored form.
    EXPECT_EQ(elem->size, static_cast<int32_t>(std::strlen(c.text)));
  }
  // A plain link gives each record of the chain the new text and length.
  ASSERT_TRUE(zorim::assign_text(&link->val, "four"));
  zorimPropagateValue(link);
  EXPECT_STREQ(target->val, "four");
  // The target takes both the text and its length, 4.
  EXPECT_EQ(target->size, 4);
}

TEST_F(LinkTest, DirectWriteToTargetSeenThroughLinkInItsOwnFrame) {
  set_var(&interp, "::target", "direct", -1);
  EXPECT_EQ(value("alias"), "direct");
  // A null value writes nothing and puts the current text, read through the link, into the result.
  ASSERT_EQ(zorimSetVarRef(&interp, "alias", nullptr, 1), 0);
  EXPECT_EQ(result(), "direct");
  set_var(&interp, "::target", "", -1);
  EXPECT_EQ(value("alias"), "");
}

TEST_F(LinkTest, UnsetTargetReadsAsMissingAndWriteRecreatesIt) {
  // Takes target out of the global frame, so neither name resolves until a write through the link
  // brings it back.
  zorim::frame_remove(target);  // the record stays alive for the link
  EXPECT_EQ(zorimGetVar(&interp, "::target", -1), nullptr);
  EXPECT_EQ(zorimGetVar(&interp, "alias", -1), nullptr);
  // Quiet mode: messages are checked through ::errorMsg rather than printed output.
  zorim::switches().verbose = 0;
  EXPECT_EQ(zorimSetVarRef(&interp, "alias", nullptr, 1), 1);
  EXPECT_EQ(value("::errorMsg"), "set: Variable 'alias' not found\r\n");
  ASSERT_EQ(zorimSetVarRef(&interp, "alias", "back", 1), 0);
  EXPECT_EQ(value("::target"), "back");
  EXPECT_EQ(value("alias"), "back");
}

TEST_F(LinkTest, DroppingTheTargetFrameLeavesNoDanglingLink) {
  // A link one level up standing for a variable of a deeper frame that goes away first.
  zorimPushCallFrame(&interp, "q");
  set_var(&interp, "deep", "d", -1);
  // Retargets the link to a variable of a deeper frame q, which is dropped next.
  zorim::var_link(link, zorimGetVar(&interp, "deep", -1));
  zorimDropCallFrame(&interp);
  EXPECT_EQ(zorimGetVar(&interp, "alias", -1), nullptr);
  ASSERT_EQ(set_var(&interp, "alias", "plain", -1), 0);
  EXPECT_EQ(value("alias"), "plain");
  // Dropping q clears the link's parent, so alias becomes an ordinary variable of frame p.
  EXPECT_EQ(link->parent, nullptr);
}

TEST_F(LinkTest, PlainWriteThroughLinkTurnsTheDictionaryIntoText) {
  // Turns the target into a dictionary by hand so the plain write has a table to release.
  target->type = ZORIM_VAR_DICTIONARY;
  target->table = new hash_table(100, 0);
  target->table->set("k", "v", 1);
  ASSERT_EQ(zorimSetVarRef(&interp, "alias", "plain", 1), 0);
  // The plain write resets the type and releases the table exactly once. The link holds no table
  // of its own.
  EXPECT_EQ(target->type, ZORIM_VAR_AUTO);
  EXPECT_EQ(target->table, nullptr);  // released once, by its owner (ASan watches)
  EXPECT_EQ(value("::target"), "plain");
  EXPECT_EQ(value("alias"), "plain");
  EXPECT_EQ(link->table, nullptr);
}

TEST_F(InterpTest, ConstantsRefusedBySetButNotBySetVar) {
  // The fourth argument 1 gives a protected constant. The reference setter refuses it and prints
  // to stdout, while set_var overwrites it.
  ASSERT_EQ(zorimCreateConst(&interp, "c", "1", 1, 0), 0);
  zorimVar* c = zorimGetVar(&interp, "c", -1);
  EXPECT_EQ(c->is_constant, 1);
  EXPECT_EQ(c->is_protected, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(zorimSetVarRef(&interp, "c", "2", 1), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "set: Variable type const object 'c' not handled \r\n");
  EXPECT_EQ(value("c"), "1");
  EXPECT_EQ(set_var(&interp, "c", "3", -1), 0);
  EXPECT_EQ(value("c"), "3");

  testing::internal::CaptureStdout();
  EXPECT_EQ(zorimCreateConst(&interp, "c", "9", 0, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "const: Variable 'c' already exists \r\n");
  // Creating an existing constant again is refused unless the last argument is 1, which replaces
  // the value and clears is_protected.
  EXPECT_EQ(zorimCreateConst(&interp, "c", "9", 0, 1), 0);
  EXPECT_EQ(value("c"), "9");
  EXPECT_EQ(c->is_protected, 0);
}

TEST_F(InterpTest, ReferenceSetterMessages) {
  zorim::switches().verbose = 0;
  struct Case {
    const char* name;
    const char* value;
    int complain;
    int code;
    const char* message;  // ::errorMsg afterwards
  } cases[] = {
      {"a(b", "1", 1, 1, "set: Syntax error 'a(b'\r\n"},
      {"a()", nullptr, 1, 1, "set: Syntax error 'a()'\r\n"},
      {"missing", nullptr, 1, 1, "set: Variable 'missing' not found\r\n"},
      {"quiet", nullptr, 0, 1, "(unchanged)"},
  };
  for (const auto& c : cases) {
    // Reset to a sentinel, so the quiet case proves nothing was written to ::errorMsg.
    set_var(&interp, "::errorMsg", "(unchanged)", -1);
    EXPECT_EQ(zorimSetVarRef(&interp, c.name, c.value, c.complain), c.code) << c.name;
    EXPECT_EQ(value("::errorMsg"), c.message) << c.name;
  }
  ASSERT_EQ(zorimSetVarRef(&interp, "v", "first", 1), 0);
  ASSERT_EQ(zorimSetVarRef(&interp, "v", "text", 1), 0);
  EXPECT_EQ(result(), "text");
  EXPECT_EQ(zorimGetVar(&interp, "v", -1)->size, 4);
  // A null value leaves v alone and returns its text "text" again.
  ASSERT_EQ(zorimSetVarRef(&interp, "v", nullptr, 1), 0);
  EXPECT_EQ(result(), "text");
}

TEST_F(InterpTest, ReferenceSetterElementWithoutText) {
  zorim::switches().verbose = 0;
  ASSERT_EQ(zorimArraySet(&interp, "a", "k", "v", 0, 0, 0), 0);
  zorimVar* a = zorimGetVar(&interp, "a", -1);
  ASSERT_NE(a->table, nullptr);
  // Inserts an element whose text is null, so reading it yields nothing to copy.
  ASSERT_EQ(a->table->set("bare", nullptr, 1), 1);  // the first node of its bucket: no text at all
  zorimSetResult(&interp, "stale", 0);
  // This failure is recorded even with complain 0, unlike the quiet missing-name case above, and
  // the stale result is cleared to empty.
  EXPECT_EQ(zorimSetVarRef(&interp, "a(bare)", nullptr, 0), 1);  // reported even when not complaining
  EXPECT_EQ(result(), "");
  EXPECT_EQ(value("::errorMsg"), "set: Error in set 'a(bare)'\r\n");
}

TEST_F(InterpTest, TypedRecordsRefusePlainWrites) {
  zorim::switches().verbose = 0;
  set_var(&interp, "d", "", -1);
  zorimSetVarType(&interp, "d", ZORIM_VAR_DICTIONARY);
  // set_var refuses the dictionary while the reference setter converts it. A stack is refused by
  // both, each with its own message.
  EXPECT_EQ(set_var(&interp, "d", "x", -1), 1);
  EXPECT_EQ(value("::errorMsg"), "set_var: Can't assign to 'd' (type dictionary)\r\n");
  // The reference setter turns the dictionary into plain text.
  ASSERT_EQ(zorimSetVarRef(&interp, "d", "plain", 1), 0);
  EXPECT_EQ(zorimGetVar(&interp, "d", -1)->type, ZORIM_VAR_AUTO);
  EXPECT_EQ(value("d"), "plain");

  set_var(&interp, "s", "", -1);
  zorimSetVarType(&interp, "s", ZORIM_VAR_STACK);
  EXPECT_EQ(set_var(&interp, "s", "x", -1), 1);
  EXPECT_EQ(value("::errorMsg"), "set_var: Bad variable type 's' (type stack)\r\n");
  EXPECT_EQ(zorimSetVarRef(&interp, "s", "x", 1), 1);
  EXPECT_EQ(value("::errorMsg"), "set: Variable type stack object 's' not handled\r\n");

  // A missing name gives 0 here, while setting the size of the stack record gives 1 and stores 12.
  EXPECT_EQ(zorimSetVarPointerFlag(&interp, "nope", 1), 0);
  EXPECT_EQ(zorimSetVarSize(&interp, "s", 12), 1);
  EXPECT_EQ(zorimGetVar(&interp, "s", -1)->size, 12);
}

TEST_F(InterpTest, SubstitutionOfBracedAndIndirectNames) {
  set_var(&interp, "a b", "spaced", -1);
  set_var(&interp, "ptr", "target", -1);
  set_var(&interp, "target", "reached", -1);
  EXPECT_EQ(take(zorimSubstVarToken(&interp, "{a b}")), "spaced");
  // "$ptr" resolves twice: ptr's value "target" names the variable whose value "reached" is
  // returned.
  EXPECT_EQ(take(zorimSubstVarToken(&interp, "$ptr")), "reached");
  EXPECT_EQ(take(zorimSubstVarToken(&interp, "{a\\ b}")), "spaced");
  // Inside text only one level applies: ${ptr} becomes "target". An unknown variable anywhere
  // makes the whole result null.
  EXPECT_EQ(take(zorimSubstVars(&interp, "x${ptr}y")), "xtargety");
  // After "$$" the rest of the text is taken as the name, so "ptr" is resolved twice and the "["
  // prefix is kept.
  EXPECT_EQ(take(zorimSubstVars(&interp, "[$$ptr")), "[reached");  // the rest of the text is the name
  EXPECT_EQ(take(zorimSubstVars(&interp, "")), "<null>");
  EXPECT_EQ(take(zorimSubstVars(&interp, "$nothing tail")), "<null>");

  // A plain name gives its value, "$" adds a level of indirection, and a group in the text is
  // resolved alone.
  EXPECT_STREQ(zorimResolveName(&interp, "ptr"), "target");
  EXPECT_STREQ(zorimResolveName(&interp, "$ptr"), "reached");
  EXPECT_STREQ(zorimResolveName(&interp, "x{a b}y"), "spaced");
  EXPECT_EQ(zorimResolveName(&interp, "none"), nullptr);
}

TEST_F(InterpTest, DeepNestingFailsCleanly) {
  zorim::switches().verbose = 0;
  std::string text(100000, '{');
  text += "x";
  text += std::string(100000, '}');
  // 100000 levels exceed the nesting limit. The result is freed whatever it is, and the error text
  // is what is checked.
  char* out = zorimSubstVars(&interp, text.c_str());
  std::free(out);
  EXPECT_EQ(value("::errorMsg"), "subst: Variable names nested too deeply\r\n");
  // A name that names itself through $$ ends at the limit too.
  set_var(&interp, "self", "$self", -1);
  // "$self" names itself without end, and the nesting limit is what stops it.
  std::free(zorimSubstVarToken(&interp, "$self"));
}

// Nested groups of a name are read where they stand: what resolving holds at once stays far
// below the text, however deep the groups (each level held a copy of its inner text).
TEST_F(InterpTest, NestedNameGroupsAreReadInPlace) {
  zorim::switches().verbose = 0;
  set_var(&interp, "x", "5", -1);
  EXPECT_STREQ(zorimResolveName(&interp, "{a{b{x}c}d}"), "5");
  // Only the first group is resolved and the text after it is ignored. An unclosed group runs to
  // the end, so "{x" is still x.
  EXPECT_STREQ(zorimResolveName(&interp, "{{x}}}{y"), "5");  // the first group counts
  EXPECT_STREQ(zorimResolveName(&interp, "{x"), "5");         // an unclosed group runs to the end
  const size_t levels = 1000000;
  const std::string text = std::string(levels, '{') + "x" + std::string(levels, '}');
  const size_t before = heap_count::live;
  // Resetting peak makes peak - before the most the call held beyond what was live when it began.
  heap_count::peak = before;
  EXPECT_EQ(zorimResolveName(&interp, text.c_str()), nullptr);
  // 64u << 10 is 65536 bytes, far below the two million bytes of brace text; a copy of the inner
  // text per level would exceed it.
  EXPECT_LT(heap_count::peak - before, 64u << 10);
  EXPECT_EQ(value("::errorMsg"), "subst: Variable names nested too deeply\r\n");
}

TEST_F(InterpTest, GlobLookupTakesTheNewestMatch) {
  set_var(&interp, "alpha", "1", -1);
  set_var(&interp, "alps", "2", -1);
  set_var(&interp, "Beta", "3", -1);
  // alps was created after alpha, so the newest match is taken. The second argument 1 makes the
  // match ignore case, so "b?TA" finds Beta.
  EXPECT_STREQ(zorimGetVarGlob(&interp, "al*", 0, -1)->name, "alps");
  EXPECT_EQ(zorimGetVarGlob(&interp, "beta", 0, -1), nullptr);
  EXPECT_STREQ(zorimGetVarGlob(&interp, "b?TA", 1, -1)->name, "Beta");
  zorimPushCallFrame(&interp, "p");
  // Inside frame p, globals are only found when the pattern starts with "::".
  EXPECT_EQ(zorimGetVarGlob(&interp, "alpha", 0, -1), nullptr);
  EXPECT_STREQ(zorimGetVarGlob(&interp, "::alp?a", 0, -1)->name, "alpha");
}

TEST_F(InterpTest, ManyVariablesKeepNewestFirstOrder) {
  for (int i = 0; i < 20000; ++i) set_var(&interp, ("v" + std::to_string(i)).c_str(), "x", -1);
  // The newest record heads the frame's list, and older names such as v123 must still resolve
  // among the 20000.
  EXPECT_STREQ(interp.callframe->vars->name, "v19999");
  EXPECT_EQ(value("v123"), "x");
  EXPECT_EQ(zorimVarExists(&interp, "v20000"), 0);
}

}  // namespace
