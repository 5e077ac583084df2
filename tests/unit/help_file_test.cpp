// The project's help file and its reader: every command of the current set has a topic the reader
// finds, every topic names a command, no topic twice, blocks closed, lines short; the reader's
// card, rows and colours on a virtual terminal.
#include "commands/system/help.h"
#include "interp/command_kit.h"
#include "platform/terminal_tty.h"

#include "interp_fixture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> file_lines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Commands of the plug-ins the programs load, and general topics that name no command.
const std::set<std::string> kOtherTopics = {"asm", "big", "file_crc"};

class HelpFileTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    zplat::term_test_virtual(100, 30000);  // tall: a topic never pages
  }
  void TearDown() override {
    zplat::term_test_reset();
    InterpTest::TearDown();
  }
  std::set<std::string> names_of_set(int command_set) {
    zorimFreeInterp(&interp);
    zorimInitInterp(&interp);
    zorimRegisterCoreCommands(&interp, 0, command_set);
    std::set<std::string> names;
    for (int32_t i = 0; i < interp.command_count; ++i) names.insert(interp.commands[i].name);
    return names;
  }
};

TEST_F(HelpFileTest, EveryCommandHasATopicTheReaderFinds) {
  std::set<std::string> every = names_of_set(ZORIM_COMMANDS_OLDER);
  const std::set<std::string> current = names_of_set(ZORIM_COMMANDS_CURRENT);
  every.insert(current.begin(), current.end());
  for (const std::string& name : current) {
    if (name[0] == '.') continue;  // ".name" would be a markup line: no topic can hold it
    EXPECT_EQ(zorim::zorimHelpReader(&interp, ZORIM_HELP_FILE, name.c_str(), false, true, 15), 1) << name;
    zplat::term_test_take_bytes();
  }

  std::set<std::string> seen;
  bool in_topic = false;
  int link = 0, colour = 0, code = 0;
  std::string topic;
  for (const std::string& line : file_lines(ZORIM_HELP_FILE)) {
    EXPECT_LE(line.size(), 256u) << line.substr(0, 40);
    if (line.starts_with("..")) {
      EXPECT_TRUE(in_topic) << "markup outside a topic: " << line;
      std::string m = lower(line);
      if (m == "..end") {
        if (link) link = 0;
        else if (colour) colour = 0;
        else if (code) code = 0;
        else in_topic = false;
      } else if (m == "..code" || m == "..html") {
        code = 1;
      } else if (m.starts_with("..link") || m.starts_with("..a")) {
        link = 1;
      } else if (m.starts_with("..url") || m == "..red" || m == "..yellow" || m == "..orange" ||
                 m == "..magenta" || m == "..cyan" || m == "..white" || m == "..green" || m == "..grey") {
        colour = 1;
      }
      continue;
    }
    if (line.starts_with(".")) {
      EXPECT_FALSE(in_topic) << topic << " does not end before " << line;
      topic = line.substr(1);
      in_topic = true;
      std::string first = topic.substr(0, topic.find(' '));
      EXPECT_TRUE(every.count(first) || kOtherTopics.count(first)) << "topic of no command: " << topic;
      EXPECT_TRUE(seen.insert(lower(topic)).second) << "topic twice: " << topic;
    }
  }
  EXPECT_FALSE(in_topic) << topic << " has no ..end";
}

}  // namespace
