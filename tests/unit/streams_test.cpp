// Streams: invalid-handle reports, the `file seek` handler called directly, and the handle registry.
#include "commands/system/streams.h"
#include "core_commands_fixture.h"
#include "support/source_marker.h"
#include "tempdir.h"

#include <string>

namespace {

class StreamsTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    zorim::stream_registry_reset();
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_stream_commands(batch);
    zorim::register_whole_file_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&interp, entries.data(), entries.size(), nullptr);
  }
  void TearDown() override {
    zorim::stream_registry_reset();
    source_line_marker_reset();
    CoreCommandsTest::TearDown();
  }

  // Opens a file of the temporary folder and gives its handle word.
  std::string open(const std::string& name, const char* mode) {
    const std::string script = "open {" + dir / name + "} " + mode;
    EXPECT_EQ(eval(script.c_str()), 0);
    return result();
  }
  // Calls the handler of `file seek` directly; what it prints goes to seek_printed.
  int seek(std::initializer_list<std::string_view> words) {
    console_test::PlainStdout out;
    const int code = zorim::call_handler(&interp, zorimCommandFileSeek, zorim::WordVector(words));
    seek_printed = out.take();
    return code;
  }

  TempDir dir;
  std::string seek_printed;
};

TEST_F(StreamsTest, InvalidHandlesTakeTheExceptionReport) {
  source_line_marker = 42;
  EXPECT_EQ(eval("set ::errorMsg untouched; close 99"), 1);
  EXPECT_EQ(printed(), "\r\nException in 'close' at line 42 (Invalid handle)\r\n");
  EXPECT_EQ(eval("gets 99"), 1);
  EXPECT_EQ(printed(), "\r\nException in 'gets' at line 42\r\n");
  EXPECT_EQ(global("errorMsg"), "untouched");
  zorim::switches().verbose = 0;
  EXPECT_EQ(eval("close 99"), 1);
  EXPECT_EQ(eval("eof 99"), 1);
  EXPECT_EQ(printed(), "");
}

TEST_F(StreamsTest, FileSeekMovesWithinTheStream) {
  dir.write("s.txt", "0123456789");
  const std::string h = open("s.txt", "r");
  EXPECT_EQ(seek({"seek", h, "0", "2"}), 0);
  EXPECT_EQ(result(), "1");
  EXPECT_EQ(eval(("tell " + h).c_str()), 0);
  EXPECT_EQ(result(), "10");
  // Origins below 0 count as the start, above 1 as the end.
  EXPECT_EQ(seek({"seek", h, "3", "-5"}), 0);
  EXPECT_EQ(eval(("read " + h + " -bytes 2").c_str()), 0);
  EXPECT_EQ(result(), "34");
  EXPECT_EQ(seek({"seek", h, "-1", "7"}), 0);
  EXPECT_EQ(eval(("read " + h).c_str()), 0);
  EXPECT_EQ(result(), "9");
  EXPECT_EQ(seek({"seek", h, "-2", "1"}), 0);
  EXPECT_EQ(eval(("gets " + h).c_str()), 0);
  EXPECT_EQ(result(), "89");
  // Past 4 GiB: a 64-bit offset is kept whole.
  EXPECT_EQ(seek({"seek", h, "5000000000", "0"}), 0);
  EXPECT_EQ(eval(("tell " + h).c_str()), 0);
  EXPECT_EQ(result(), "5000000000");
  // No offset: the exception report; handle 0: code 1 and nothing printed.
  EXPECT_EQ(seek({"seek", h}), 1);
  EXPECT_EQ(seek_printed, "\r\nException in 'seek' at line 0\r\n");
  EXPECT_EQ(seek({"seek", "0", "1"}), 1);
  EXPECT_EQ(seek_printed, "");
}

TEST_F(StreamsTest, HandleWordsAreReadWhole) {
  struct Case {
    const char* word;
    int32_t number;
  } cases[] = {{"1", 1},  {"+7", 7}, {"-3", -3},   {"2147483647", 2147483647}, {"4294967297", 0}, {"1x", 0},
               {"0x1", 0}, {"1.5", 0}, {"", 0}, {" 1", 0}, {"-", 0}, {"-2147483648", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(zorim::read_handle_word(c.word), c.number) << c.word;
}

TEST_F(StreamsTest, HandleNumbersWrapAndSkipOpenOnes) {
  dir.write("a.txt", "a");
  EXPECT_EQ(open("a.txt", "r"), "1");
  EXPECT_EQ(open("a.txt", "r"), "2");
  EXPECT_EQ(eval("close 1"), 0);
  EXPECT_EQ(open("a.txt", "r"), "3");  // a closed number is not handed out again at once
  zorim::stream_set_next_handle(INT32_MAX);
  EXPECT_EQ(open("a.txt", "r"), "2147483647");
  EXPECT_EQ(open("a.txt", "r"), "1");  // wrapped; 2 and 3 are still open
  EXPECT_EQ(open("a.txt", "r"), "4");
  EXPECT_EQ(eval("close 2147483647; close 1; close 2; close 3; close 4"), 0);
  EXPECT_EQ(zorim::stream_find(4), nullptr);
}

TEST_F(StreamsTest, CsvLinesBecomeListText) {
  struct Case {
    const char* line;
    int limit;
    bool crlf;
    const char* list;
    int fields;
  } cases[] = {
      {"a,b c,\"x,y\"", 0, false, "a {b c} x,y", 3},
      {" b ,c", 0, false, "{ b} c", 2},
      {"a,,b,\r\n", 0, false, "a {} b {}", 4},  // empty fields keep their columns
      {"a,b,c", 2, false, "a b", 2},
      {"a,b", 0, true, "a\r\n b\r\n", 2},
      {"p{q}r,t\tu,v{w", 0, false, "{p{q}r} {t\tu} \"v{w\"", 3},  // each field as `list` writes it
      {"", 0, false, "", 0},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(zorim::csv_line_to_list(c.line, out, c.limit, c.crlf), c.fields) << c.line;
    EXPECT_EQ(out, c.list) << c.line;
  }
  // Quotes, braces and commas with no line end: one pass, every field kept whole.
  std::string noise;
  for (size_t i = 0; i < (5u << 20); ++i) noise.push_back("{\",{{,"[(i * 2654435761u) >> 29 & 3]);
  std::string out;
  EXPECT_GT(zorim::csv_line_to_list(noise.c_str(), out, 0, false), 0);
  EXPECT_LE(out.size(), noise.size() * 2);
  std::string filled = "x";
  EXPECT_EQ(zorim::csv_line_to_list("a,b", filled, 0, false), 0);
}

}  // namespace
