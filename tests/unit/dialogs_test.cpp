// The dialogs: geometry, filters and safe text as data; the input box and the message box on the
// virtual terminal with keys from a pipe; the covered cells come back.
#include "support/dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console_test_support.h"
#include "support/files.h"

namespace {

TEST(Dialogs, InputBoxGeometry) {
  dialogs::Rect r = dialogs::inputbox_geometry(-1, -1, -1, -1, 1920, 1080);
  EXPECT_EQ(r.width, 576);
  EXPECT_EQ(r.height, 130);
  EXPECT_EQ(r.x, 960 - 288);
  EXPECT_EQ(r.y, 540 - 65);
  EXPECT_EQ(dialogs::inputbox_geometry(-1, -1, 100, 50, 1920, 1080).width, 250);
  EXPECT_EQ(dialogs::inputbox_geometry(-1, -1, 100, 50, 1920, 1080).height, 120);
  dialogs::Rect given = dialogs::inputbox_geometry(10, 20, 300, 200, 1920, 1080);
  EXPECT_EQ(given.x, 10);
  EXPECT_EQ(given.y, 20);
  EXPECT_EQ(given.width, 300);
}

TEST(Dialogs, Filters) {
  EXPECT_EQ(dialogs::build_filter("*.txt,*.log"), "*.txt|*.txt|*.log|*.log|All Files (*.*)|*.*||");
  EXPECT_EQ(dialogs::build_filter(nullptr), "All Files (*.*)|*.*||");
  EXPECT_EQ(dialogs::build_filter("Text|*.txt"), "Text|*.txt|All Files (*.*)|*.*||");
  // Past 260 characters the text is cut at the last whole pair; All Files follows only below 239.
  std::string masks;
  for (int i = 0; i < 40; ++i) masks += (i ? ",*." : "*.") + std::to_string(100 + i);
  std::string built = dialogs::build_filter(masks.c_str());
  EXPECT_EQ(built.size(), 21u * 12u);
  EXPECT_EQ(built.substr(built.size() - 12), "*.120|*.120|");
  masks = masks.substr(0, 19 * 6 - 1);  // 19 pairs: 228 characters
  EXPECT_EQ(dialogs::build_filter(masks.c_str()).substr(228), "All Files (*.*)|*.*||");
  EXPECT_EQ(dialogs::filter_patterns(dialogs::build_filter("*.txt,*.log")),
            (std::vector<std::string>{"*.txt", "*.log", "*.*"}));
}

TEST(Dialogs, SafeText) {
  EXPECT_EQ(dialogs::safe_text("a\x1b[2Jb\x7f\tc", false), "a?[2Jb??c");
  EXPECT_EQ(dialogs::safe_text("line\nnext", true), "line\nnext");
  EXPECT_EQ(dialogs::safe_text("line\nnext", false), "line?next");
  EXPECT_EQ(dialogs::safe_text("\xc2\x9b" "x\xff\xc3", false), "?x??");
  EXPECT_EQ(dialogs::safe_text("caf\xc3\xa9!", false, 4), "caf");  // never half a character
}

class DialogTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    console_test::reset_all();
    zplat::term_test_virtual(80, 24);
  }
  void TearDown() override { console_test::reset_all(); }
};

std::string input_box(const std::string& keys, bool* null_result) {
  console_test::KeyPipe pipe(keys);
  char* got = InputBox(nullptr, "Name:", "", "Title", -1, -1, -1, -1, -1, 0);
  *null_result = got == nullptr;
  std::string text = got ? got : "";
  std::free(got);
  return text;
}

TEST_F(DialogTerminal, InputBoxKeys) {
  struct Case {
    const char* keys;
    bool null;
    const char* text;
  };
  const Case cases[] = {
      {"hello\r", false, "hello"},
      {"\r", true, ""},            // Enter in an empty field: nothing accepted
      {"\t ", false, ""},          // Space on OK clicks it: an empty text
      {"ab\x1bo", false, "ab"},    // Alt+O accepts
      {"ab\x1b" "c", true, ""},    // Alt+C cancels
      {"ab\x1b", true, ""},        // Esc
      {"ab\t\t\r", true, ""},      // Enter on Cancel
      {"ab\x08x\r", false, "ax"},
  };
  for (const Case& c : cases) {
    bool null = false;
    EXPECT_EQ(input_box(c.keys, &null), c.text) << c.keys;
    EXPECT_EQ(null, c.null) << c.keys;
  }
  // The field refuses bytes past 255 instead of cutting on accept.
  bool null = false;
  EXPECT_EQ(input_box(std::string(300, 'x') + "\r", &null), std::string(255, 'x'));
}

TEST_F(DialogTerminal, CoveredCellsComeBack) {
  console_printf("row one\r\nrow two");
  std::string before = zplat::term_screen().row_text(11) + zplat::term_screen().row_text(0);
  int x = console_where_x(), y = console_where_y();
  {
    console_test::KeyPipe pipe("\x1b[C\r");  // Right, Enter: No
    EXPECT_EQ(message_box("Question?", "Title", 4), 7);
  }
  bool null = false;
  input_box("x\r", &null);
  EXPECT_EQ(zplat::term_screen().row_text(11) + zplat::term_screen().row_text(0), before);
  EXPECT_EQ(console_where_x(), x);
  EXPECT_EQ(console_where_y(), y);
  EXPECT_EQ(console_get_attr(), 7);
}

