// Procedures: the record outlives the removal of its entry while a call runs; apply's temporary
// names; the frame comes back however the body ends.
#include "core_commands_fixture.h"

#include "interp/commands/choices.h"
#include "interp/commands/command_names.h"
#include "interp/commands/jumps.h"
#include "interp/commands/loops.h"
#include "interp/commands/procedures.h"
#include "interp/commands/script_commands.h"
#include "support/guid.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// Adds the procedure, command-name, jump, choice, loop and script families of the current set on
// top of the base fixture's commands.
class ProceduresTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    // The false is no_exit, so exit stays registered; one script in
    // TheCallerFrameComesBackOnEveryWayOut calls it.
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_procedure_commands(batch);
    zorim::register_command_name_commands(batch);
    zorim::register_jump_commands(batch);
    zorim::register_choice_commands(batch);
    zorim::register_loop_commands(batch);
    zorim::register_script_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&interp, entries.data(), entries.size(), nullptr);
  }
};

// drop_victim stores here the record it found under victim, so the test can tell that a procedure
// really existed when its entry was removed.
zorimProc* g_seen = nullptr;

// Removes the procedure `victim` by name, unchecked, as a plug-in unload may.
int32_t drop_victim(zorimInterpreter* interp, int32_t, char**, void*) {
  zorimCmd* entry = zorimGetCommand(interp, "victim");
  g_seen = entry ? static_cast<zorimProc*>(entry->privdata) : nullptr;
  zorimRemoveCommand(interp, "victim");
  return ZORIM_OK;
}

TEST_F(ProceduresTest, ARunningProcedureKeepsItsRecordWhenItsEntryGoes) {
  zorimRegisterCommand(&interp, "drop", drop_victim, nullptr, 0);
  // victim removes its own entry through drop while it runs; the rest of its body still runs and
  // returns 5x.
  ASSERT_EQ(eval("proc victim {a} {drop; set b [set a]x; return $b}"), 0);
  ASSERT_EQ(eval("set r [victim 5]"), 0);
  EXPECT_EQ(global("r"), "5x");
  ASSERT_NE(g_seen, nullptr);
  EXPECT_EQ(zorimGetCommand(&interp, "victim"), nullptr);
  // Freed when the call ended: the sanitizer run reports a leak or a late access otherwise.
  EXPECT_EQ(eval("victim 1"), 1);
}

TEST_F(ProceduresTest, AnAliasKeepsTheRecordOfARemovedName) {
  // The alias still reaches f's record after undef. Renaming g to the empty name removes the last
  // name, and calling g then fails with 1.
  ASSERT_EQ(eval("proc f {x} {return <$x>}; alias g f; undef f; set r [g 1]"), 0);
  EXPECT_EQ(global("r"), "<1>");
  EXPECT_EQ(eval("rename g {}"), 0);
  EXPECT_EQ(eval("g 1"), 1);
}

TEST_F(ProceduresTest, TheCallerFrameComesBackOnEveryWayOut) {
  zorimCallFrame* global_frame = interp.callframe;
  // The four bodies leave by an error, by a return with code 3, by exit, and by calling themselves
  // without end; after each, the global frame must be current again.
  for (const char* script : {"proc a {} {error x}; a", "proc b {} {return -code 3}; b", "proc c {} {exit}; c",
                             "proc d {} {d}; d"}) {
    eval(script);
    EXPECT_EQ(interp.callframe, global_frame) << script;
  }
  printed();
}

TEST_F(ProceduresTest, IsActiveLooksUpTheCallChain) {
  // Outside any call nothing is active. Inside i, called from o, o answers 2, ::i answers 1 and an
  // unknown name answers 0.
  EXPECT_EQ(zorimIsActiveProc(&interp, "x"), 0);
  ASSERT_EQ(eval("proc o {} {i}; proc i {} {set ::r [is_active o][is_active ::i][is_active z]}; ::o"), 0);
  EXPECT_EQ(global("r"), "210");
}

TEST(GuidString, IsARandomVersionFourGuidInUpperCase) {
  // Checks the format: dashes at 8, 13, 18 and 23, upper-case hex digits elsewhere, '4' at 14 and
  // one of 8, 9, A or B at 19; two calls give different texts.
  zorim::HeapText a(zorimGuidString()), b(zorimGuidString());
  ASSERT_TRUE(a && b);
  const std::string text = a.get();
  ASSERT_EQ(text.size(), 36u);
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(text[i], '-');
    } else {
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i])) && !std::islower(static_cast<unsigned char>(text[i])))
          << text;
    }
  }
  EXPECT_EQ(text[14], '4');
  EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
  EXPECT_NE(text, b.get());
}

}  // namespace
