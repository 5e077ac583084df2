// Removal routines: structs built by hand go whole by every road, listed members stay with their
// struct, constant arrays need -const, links revive their targets plain.
#include "commands/data/structs.h"
#include "core_commands_fixture.h"
#include "interp/arrays.h"
#include "interp/addresses.h"
#include "interp/commands/var_management.h"
#include "interp/var_unset.h"
#include "support/kv_list.h"

#include <functional>
#include <string>
#include <vector>

#include "work_count.h"

namespace {

class VarUnsetTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_variable_management_commands(batch);
    zorim::register_struct_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&interp, entries.data(), entries.size(), nullptr);
  }

  // A struct as the struct commands lay it out: a registered block, a member list of field records.
  void make_struct(const std::string& name, const std::vector<std::string>& members) {
    ASSERT_EQ(set_var(&interp, name.c_str(), "", -1), 0);
    zorimVar* s = zorimGetVar(&interp, name.c_str(), -1);
    const uint64_t block = zorim::struct_block_create(s, 16);
    ASSERT_NE(block, 0u);
    ASSERT_EQ(set_var(&interp, name.c_str(), std::to_string(block).c_str(), -1), 0);
    s->type = ZORIM_VAR_STRUCT;
    s->size = 16;
    s->list = new kv_list();
    for (const auto& m : members) {
      const std::string member = name + "." + m;
      ASSERT_EQ(set_var(&interp, member.c_str(), "0", -1), 0);
      zorimVar* field = zorimGetVar(&interp, member.c_str(), -1);
      field->type = ZORIM_VAR_FIELD;
      field->is_pointer = 1;
      ASSERT_NE(s->list->add_ptr(field), nullptr);
    }
  }
};

TEST_F(VarUnsetTest, ConstantArrayNeedsTheConstOption) {
  ASSERT_EQ(eval("set a(1) x"), 0);
  ASSERT_EQ(zorimVarConstOn(&interp, "a"), 0);
  EXPECT_EQ(eval("unset a"), 1);
  EXPECT_EQ(result(), "0");
  EXPECT_NE(printed().find("unset a: Can't unset const 'a' (use -const)"), std::string::npos);
  EXPECT_EQ(eval("unset a -const"), 0);
  EXPECT_EQ(result(), "1");
  EXPECT_EQ(zorimGetVar(&interp, "a", -1), nullptr);
}

TEST_F(VarUnsetTest, EveryRoadFreesAStructWhole) {
  const size_t blocks = zorim::live_objects(zorim::ObjectKind::Struct);
  struct Road {
    const char* name;
    std::function<void()> remove;
  } roads[] = {
      {"unset", [this] { EXPECT_EQ(eval("unset s"), 0); }},
      {"clear", [this] { EXPECT_EQ(eval("clear"), 0); }},
      {"force", [this] { EXPECT_EQ(zorimForceUnsetVar(&interp, "s"), 0); }},
      {"unsetvar", [this] { EXPECT_EQ(zorimUnsetVar(&interp, "s"), 1); }},
      {"release", [this] { EXPECT_EQ(zorimReleaseStruct(&interp, "s", 1), 0); }},
  };
  for (const auto& road : roads) {
    make_struct("s", {"x", "y"});
    ASSERT_EQ(zorim::live_objects(zorim::ObjectKind::Struct), blocks + 1) << road.name;
    road.remove();
    EXPECT_EQ(zorim::live_objects(zorim::ObjectKind::Struct), blocks) << road.name;
    for (const char* name : {"s", "s.x", "s.y"}) EXPECT_EQ(zorimGetVar(&interp, name, -1), nullptr) << road.name;
  }
  // A frame drop releases the structs of the frame.
  ASSERT_NE(zorimPushCallFrame(&interp, "p"), nullptr);
  make_struct("s", {"x"});
  ASSERT_EQ(zorim::live_objects(zorim::ObjectKind::Struct), blocks + 1);
  zorimDropCallFrame(&interp);
  EXPECT_EQ(zorim::live_objects(zorim::ObjectKind::Struct), blocks);
}