TEST_F(DialogTerminal, MessageBoxKeysAndEndOfInput) {
  struct Case {
    const char* keys;
    uint32_t flags;
    int answer;
  };
  const Case cases[] = {
      {"\r", 4, 6},          {"n", 4, 7},           {"\x1b", 1, 2},     {"\x1b", 0, 1},
      {"\x1bx\r", 4, 6},     {"c", 6, 11},          {"\t\t ", 2, 5},    {"", 3, 2},
      {"", 4, 0},            {"\r", 4 | 0x100, 7},
  };
  for (const Case& c : cases) {
    console_test::KeyPipe pipe(c.keys);
    EXPECT_EQ(message_box("Text", "", c.flags), c.answer) << c.keys << " " << c.flags;
  }
  EXPECT_EQ(message_box("Text", "", 7), 0);
  // 100 kB of Esc bytes show as '?' and stay inside the screen.
  console_test::KeyPipe pipe("\r");
  EXPECT_EQ(message_box(std::string(100000, '\x1b').c_str(), "", 0), 1);
}

}  // namespace

namespace {

// A folder of its own under the test temporary folder.
class Folder {
 public:
  Folder() {
    const char* base = std::getenv("ZORIM_TEST_TMP");
    std::string root = base ? base : "/tmp";
    std::system(("mkdir -p '" + root + "'").c_str());
    std::string tmpl = root + "/pickerXXXXXX";
    path_ = mkdtemp(tmpl.data()) ? tmpl : root;
  }
  ~Folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  void file(const std::string& name) const { std::fclose(std::fopen((path_ + "/" + name).c_str(), "w")); }
  void folder(const std::string& name) const { mkdir((path_ + "/" + name).c_str(), 0700); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string screen_text() {
  std::string all;
  for (int y = 0; y < zplat::term_screen().rows(); ++y) all += zplat::term_screen().row_text(y) + "\n";
  return all;
}

TEST_F(DialogTerminal, PickerListsFiltersAndChooses) {
  Folder dir;
  dir.folder("sub");
  for (const char* name : {"a.txt", "b.log", "c.dat"}) dir.file(name);
  dir.file("sub/inner.txt");
  console_printf("before");
  std::string before = screen_text();
  struct Case {
    const char* keys;
    std::string result;  // relative to the folder; "-" for none
  };
  const Case cases[] = {
      {"\x1b[B\r", "a.txt"},             // sub/ is first, then a.txt
      {"\x1b[B\x1b[B\r", "b.log"},
      {"\t\x1b[B\x1b[B\x1b[B\r", "c.dat"},  // Tab: all files
      {"\r\r", "sub/inner.txt"},          // Enter enters the folder, then chooses its file
      {"\r\x08\x1b[B\r", "a.txt"},        // Backspace goes up again
      {"new.txt\r", "new.txt"},           // typing opens the path line
      {"\x1b", "-"},
  };
  for (const Case& c : cases) {
    console_test::KeyPipe pipe(c.keys);
    char* got = OpenFileDialog(nullptr, "*.txt,*.log", "Pick", dir.path().c_str(), 0);
    EXPECT_EQ(got ? std::string(got) : "-", c.result == "-" ? "-" : dir.path() + "/" + c.result) << c.keys;
    std::free(got);
    EXPECT_EQ(screen_text(), before) << c.keys;
  }
  // A name typed for a file that must exist is refused; a save falls back to its default name.
  console_test::KeyPipe pipe("zz.txt\r\x1b");
  char* got = OpenFileDialog(nullptr, nullptr, "Pick", dir.path().c_str(), 0x1000);
  EXPECT_EQ(got, nullptr);
  std::free(got);
}

TEST_F(DialogTerminal, PickerShowsWhatTheFolderHolds) {
  Folder dir;
  dir.folder("sub");
  for (const char* name : {"a.txt", "b.log", "c.dat", "bad\x1b[2Jname.txt", "line\nfeed.txt", "raw\xff.txt"})
    dir.file(name);
  console_test::KeyPipe pipe("\x1b");  // the list is drawn before the first key is read
  zplat::term_test_take_bytes();
  char* got = OpenFileDialog(nullptr, "*.txt,*.log", "Pick", dir.path().c_str(), 0);
  EXPECT_EQ(got, nullptr);
  std::string bytes = zplat::term_test_take_bytes();
  EXPECT_NE(bytes.find(" sub/"), std::string::npos);
  EXPECT_NE(bytes.find(" a.txt"), std::string::npos);
  EXPECT_NE(bytes.find(" b.log"), std::string::npos);
  EXPECT_EQ(bytes.find(" c.dat"), std::string::npos);
  EXPECT_NE(bytes.find(" bad?[2Jname.txt"), std::string::npos);
  EXPECT_NE(bytes.find(" line?feed.txt"), std::string::npos);
  EXPECT_NE(bytes.find(" raw?.txt"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
}

TEST_F(DialogTerminal, FolderPicker) {
  Folder dir;
  dir.folder("one");
  dir.folder("two");
  dir.file("f.txt");
  console_test::KeyPipe pipe("\x1b[B\r ");  // down to two/, enter it, take it
  char* got = BrowseForFolder(nullptr, 0, dir.path().c_str(), nullptr);
  EXPECT_EQ(got ? std::string(got) : "-", dir.path() + "/two");
  std::free(got);
}

}  // namespace
