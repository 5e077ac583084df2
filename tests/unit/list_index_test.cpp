// Reads of a variable's list or dictionary through the record behind a plain `$name` word (the
// cached dictionary text, the list element index, words lent without a copy): every write of the
// value, by any writer, shows at the next read, and a read costs the same at any size.
#include "core_commands_fixture.h"
#include "interp/arrays.h"
#include "interp/eval_internal.h"
#include "interp/var_store.h"
#include "support/hash_table.h"
#include "work_count.h"

#include <cstring>
#include <string>

namespace {

class ListIndexTest : public CapturedOutputTest {
 protected:
  void SetUp() override {
    CapturedOutputTest::SetUp();
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT), ZORIM_OK);
    // A list long enough to be indexed: item0 ... item99.
    ASSERT_EQ(eval("proc mklist {n {p item}} {set l {}; set i 0; while {< $i $n} {lappend l $p$i; incr i}; "
                   "return $l}"),
              ZORIM_OK);
  }
  std::string run(const char* script) {
    EXPECT_EQ(eval(script), ZORIM_OK) << script << "\n" << value("::errorMsg");
    return result();
  }
};

// Each round reads the list three times (so that the index is built and then used) and the
// dictionary and a range twice, then changes them as `edit` does with the round number in $r.
std::string rounds(const std::string& edit) {
  return "set out {}; set r 0\n"
         "while {< $r 4} {\n"
         "  lappend out [lindex $l 5]/[lindex $l 5]/[llength $l]/[lsearch $l item7]/[lindex $l 99]"
         " [dict get $d k]/[dict get $d k]\n"
         "  set s {}; foreach v $l {append s [string index $v 0]}; lappend out [string length $s]\n"
         "  lappend out [lrange $l 5 5]/[lrange $l 5 5]/[dict size $d]/[dict size $d]/[dict keys $d]\n"
         "  " + edit + "\n  incr r\n}\nset out";
}

TEST_F(ListIndexTest, EveryWriterIsSeenByTheNextRead) {
  struct Case {
    const char* name;
    const char* edit;
    const char* expected;
  } cases[] = {
      {"lset and dict set", "lset l 5 x$r; dict set d k v$r",
       "item5/item5/100/7/item99 v/v 100 item5/item5/1/1/k x0/x0/100/7/item99 v0/v0 100 x0/x0/1/1/k "
       "x1/x1/100/7/item99 v1/v1 100 x1/x1/1/1/k x2/x2/100/7/item99 v2/v2 100 x2/x2/1/1/k"},
      {"through upvar", "ed $r",
       "item5/item5/100/7/item99 v/v 100 item5/item5/1/1/k u0/u0/100/7/item99 w0/w0 100 u0/u0/1/1/k "
       "u1/u1/100/7/item99 w1/w1 100 u1/u1/1/1/k u2/u2/100/7/item99 w2/w2 100 u2/u2/1/1/k"},
      {"through global", "gl",
       "item5/item5/100/7/item99 v/v 100 item5/item5/1/1/k g/g/100/7/item99 g/g 100 g/g/1/1/k "
       "g/g/100/7/item99 g/g 100 g/g/1/1/k g/g/100/7/item99 g/g 100 g/g/1/1/k"},
      {"lappend", "lappend l more$r",
       "item5/item5/100/7/item99 v/v 100 item5/item5/1/1/k item5/item5/101/7/item99 v/v 101 item5/item5/1/1/k "
       "item5/item5/102/7/item99 v/v 102 item5/item5/1/1/k item5/item5/103/7/item99 v/v 103 item5/item5/1/1/k"},
      {"unset and made again", "unset l d; set l [mklist [+ 100 $r] e]; dict set d k n$r",
       "item5/item5/100/7/item99 v/v 100 item5/item5/1/1/k e5/e5/100/-1/e99 n0/n0 100 e5/e5/1/1/k "
       "e5/e5/101/-1/e99 n1/n1 101 e5/e5/1/1/k e5/e5/102/-1/e99 n2/n2 102 e5/e5/1/1/k"},
  };
  ASSERT_EQ(eval("proc ed {r} {upvar l x; upvar d y; lset x 5 u$r; dict set y k w$r}; "
                 "proc gl {} {global l d; set l [lreplace $l 5 5 g]; dict set d k g}"),
            ZORIM_OK);
  for (const Case& c : cases) {
    ASSERT_EQ(eval("catch {unset l d}; set l [mklist 100]; dict set d k v"), ZORIM_OK);
    EXPECT_EQ(run(rounds(c.edit).c_str()), c.expected) << c.name;
  }
}