TEST_F(VarUnsetTest, ListedMembersStayWithTheirStruct) {
  make_struct("pt", {"x"});
  EXPECT_EQ(zorimUnsetVar(&interp, "pt.x"), 0);
  EXPECT_EQ(zorimForceUnsetVar(&interp, "pt.x"), 0);
  EXPECT_NE(zorimGetVar(&interp, "pt.x", -1), nullptr);
  EXPECT_EQ(eval("unset pt.x"), 1);
  EXPECT_NE(zorimGetVar(&interp, "pt.x", -1), nullptr);
  printed();
  // A field no struct lists goes like any variable.
  ASSERT_EQ(set_var(&interp, "loose", "0", -1), 0);
  zorimSetVarType(&interp, "loose", ZORIM_VAR_FIELD);
  EXPECT_EQ(zorimUnsetVar(&interp, "loose"), 1);
  // Left for the interpreter's release: the block and members go with the global frame.
}

// `struct unset` leaves a constant struct whole unless told "-const".
TEST_F(VarUnsetTest, AConstantStructNeedsTheConstOption) {
  ASSERT_EQ(eval("struct create cs {a 4 b 4}"), 0) << printed();
  ASSERT_EQ(zorimVarConstOn(&interp, "cs"), 0);
  EXPECT_EQ(eval("struct unset cs"), 1);
  EXPECT_EQ(value("::errorMsg").find("struct unset: Error unsetting 'cs'"), 0u);
  EXPECT_NE(zorimGetVar(&interp, "cs.a", -1), nullptr);
  EXPECT_EQ(eval("struct unset cs -const"), 0);
  for (const char* name : {"cs", "cs.a", "cs.b"}) EXPECT_EQ(zorimGetVar(&interp, name, -1), nullptr) << name;
  printed();
}

TEST_F(VarUnsetTest, ReleaseStructOfOtherNames) {
  EXPECT_EQ(zorimReleaseStruct(&interp, "nosuch", 1), 1);
  EXPECT_EQ(zorimReleaseStruct(&interp, "nosuch", 0), 0);
  ASSERT_EQ(set_var(&interp, "plain", "1", -1), 0);
  EXPECT_EQ(zorimReleaseStruct(&interp, "plain", 0), 0);
  EXPECT_EQ(zorimReleaseStruct(&interp, "plain", 1), 1);
  EXPECT_EQ(value("::errorMsg").find("struct unset: 'plain' not found"), 0u);
  EXPECT_EQ(value("plain"), "1");
}

// A constant removed while a link holds it comes back plain when the link writes it.
TEST_F(VarUnsetTest, ALinkRevivesItsTargetPlain) {
  ASSERT_EQ(eval("const c 1"), 0);
  ASSERT_NE(zorimPushCallFrame(&interp, "p"), nullptr);
  ASSERT_EQ(eval("upvar c y"), 0);
  EXPECT_EQ(zorimForceUnsetVar(&interp, "::c"), 0);
  EXPECT_EQ(eval("set y 2"), 0) << printed();
  zorimDropCallFrame(&interp);
  EXPECT_EQ(value("c"), "2");
  EXPECT_EQ(eval("set c 3"), 0);
}

// Names exchanged in a frame of many variables: every lookup still finds its own record.
TEST_F(VarUnsetTest, SwappedNamesKeepTheIndexRight) {
  for (int i = 0; i < 10000; ++i) set_var(&interp, ("v" + std::to_string(i)).c_str(), std::to_string(i).c_str(), -1);
  ASSERT_EQ(eval("swap v10 v9000"), 0);
  EXPECT_EQ(value("v10"), "9000");
  EXPECT_EQ(value("v9000"), "10");
  for (int i = 0; i < 10000; i += 7) {
    if (i == 10 || i == 9000) continue;
    ASSERT_EQ(value(("v" + std::to_string(i)).c_str()), std::to_string(i));
  }
  ASSERT_EQ(eval("unset v10 v9000 v11"), 0);
  EXPECT_EQ(value("v10"), "<missing>");
  EXPECT_EQ(value("v12"), "12");
}

