// The project's help file and its reader: every command of the current set has a topic the reader
// finds, every topic names a command, no topic twice, blocks closed, lines short; the reader's
// card, rows and colours on a virtual terminal.
#include "commands/system/help.h"
#include "interp/command_kit.h"
#include "platform/terminal_tty.h"

#include "console_test_support.h"
#include "interp/eval.h"
#include "interp_fixture.h"
#include "tempdir.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Goes through unsigned char because tolower is undefined for negative values, which bytes above
// 127 become in a signed char.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Binary mode keeps a CR inside its line, so a CRLF line counts one byte longer against the limit;
// an unreadable path yields no lines.
std::vector<std::string> file_lines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Commands of the plug-ins the programs load, which may have topics.
const std::set<std::string> kPluginCommands = {"asm", "big", "file_crc"};
// Topics on the language that name no command: each must be there.
const std::set<std::string> kGeneralTopics = {"preprocessor"};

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
  // Frees and rebuilds the interpreter with only the given set, so it keeps whichever set was
  // asked for last; the test asks for the current set last, and the reader calls then run against
  // it.
  std::set<std::string> names_of_set(int command_set) {
    zorimFreeInterp(&interp);
    zorimInitInterp(&interp);
    zorimRegisterCoreCommands(&interp, 0, command_set);
    std::set<std::string> names;
    for (int32_t i = 0; i < interp.command_count; ++i) names.insert(interp.commands[i].name);
    return names;
  }
};

// The reader must first find every current command and general topic; then the file is scanned
// line by line for its structure.
TEST_F(HelpFileTest, EveryCommandHasATopicTheReaderFinds) {
  std::set<std::string> every = names_of_set(ZORIM_COMMANDS_OLDER);
  const std::set<std::string> current = names_of_set(ZORIM_COMMANDS_CURRENT);
  every.insert(current.begin(), current.end());
  std::set<std::string> needed = current;
  needed.insert(kGeneralTopics.begin(), kGeneralTopics.end());
  for (const std::string& name : needed) {
    if (name[0] == '.') continue;  // ".name" would be a markup line: no topic can hold it
    EXPECT_EQ(zorim::zorimHelpReader(&interp, ZORIM_HELP_FILE, name.c_str(), false, true, 15), 1)
        << name << ": needs a topic in doc/zorim.man";
    // Drains the terminal's bytes so one topic's output does not pile up behind the next.
    zplat::term_test_take_bytes();
  }

  std::set<std::string> seen;
  bool in_topic = false;
  // ..end closes open blocks in a fixed order: link first, then colour, then code, and the topic
  // only when none is open. The flags are not counters, so a second block of one kind closes at
  // the first ..end.
  int link = 0, colour = 0, code = 0;
  std::string topic;
  for (const std::string& line : file_lines(ZORIM_HELP_FILE)) {
    // A line may be at most 256 bytes; a failure shows its first 40.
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
    // A single-dot line opens a topic. Its first word must name a command of either set or a
    // plug-in, unless the whole title is a general topic, and repeats are found ignoring case.
    if (line.starts_with(".")) {
      EXPECT_FALSE(in_topic) << topic << " does not end before " << line;
      topic = line.substr(1);
      in_topic = true;
      std::string first = topic.substr(0, topic.find(' '));
      EXPECT_TRUE(every.count(first) || kPluginCommands.count(first) || kGeneralTopics.count(topic))
          << "topic of no command: " << topic;
      EXPECT_TRUE(seen.insert(lower(topic)).second) << "topic twice: " << topic;
    }
  }
  // The last topic must be closed before the file ends.
  EXPECT_FALSE(in_topic) << topic << " has no ..end";
}

// The reader on small files of its own, in a temporary folder.
class HelpReaderTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    console_test::reset_all();
    zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
  }
  void TearDown() override {
    console_test::reset_all();
    InterpTest::TearDown();
  }
  std::string file(const std::string& text) { return dir.write("zorim.man", text); }
  // The reader returns 1 when it shows the topic and -1 for a path it cannot use, as the tests
  // below expect.
  int32_t show(const std::string& path, const char* topic) {
    return zorim::zorimHelpReader(&interp, path.c_str(), topic, false, true, 15);
  }
  static int attr_at(int x, int y) { return zplat::term_screen().cell(x, y).attr; }
  static std::string row(int y) { return zplat::term_screen().row_text(y); }

  TempDir dir;
};