TEST_F(ListIndexTest, ListsReadInTurnEachSeeTheirOwnWrites) {
  // The index read last is found again without a search: reading another list in between, or
  // writing the first through a link, must not leave either answering from the other's index.
  ASSERT_EQ(eval("set a [mklist 100]; set b [mklist 100 b]; proc ed {} {upvar a x; lset x 3 z}"), ZORIM_OK);
  EXPECT_EQ(run("set out {}; set r 0\n"
                "while {< $r 4} {lappend out [lindex $a 3] [lindex $a 3] [lindex $b 3]; if {== $r 1} {ed}; "
                "lset b 3 y$r; incr r}\nset out"),
            "item3 item3 b3 item3 item3 y0 z z y1 z z y2");
}

TEST_F(ListIndexTest, AppendsBetweenReadsAreSeen) {
  // Bare elements extend the index; any other appended word leaves it to be built again. The
  // interpreted path, which keeps no index, gives the same.
  const char* loop =
      "set l [mklist 100]; set out {}; set r 0\n"
      "while {< $r 7} {\n"
      "  lindex $l 0; lindex $l 0\n"
      "  lappend l [lindex {n7 {a b} 5 {} 9 end {x$y}} $r]\n"
      "  lappend out [llength $l] [lindex $l [- [llength $l] 1]] [lindex $l 100] [lindex $l end]\n"
      "  incr r\n}\nset out";
  const std::string quick = run(loop);
  zorim::set_quick_paths(false);
  const std::string interpreted = run(loop);
  zorim::set_quick_paths(true);
  EXPECT_EQ(quick, interpreted);
  const std::string start =
      "101 n7 n7 n7 102 {a b} n7 {a b} 103 5 n7 5 104 {} n7 {} 105 9 n7 9 106 end n7 end 107 {x$y} n7 {x$y}";
  EXPECT_EQ(quick.substr(0, start.size()), start);
}

TEST_F(ListIndexTest, OutsideCodeWritingTheValueAndPropagatingIsSeen) {
  ASSERT_EQ(eval("set l [mklist 100]; dict set d k v; set out {}; set r 0"), ZORIM_OK);
  const char* reads =
      "lappend out [lindex $l 5] [llength $l] [lsearch $l Item5] [dict get $d k] [lrange $l 5 5] [dict size $d] "
      "[dict keys $d]";
  const std::string loop = std::string("while {< $r 3} {") + reads + "; incr r}; set r 0; set out";
  EXPECT_EQ(run(loop.c_str()), "item5 100 -1 v item5 1 k item5 100 -1 v item5 1 k item5 100 -1 v item5 1 k");
  // In place, as a plug-in does: the same block, the same length.
  zorimVar* l = zorimGetVar(&interp, "l", -1);
  ASSERT_NE(l, nullptr);
  char* at = std::strstr(l->val, "item5 ");
  ASSERT_NE(at, nullptr);
  at[0] = 'I';
  zorimPropagateValue(l);
  zorimVar* d = zorimGetVar(&interp, "d", -1);
  ASSERT_TRUE(d && d->table);
  ASSERT_TRUE(d->table->set("k", "changed", 1));
  ASSERT_TRUE(d->table->set("k2", "new", 1));
  EXPECT_EQ(run("set out {}; set out"), "");
  const std::string keys = run("dict keys \"$d\"");
  EXPECT_EQ(run(loop.c_str()), "Item5 100 5 changed Item5 2 {" + keys + "} Item5 100 5 changed Item5 2 {" + keys +
                                   "} Item5 100 5 changed Item5 2 {" + keys + "}");
  EXPECT_EQ(keys.size(), 4u);
}