// Names short enough to live in the record and longer ones: the record's `name` reads exactly, a
// record taken again after an unset keeps nothing of the old name or value, and swapped names of
// either kind stay right after the other record is reused.
TEST_F(VarUnsetTest, RecordNamesOfEveryLengthSurviveReuse) {
  const std::string fits(15, 'a');     // the longest name held in the record
  const std::string past(16, 'b');     // one byte past it: a heap block
  const std::string long_name(40, 'c');
  for (const std::string& name : {std::string("x"), fits, past, long_name}) {
    ASSERT_EQ(set_var(&interp, name.c_str(), "old value", -1), 0);
    zorimVar* var = zorimGetVar(&interp, name.c_str(), -1);
    ASSERT_NE(var, nullptr);
    EXPECT_STREQ(var->name, name.c_str());
    ASSERT_EQ(zorimUnsetVar(&interp, name.c_str()), 1);
    ASSERT_EQ(set_var(&interp, "n", "new", -1), 0);  // most likely the same record again
    zorimVar* fresh = zorimGetVar(&interp, "n", -1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->name, "n");
    EXPECT_STREQ(fresh->val, "new");
    EXPECT_EQ(std::string(fresh->name, fresh->name + 16), std::string("n") + std::string(15, '\0'))
        << "no byte of the old name is left in the record";
    EXPECT_EQ(zorimGetVar(&interp, name.c_str(), -1), nullptr);
    ASSERT_EQ(zorimUnsetVar(&interp, "n"), 1);
  }
  for (const auto& [a, b] : {std::pair{fits, long_name}, std::pair{long_name, fits}, std::pair{past, long_name},
                             std::pair{std::string("s"), fits}}) {
    ASSERT_EQ(set_var(&interp, a.c_str(), "A", -1), 0);
    ASSERT_EQ(set_var(&interp, b.c_str(), "B", -1), 0);
    ASSERT_EQ(eval(("swap " + a + " " + b).c_str()), 0) << printed();
    EXPECT_EQ(value(a.c_str()), "B");
    EXPECT_EQ(value(b.c_str()), "A");
    EXPECT_STREQ(zorimGetVar(&interp, a.c_str(), -1)->name, a.c_str());
    ASSERT_EQ(zorimUnsetVar(&interp, a.c_str()), 1);
    ASSERT_EQ(set_var(&interp, "other", "O", -1), 0);  // takes the released record
    zorimVar* kept = zorimGetVar(&interp, b.c_str(), -1);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->name, b.c_str());
    EXPECT_STREQ(kept->val, "A");
    ASSERT_EQ(zorimUnsetVar(&interp, b.c_str()), 1);
    ASSERT_EQ(zorimUnsetVar(&interp, "other"), 1);
  }
}

// Many variables made, then half unset in creation order and half in reverse: each removal is
// O(1) however many the frame holds.
TEST_F(VarUnsetTest, UnsettingManyVariablesIsLinear) {
  // Each size in an interpreter of its own, so both start from an empty frame.
  auto counted = [&](size_t n) {
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.push_back("u" + std::to_string(i));
    zorimInterpreter fresh{};
    zorimInitInterp(&fresh);
    const auto work = work_count::work_of([&] {
      for (const auto& name : names) set_var(&fresh, name.c_str(), "1", -1);
      for (size_t i = 0; i < n / 2; ++i) zorimForceUnsetVar(&fresh, names[i].c_str());
      for (size_t i = n; i-- > n / 2;) zorimForceUnsetVar(&fresh, names[i].c_str());
    });
    EXPECT_EQ(zorimGetVar(&fresh, names[n - 1].c_str(), -1), nullptr);
    zorimFreeInterp(&fresh);
    return work;
  };
  // Released records stay pooled for reuse: one large run first, so that both sizes find the
  // pool as full, whatever the tests before left in it.
  counted(32000);
  // Probe runs vary with the process's hash seed (linear: 13 to 28 times over 40 runs), so the
  // bound is 64; a walk over the frame per removal gives 256.
  EXPECT_TRUE(work_count::grows_at_most(counted, 2000, 64));
}

}  // namespace