// help with no topic prints a banner and then the card; the card must end the output byte for
// byte, with nonblank text before it.
TEST_F(HelpReaderTest, TheCardFollowsTheBanner) {
  console_test::PlainStdout out;
  char help[] = "help";
  char* words[] = {help, nullptr};
  EXPECT_EQ(zorim::zorimCommandHelp(&interp, 1, words, nullptr), ZORIM_OK);
  const std::string card =
      " Useful Commands:\r\n\r\n"
      " help  topic          Show detailed help\r\n"
      " find  keyword        List topics containing keyword\r\n"
      " run   ?filename?     Run a script file\r\n"
      " option               Show the current option settings\r\n"
      " <command>            Run a shell command if autoexec is on\r\n"
      " exit ?n?             Exit the Zorim shell with optional errorlevel\r\n"
      " <program> /?         Detailed command-line help\r\n\r\n";
  std::string text = out.take();
  ASSERT_GT(text.size(), card.size());
  EXPECT_EQ(text.substr(text.size() - card.size()), card);
  EXPECT_NE(text.substr(0, text.size() - card.size()).find_first_not_of("\r\n "), std::string::npos) << "banner";
}

// Only the line after each title is searched, ignoring case: gamma's later "see also kw" and
// Alpha's "kw again" give no row. Alpha's leading tab is dropped, and the rows sort as Alpha,
// beta, delta.
TEST_F(HelpReaderTest, FindRowsAreSortedIgnoringCase) {
  std::string path = file(".beta\nbeta - kw two\n..end\n.Alpha\n\tAlpha kw one\nkw again\n..end\n.gamma\nno\nsee also kw\n..end\n"
                          ".delta\nDelta KW\n..end\n");
  console_test::PlainStdout out;
  EXPECT_EQ(zorim::zorimHelpReader(&interp, path.c_str(), "kw", true, true, 15), 3);
  const std::string header = "Topic                     Text\r\n\r\n";
  // A row pads the topic to 25 columns and its text to 54, so "Alpha" gets 20 spaces and each row
  // is 79 wide before the CRLF.
  auto row_of = [](const std::string& topic, const std::string& line) {
    return (topic + std::string(25 - topic.size(), ' ')) + line + std::string(54 - line.size(), ' ') + "\r\n";
  };
  EXPECT_EQ(out.take(), header + row_of("Alpha", "Alpha kw one") + row_of("beta", "beta - kw two") +
                            row_of("delta", "Delta KW"));
}

// The first ..end closes the link and not the red block, so z stays at 12 and w returns to 7,
// matching the order the file scan assumes; the uppercase ..RED works too.
TEST_F(HelpReaderTest, BlocksAndCodeAreColouredOnATerminal) {
  zplat::term_test_virtual(80, 30);
  console_open(0);
  // myproc is defined so that the code line holds a user procedure; it gets attribute 11 like
  // puts, at_exit and sqrt, and the quoted string gets 14.
  ASSERT_EQ(zorimEval(&interp, "proc myproc {} {}", 0, 0), ZORIM_OK);
  console_printf("old text");
  std::string path = file(".blocks\nblocks - markup\n..link\nx\n..RED\ny\n..end\nz\n..end\nw\n..code\n"
                          "puts at_exit myproc sqrt \"str\"\n..end\n..end\n.after\nafter - tail\n..end\n");
  EXPECT_EQ(show(path, "blocks"), 1);
  EXPECT_EQ(row(0).substr(0, 15), "blocks - markup");
  EXPECT_EQ(row(0).find("old text"), std::string::npos) << "the screen is cleared first";
  EXPECT_EQ(attr_at(0, 0), 0x3E);
  struct Expect {
    int x, y;
    char c;
    int attr;
  } cells[] = {{0, 1, 'x', 7},  {0, 2, 'y', 12}, {0, 3, 'z', 12}, {0, 4, 'w', 7},  {0, 5, 'p', 11},
               {5, 5, 'a', 11}, {13, 5, 'm', 11}, {20, 5, 's', 11}, {25, 5, '"', 14}, {27, 5, 't', 14}};
  for (const Expect& e : cells) {
    EXPECT_EQ(row(e.y)[e.x], e.c) << e.x << "," << e.y;
    EXPECT_EQ(attr_at(e.x, e.y), e.attr) << e.x << "," << e.y;
  }
  // The ..end after the code block ends the topic, so nothing of .after reaches row 6.
  EXPECT_EQ(row(6).find_first_not_of(' '), std::string::npos) << "nothing of the next topic";
}

