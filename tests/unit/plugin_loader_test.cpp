// The plug-in loader against the test plug-ins built beside the programs: naming, the entry
// points' order as the plug-in logs it, refused interfaces, and the record layout the interface
// number stands for.
#include "interp/eval.h"
#include "interp/plugin_loader.h"
#include "interp/tokeniser.h"
#include "interp/zorim_plugin.h"
#include "interp_fixture.h"
#include "tempdir.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include <sys/stat.h>

namespace {

const std::string kPlugins = ZORIM_PLUGIN_DIR;

// The test runs outside the build top, so plug-ins are named with their folder.
std::string plug(const char* name) { return kPlugins + "/" + name; }

class PluginLoaderTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
    zorim::switches().autoexec = 0;
    log_ = dir_ / "events.log";
    setenv("ZORIM_TESTPLUG_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    for (const char* m : {"zorim_testplug", "zorim_badplug"}) lib({plug(m), "-unload", "-nocomplain"});
    unsetenv("ZORIM_TESTPLUG_LOG");
    InterpTest::TearDown();
  }
  int lib(std::initializer_list<std::string> words) {
    std::vector<std::string> texts{"lib"};
    texts.insert(texts.end(), words);
    std::vector<char*> argv;
    for (auto& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    return zorimCommandLib(&interp, static_cast<int32_t>(texts.size()), argv.data(), nullptr);
  }
  std::string events() const { return TempDir::read(log_); }

  TempDir dir_;
  std::string log_;
};

TEST_F(PluginLoaderTest, InfoGivesVersionDateAndHandle) {
  ASSERT_EQ(lib({plug("zorim_testplug")}), ZORIM_OK);
  ASSERT_EQ(lib({plug("zorim_testplug"), "-info"}), ZORIM_OK);
  EXPECT_THAT(result(), testing::MatchesRegex("^1\\.23 2024/Jan/01 0x[0-9a-f]+$"));
}

TEST_F(PluginLoaderTest, WindowsNameWithFolderLoadsTheSharedObject) {
  ASSERT_EQ(lib({kPlugins + "/zorim_testplug.DLL"}), ZORIM_OK);
  EXPECT_EQ(result(), "6");
  ASSERT_EQ(lib({"-loaded", "zorim_testplug"}), ZORIM_OK);
  EXPECT_EQ(result(), "1");
}

TEST_F(PluginLoaderTest, LoadUnloadAndReloadRunTheEntryPointsInOrder) {
  ASSERT_EQ(lib({plug("zorim_testplug")}), ZORIM_OK);
  ASSERT_EQ(lib({plug("zorim_testplug"), "-unload"}), ZORIM_OK);
  EXPECT_EQ(result(), "6");
  ASSERT_EQ(lib({plug("zorim_testplug"), "-unload"}), ZORIM_OK);  // absent: loaded, cleaned up, released
  EXPECT_EQ(result(), "0");
  ASSERT_EQ(lib({plug("zorim_testplug")}), ZORIM_OK);
  EXPECT_EQ(events(), "init,routines,cleanup0,cleanup0,init,routines,");
  // A fresh init count shows the library really went away in between.
  ASSERT_EQ(zorimEval(&interp, "tp_state", 0, 0), ZORIM_OK);
  EXPECT_EQ(result(), "level=0 set=1 idx=1 init=1");
}

TEST_F(PluginLoaderTest, FailedHandOverCallsNoCleanupAndLeavesNothing) {
  EXPECT_EQ(lib({plug("zorim_badplug")}), ZORIM_ERROR);
  EXPECT_EQ(events(), "badinit,");
  EXPECT_EQ(zorimGetCommand(&interp, "bp_cmd"), nullptr);
  ASSERT_EQ(lib({"-modules"}), ZORIM_OK);
  EXPECT_EQ(result(), "");
}

TEST_F(PluginLoaderTest, BareNameIsFoundInTheCurrentFolder) {
  TempDir fresh;
  std::filesystem::copy_file(kPlugins + "/zorim_testplug.so", fresh / "zorim_testplug.so");
  CwdGuard cwd(fresh.path());
  ASSERT_EQ(lib({"zorim_testplug"}), ZORIM_OK);
  EXPECT_EQ(result(), "6");
}

// The system loader maps a cut file's segments and faults on them, and waits on a FIFO for a
// writer: both are refused before it sees them, with the report any bad library gives.
TEST_F(PluginLoaderTest, CutLibraryAndFifoAreRefusedBeforeLoading) {
  TempDir fresh;
  const std::string whole = TempDir::read(kPlugins + "/zorim_testplug.so");
  ASSERT_GT(whole.size(), 8192u);
  fresh.write("cut.so", whole.substr(0, 4096));
  ASSERT_EQ(mkfifo((fresh / "x.so").c_str(), 0600), 0);
  CwdGuard cwd(fresh.path());
  for (const char* name : {"cut", "x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lib({name}), ZORIM_ERROR);
    EXPECT_EQ(value("::errorMsg"), "lib: Failed to link to library " + std::string(name) + ".so\r\n");
    ASSERT_EQ(lib({"-loaded", name}), ZORIM_OK);
    EXPECT_EQ(result(), "0");
  }
}

TEST_F(PluginLoaderTest, ForeignInterfaceIsRefusedEvenWithoutComplaints) {
  for (const char* name : {"zorim_oldplug", "zorim_noword"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lib({plug(name), "-nocomplain"}), ZORIM_ERROR);
    ASSERT_EQ(lib({"-loaded", name}), ZORIM_OK);
    EXPECT_EQ(result(), "0");
  }
}

// Plug-ins read these records by offset: a change here must raise ZORIM_PLUGIN_INTERFACE and
// then this table.
TEST(PluginInterface, RecordLayoutMatchesTheInterfaceNumber) {
  static_assert(ZORIM_PLUGIN_INTERFACE == 1);
  struct Pin {
    size_t actual, expected;
  };
  const Pin pins[] = {
      {sizeof(zorimVar), 112},
      {offsetof(zorimVar, type), 16},
      {offsetof(zorimVar, list), 32},
      {offsetof(zorimVar, level), 56},
      {offsetof(zorimVar, table), 80},
      {offsetof(zorimVar, subscript), 104},
      {sizeof(zorimCallFrame), 40},
      {offsetof(zorimCallFrame, vars), 16},
      {offsetof(zorimCallFrame, proc_name), 32},
      {sizeof(zorimCmd), 32},
      {offsetof(zorimCmd, isproc), 24},
      {sizeof(zorimInterpreter), 104},
      {offsetof(zorimInterpreter, commands), 16},
      {offsetof(zorimInterpreter, result), 32},
      {offsetof(zorimInterpreter, commands_run), 44},
      {offsetof(zorimInterpreter, last_subst_code), 92},
      {sizeof(zorimParser), 96},
      {offsetof(zorimParser, subscript_length), 72},
      {offsetof(zorimParser, paren_match), 88},
  };
  for (size_t i = 0; i < std::size(pins); ++i) EXPECT_EQ(pins[i].actual, pins[i].expected) << "pin " << i;
}

}  // namespace
