// The http command against the test server on 127.0.0.1, where a script cannot look: the peak
// memory of a large response stored in a variable.
#include "interp/eval.h"
#include "platform/process.h"

#include "interp_fixture.h"
#include "tempdir.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The process's peak resident size in bytes (VmHWM), 0 when unknown.
size_t peak_resident() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

class HttpServerTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
    CwdGuard in_dir(dir.path());
    server = zplat::spawn_quiet({zplat::find_program("python3"), ZORIM_HTTP_SERVER});
    ASSERT_GT(server, 0);
    for (int i = 0; i < 1000 && !std::filesystem::exists(dir / "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    port = TempDir::read(dir / "port");
    ASSERT_FALSE(port.empty());
  }
  void TearDown() override {
    if (server > 0) zplat::process_stop(server);
    InterpTest::TearDown();
  }

  TempDir dir;
  long server = -1;
  std::string port;
};

TEST_F(HttpServerTest, ALargeResponseIsHeldAtMostTwiceOver) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory hides the peak";
#endif
  constexpr size_t kBody = 100'000'000;
  std::string script = "http 127.0.0.1:" + port + "/big?" + std::to_string(kBody) + " - v";
  ASSERT_EQ(zorimEval(&interp, script.c_str(), 0, 0), ZORIM_OK) << result();
  zorimVar* v = zorimGetVar(&interp, "v", -1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::strlen(v->val), kBody + 46);  // "HTTP/1.1 200 OK", "Content-Length: 100000000", blank line
  EXPECT_LT(peak_resident(), 3 * kBody);
}

}  // namespace
