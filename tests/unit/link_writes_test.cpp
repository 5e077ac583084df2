// Writes through upvar and global links grow the target in place: a loop of appends costs what
// the same loop on the target costs, and code that looks a link up still reads its current text.
#include "core_commands_fixture.h"
#include "interp/eval_internal.h"
#include "work_count.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class LinkWritesTest : public CapturedOutputTest {
 protected:
  void SetUp() override {
    CapturedOutputTest::SetUp();
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT), ZORIM_OK);
    ASSERT_EQ(zorimRegisterCommand(&interp, "peek", peek, nullptr, 0), 0);
    ASSERT_EQ(zorimRegisterCommand(&interp, "poke", poke, nullptr, 0), 0);
  }
  std::string run(const char* script) {
    EXPECT_EQ(eval(script), ZORIM_OK) << script << "\n" << value("::errorMsg");
    return result();
  }

  // `peek name`: the record's text and size as a plug-in reads them after the public lookup.
  static int32_t peek(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
    if (argc != 2) return ZORIM_ERROR;
    zorimVar* var = zorimGetVar(interp, argv[1], -1);
    if (!var || !var->val) return ZORIM_ERROR;
    const std::string text = std::string(var->val) + "/" + std::to_string(var->size);
    zorimSetResult(interp, text.c_str(), static_cast<int32_t>(text.size()));
    return ZORIM_OK;
  }
  // `poke name text`: a plug-in replaces the record's text and passes it on.
  static int32_t poke(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
    if (argc != 3) return ZORIM_ERROR;
    zorimVar* var = zorimGetVar(interp, argv[1], -1);
    if (!var) return ZORIM_ERROR;
    std::free(var->val);
    var->val = static_cast<char*>(std::malloc(std::strlen(argv[2]) + 1));
    std::strcpy(var->val, argv[2]);
    zorimPropagateValue(var);
    return ZORIM_OK;
  }
};

// Bytes allocated by n writes through a link (and through a chain of two) grow with n, not n².
TEST_F(LinkWritesTest, GrowingThroughALinkIsLinear) {
  ASSERT_EQ(eval("proc lk_up {n} {upvar 1 L l; set i 0; while {< $i $n} {lappend l $i; incr i}}\n"
                 "proc lk_gl {n} {global G; set i 0; while {< $i $n} {append G x; incr i}}\n"
                 "proc lk_inner {n} {upvar 1 M m; set i 0; while {< $i $n} {lappend m $i 1; incr i}}\n"
                 "proc lk_chain {n} {upvar 1 L M; lk_inner $n}"),
            ZORIM_OK);
  for (const char* call : {"lk_up", "lk_gl", "lk_chain"}) {
    auto count = [&](size_t n) {
      EXPECT_EQ(eval("set L {}; set G {}"), ZORIM_OK);
      const std::string loop = std::string(call) + " " + std::to_string(n);
      return work_count::work_of([&] { EXPECT_EQ(eval(loop.c_str()), ZORIM_OK); });
    };
    EXPECT_TRUE(work_count::grows_linearly(count, 1000)) << call;
  }
  EXPECT_EQ(run("set L {}; lk_chain 3; set L"), "0 1 1 1 2 1");
  // Reads through the link between the writes neither copy the text nor parse the whole list.
  ASSERT_EQ(eval("proc lk_read {n} {upvar 1 L l; set i 0; set s 0; while {< $i $n} "
                 "{lappend l $i; incr s [llength $l]; set x [lindex $l $i]; incr i}; return $s}"),
            ZORIM_OK);
  auto reads = [&](size_t n) {
    EXPECT_EQ(eval("set L {}"), ZORIM_OK);
    const std::string loop = "lk_read " + std::to_string(n);
    return work_count::work_of([&] { EXPECT_EQ(eval(loop.c_str()), ZORIM_OK); });
  };
  EXPECT_TRUE(work_count::grows_linearly(reads, 1000));
  EXPECT_EQ(run("set L {}; lk_read 4"), "10");
}

// A plug-in that looks the link up sees the text the writes left, and its own edit passes on.
TEST_F(LinkWritesTest, PluginsSeeTheLinksText) {
  ASSERT_EQ(eval("proc p {} {upvar 1 L l; lappend l a; append l b; set r [peek l]; append l c; lappend l d; "
                 "poke l {x y}; lappend l z; return \"$r|[peek l]|[peek ::L]\"}\n"
                 "proc q {} {global G; append G 1; lappend G 2; peek G}"),
            ZORIM_OK);
  for (bool quick : {true, false}) {
    zorim::set_quick_paths(quick);
    EXPECT_EQ(run("set L {}; p"), "ab/2|x y z/5|x y z/5");
    EXPECT_EQ(run("set G 0; q"), "01 2/4");
    EXPECT_EQ(value("G"), "01 2");
  }
  zorim::set_quick_paths(true);
}

}  // namespace