// A word that came without its record (quoted, or a loop's first pass) reads the table only while
// it is that table's current text: an old copy reads as the text it is.
TEST_F(ListIndexTest, AWordWithoutItsRecordIsReadThroughTheTableOnlyWhileCurrent) {
  ASSERT_EQ(eval("dict set d k v; set old \"$d\""), ZORIM_OK);
  EXPECT_EQ(run("dict get \"$d\" k"), "v");
  zorimVar* d = zorimGetVar(&interp, "d", -1);
  ASSERT_TRUE(d && d->table);
  ASSERT_TRUE(d->table->set("k", "changed", 1));
  EXPECT_EQ(run("dict get \"$old\" k"), "v");
  EXPECT_EQ(run("dict get \"$d\" k"), "changed");
  EXPECT_EQ(run("dict get \"$old\" k"), "v");
  ASSERT_EQ(eval("set e \"$d\"; unset d; set d [dict create k other]"), ZORIM_OK);
  EXPECT_EQ(run("dict get \"$e\" k"), "changed");
  EXPECT_EQ(run("dict get \"$d\" k"), "other");
  EXPECT_EQ(run("set r 0; set out {}; while {< $r 3} {lappend out [dict get $d k] [dict size \"$d\"]; "
                "dict set d k x$r; incr r}; set out"),
            "other 1 x0 1 x1 1");
}

TEST_F(ListIndexTest, DictionaryValuesThatNeedQuotingReadAsBefore) {
  ASSERT_EQ(eval("set d {}; unset d; dict set d a {x y}; dict set d b {}; dict set d c {p {q}}; "
                 "dict set d e \"w\\\\\"; dict set d {k k} 1; dict set d f {a\"b}"),
            ZORIM_OK);
  const char* keys[] = {"a", "b", "c", "e", "{k k}", "f"};
  for (const char* key : keys) {
    const std::string quoted = std::string("set out {}; set r 0; while {< $r 3} {lappend out [dict get \"$d\" ") +
                               key + "]; incr r}; set out";
    const std::string plain = std::string("set out {}; set r 0; while {< $r 3} {lappend out [dict get $d ") + key +
                              "]; incr r}; set out";
    EXPECT_EQ(run(plain.c_str()), run(quoted.c_str())) << key;
  }
}

// The reads of a loop over n keys or elements cost n times one read, not n times the size.
TEST_F(ListIndexTest, ReadsGrowLinearly) {
  auto dict_reads = [this](size_t n) {
    const std::string build = "catch {unset d}; set i 0; while {< $i " + std::to_string(n) +
                              "} {dict set d $i $i; incr i}";
    EXPECT_EQ(eval(build.c_str()), ZORIM_OK);
    const std::string reads = "set s 0; set i 0; while {< $i " + std::to_string(n) +
                              "} {incr s [dict get $d $i]; incr i}";
    return work_count::work_of([&] { EXPECT_EQ(eval(reads.c_str()), ZORIM_OK); });
  };
  EXPECT_TRUE(work_count::grows_linearly(dict_reads, 500));
  auto list_reads = [this](size_t n) {
    const std::string build = "set l [mklist " + std::to_string(n) + "]";
    EXPECT_EQ(eval(build.c_str()), ZORIM_OK);
    const std::string reads = "set s 0; set i 0; while {< $i " + std::to_string(n) +
                              "} {set x [lindex $l $i]; incr s [llength $l]; incr i}";
    return work_count::work_of([&] { EXPECT_EQ(eval(reads.c_str()), ZORIM_OK); });
  };
  EXPECT_TRUE(work_count::grows_linearly(list_reads, 500));
  // Appends between reads extend the index instead of making the next read build it again.
  auto appends_and_reads = [this](size_t n) {
    EXPECT_EQ(eval("set l [mklist 300]; lindex $l 0; lindex $l 0"), ZORIM_OK);
    const std::string loop = "set i 0; while {< $i " + std::to_string(n) +
                             "} {lappend l x$i; set a [lindex $l $i]; set b [lindex $l 0]; incr i}";
    return work_count::work_of([&] { EXPECT_EQ(eval(loop.c_str()), ZORIM_OK); });
  };
  EXPECT_TRUE(work_count::grows_linearly(appends_and_reads, 500));
}

}  // namespace
