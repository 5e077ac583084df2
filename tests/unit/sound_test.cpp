// Sound through a player program: a recording fake player on PATH stands in for the real one.
#include "support/sound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> wav_image(uint32_t data_bytes, uint32_t claimed) {
  std::vector<uint8_t> w;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    w.push_back(static_cast<uint8_t>(v));
    w.push_back(static_cast<uint8_t>(v >> 8));
  };
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  put32(36 + data_bytes);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  put32(claimed);
  w.insert(w.end(), data_bytes, 0x80);
  return w;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A folder holding a fake `aplay` that records its words and the file's mode, then behaves as
// `tail` says; PATH names only that folder while the object lives.
class FakePlayer {
 public:
  explicit FakePlayer(const std::string& tail) {
    const char* base = std::getenv("ZORIM_TEST_TMP");
    std::string root = base ? base : "/tmp";
    std::system(("mkdir -p '" + root + "'").c_str());
    std::string tmpl = root + "/playerXXXXXX";
    dir_ = mkdtemp(tmpl.data()) ? tmpl : root;
    std::ofstream(dir_ + "/aplay") << "#!/bin/sh\nPATH=/usr/bin:/bin\n"
                                   << "echo \"$*\" >> '" << dir_ << "/log'\n"
                                   << "stat -c %a \"$1\" >> '" << dir_ << "/log'\n"
                                   << "cp \"$1\" '" << dir_ << "/copy'\n"
                                   << tail << "\n";
    chmod((dir_ + "/aplay").c_str(), 0700);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", dir_.c_str(), 1);
  }
  ~FakePlayer() {
    sound::stop();
    setenv("PATH", old_path_.c_str(), 1);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string log() const { return read_text(dir_ + "/log"); }
  std::string copy() const { return read_text(dir_ + "/copy"); }
  const std::string& dir() const { return dir_; }
  // Waits until the log holds n lines.
  bool wait_lines(size_t n) const {
    for (int i = 0; i < 200; ++i) {
      std::string text = log();
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  std::string dir_, old_path_;
};

TEST(Sound, WavCheck) {
  std::vector<uint8_t> good = wav_image(64, 64);
  EXPECT_TRUE(sound::wav_image_ok(good.data(), good.size()));
  // A data chunk claiming 1 GB in a 100-byte image is refused without reading past it.
  std::vector<uint8_t> liar = wav_image(56, 1u << 30);
  ASSERT_EQ(liar.size(), 100u);
  EXPECT_FALSE(sound::wav_image_ok(liar.data(), liar.size()));
  std::vector<uint8_t> cut(good.begin(), good.begin() + 20);
  EXPECT_FALSE(sound::wav_image_ok(cut.data(), cut.size()));
  std::vector<uint8_t> wide = good;
  wide[34] = 12;  // 12 bits per sample
  EXPECT_FALSE(sound::wav_image_ok(wide.data(), wide.size()));
  EXPECT_FALSE(sound::wav_image_ok(reinterpret_cast<const uint8_t*>("RIFF"), 4));
}

TEST(Sound, FileAndImageThroughThePlayer) {
  FakePlayer player("exec sleep 5");
  std::vector<uint8_t> image = wav_image(64, 64);
  std::string file = player.dir() + "/a.wav";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  ASSERT_TRUE(sound::play_file(file.c_str(), false));
  ASSERT_TRUE(player.wait_lines(2));
  EXPECT_EQ(player.log().substr(0, file.size() + 1), file + "\n");
  sound::stop();

  ASSERT_TRUE(sound::play_image(image.data(), image.size(), false));
  ASSERT_TRUE(player.wait_lines(4));
  std::istringstream lines(player.log());
  std::string line, temporary, mode;
  std::getline(lines, line);
  std::getline(lines, line);
  std::getline(lines, temporary);
  std::getline(lines, mode);
  EXPECT_EQ(mode, "600");
  EXPECT_EQ(player.copy(), std::string(image.begin(), image.end()));
  EXPECT_EQ(access(temporary.c_str(), F_OK), 0);
  sound::stop();
  EXPECT_NE(access(temporary.c_str(), F_OK), 0);  // gone with the sound
  EXPECT_FALSE(sound::play_file((player.dir() + "/none.wav").c_str(), false));
}

TEST(Sound, LoopRestartsAndFailureAtOnceIsNoStart) {
  {
    FakePlayer player("exit 0");
    std::vector<uint8_t> image = wav_image(64, 64);
    ASSERT_TRUE(sound::play_image(image.data(), image.size(), true));
    EXPECT_TRUE(player.wait_lines(8));  // four starts at least
    sound::stop();
  }
  FakePlayer failing("exit 1");
  std::vector<uint8_t> image = wav_image(64, 64);
  EXPECT_FALSE(sound::play_image(image.data(), image.size(), false));
}

TEST(Sound, BeepWithoutPlayerLastsItsTime) {
  const char* path = std::getenv("PATH");
  std::string old = path ? path : "";
  setenv("PATH", "/nonexistent", 1);
  auto start = std::chrono::steady_clock::now();
  sound::beep(700, 100);
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  setenv("PATH", old.c_str(), 1);
  // A lower bound only (a busy machine lengthens waits, never shortens them), with room for the
  // millisecond clock the wait counts on.
  EXPECT_GE(took, 95000);
}

}  // namespace