// On six rows the first page shows the title and l1 to l3, then a prompt; the key a brings l4 to
// l8 and a second prompt, where Esc ends the topic.
TEST_F(HelpReaderTest, PagesAfterFourLinesThenFiveAndEscEnds) {
  std::string text = ".long\ntitle\n";
  for (int i = 1; i <= 12; ++i) text += "l" + std::to_string(i) + "\n";
  std::string path = file(text + "..end\n");
  zplat::term_test_virtual(80, 6);
  console_open(0);
  console_test::KeyPipe keys("a\x1b");
  EXPECT_EQ(show(path, "long"), 1);
  std::string bytes = zplat::term_test_take_bytes();
  size_t first = bytes.find("-- more --"), second = bytes.find("-- more --", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(bytes.rfind("l3\r\n", first), std::string::npos);
  EXPECT_EQ(bytes.find("l4"), bytes.find("l4", first));
  EXPECT_GT(bytes.find("l4"), first);
  EXPECT_LT(bytes.find("l8\r\n"), second);
  EXPECT_EQ(bytes.find("l9"), std::string::npos) << "Esc ends the topic";
  EXPECT_EQ(bytes.find("-- more --", second + 1), std::string::npos);
}

TEST_F(HelpReaderTest, TinyScreensNeitherHangNorCrash) {
  std::string path = file(".t\ntitle\na\nb\nc\n..end\n");
  // With two rows and then one, the reader must still show the topic and return once input runs
  // out.
  for (int rows : {2, 1}) {
    zplat::term_test_virtual(80, rows);
    console_open(0);
    console_test::KeyPipe keys("xyz");  // then end of input, read as Esc
    EXPECT_EQ(show(path, "t"), 1) << rows;
    console_test::reset_all();
  }
}

// Each case is shown, then searched with a keyword made of printf directives. The output may hold
// no ESC or NUL byte and must contain the given line.
TEST_F(HelpReaderTest, HostileFilesAreReadSafely) {
  // A 1 MiB line with no newline and no ..end must still appear whole.
  const std::string big_line(1 << 20, 'q');
  std::string unclosed;
  // 100000 blocks opened alternately as link and code and never closed.
  for (int i = 0; i < 100000; ++i) unclosed += i % 2 ? "..code\n" : "..link\n";
  std::string big_topic = ".big\nbig - long\n";
  for (int i = 0; i < 2000; ++i) big_topic += std::string(50, 'b') + "\n";
  // The NUL case passes length 22 so the string keeps its NUL; NUL, ESC and DEL come out as '?',
  // and each of the 255 tabs becomes two spaces.
  struct Case {
    const char* what;
    std::string text;
    const char* topic;
    std::string shown;  // a line the topic must show
  } cases[] = {
      {"1 MB line without end", ".t\nt\n" + big_line, "t", big_line + "\r\n"},
      {"NUL and ESC", std::string(".t\nt\na\0b\x1b[2Jc\x7f\n..end\n", 22), "t", "a?b?[2Jc?\r\n"},
      {"unclosed blocks", ".t\nt\n" + unclosed, "t", "t"},
      {"a lone dot", ".\n.t\nt\n..end\n", "t", "t"},
      {"100 kB topic", big_topic + "..end\n", "big", std::string(50, 'b') + "\r\n"},
      {"255 tabs", ".t\nt\n" + std::string(255, '\t') + "x\n..end\n", "t", std::string(510, ' ') + "x\r\n"},
  };
  for (const Case& c : cases) {
    std::string path = file(c.text);
    console_test::PlainStdout out;
    EXPECT_EQ(show(path, c.topic), 1) << c.what;
    EXPECT_GE(zorim::zorimHelpReader(&interp, path.c_str(), "%s%n", true, true, 15), 0) << c.what;
    std::string text = out.take();
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << c.what;
    EXPECT_EQ(text.find('\0'), std::string::npos) << c.what;
    EXPECT_NE(text.find(c.shown), std::string::npos) << c.what;
  }
  // A folder named zorim.man is no help file, and is not waited on.
  std::filesystem::create_directory(dir / "folder.man");
  EXPECT_EQ(show(dir / "folder.man", "t"), -1);
}

}  // namespace
