// System-information routines: version texts, account identifiers, process memory, error texts,
// the clipboard store and the network readers over fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard_store.h"
#include "platform/network_info.h"
#include "platform/os_facts.h"
#include "platform/terminal_tty.h"
#include "support/system_info.h"
#include "tempdir.h"
#include "work_count.h"

namespace {

// Turns a malloc'd result into a std::string and frees it. A null result reads as "<null>", so
// tests can expect a failure directly.
std::string take(char* text) {
  std::string s = text ? text : "<null>";
  std::free(text);
  return s;
}

// The leading numbers become major, minor and build; a missing part is 0. Text after a '-' and a
// fourth number are ignored. A part that is not a number, or that overflows, zeroes all three.
TEST(SystemInfo, KernelReleaseNumbers) {
  struct Case {
    const char* release;
    int major, minor, build;
  } cases[] = {{"6.1.0-18-amd64", 6, 1, 0}, {"6.8", 6, 8, 0}, {"5.15.153.1-microsoft", 5, 15, 153},
               {"", 0, 0, 0},               {"x.1", 0, 0, 0}, {"99999999999999999999.2", 0, 0, 0}};
  for (const Case& c : cases) {
    zplat::KernelVersion v = zplat::parse_kernel_release(c.release);
    EXPECT_EQ(v.major, c.major) << c.release;
    EXPECT_EQ(v.minor, c.minor) << c.release;
    EXPECT_EQ(v.build, c.build) << c.release;
  }
  int major = -1, minor = -1, build = -1;
  // A successful query returns 1. os_version_text is "major.minor", and os_version_bstr is a heap
  // copy of the same text.
  EXPECT_EQ(os_version_query(&major, &minor, &build), 1);
  EXPECT_EQ(major, os_major_version());
  EXPECT_EQ(std::string(os_version_text()), std::to_string(major) + "." + std::to_string(minor));
  EXPECT_EQ(take(os_version_bstr()), os_version_text());
  EXPECT_EQ(os_service_pack(), nullptr);
  // The self-comparison means the check applies only on 64-bit builds, where is_wow64 must be 0.
  EXPECT_EQ(is_wow64(), sizeof(void*) == 8 ? 0 : is_wow64());
  EXPECT_NE(std::string(windows_name()), "");
}

// PRETTY_NAME's value is returned, quoted or bare. An empty value, a missing '=', no such key, an
// empty file or a missing file all give no result.
TEST(SystemInfo, OsReleaseName) {
  TempDir dir;
  EXPECT_EQ(zplat::os_release_pretty_name(
                dir.write("a", "NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12\"\nID=debian\n").c_str()),
            "Debian GNU/Linux 12");
  EXPECT_EQ(zplat::os_release_pretty_name(dir.write("b", "PRETTY_NAME=Plain").c_str()), "Plain");
  for (const char* junk : {"PRETTY_NAME=\n", "PRETTY_NAME", "\"\n=\n", ""})
    EXPECT_FALSE(zplat::os_release_pretty_name(dir.write("c", junk).c_str())) << junk;
  EXPECT_FALSE(zplat::os_release_pretty_name((dir / "missing").c_str()));
}

TEST(SystemInfo, AccountSid) {
  // Unknown accounts, a 100,000-character name and null all give a null text.
  EXPECT_EQ(take(account_sid_text("root")), "S-1-22-1-0");
  EXPECT_EQ(take(account_sid_text("no-such-account-zorim")), "<null>");
  EXPECT_EQ(take(account_sid_text(std::string(100000, 'a').c_str())), "<null>");
  EXPECT_EQ(take(account_sid_text(nullptr)), "<null>");
}

// Touching one byte in each 4 KiB page of a 50 MiB block must raise the working set by at least 40
// MiB. A process id that does not exist gives −3 from the working-set call and 0 from the private
// one.
TEST(SystemInfo, WorkingSetGrowsWithTouchedMemory) {
  int64_t before = get_working_set_size(0);
  ASSERT_GT(before, 0);
  std::vector<char> block(50u << 20);
  for (size_t i = 0; i < block.size(); i += 4096) block[i] = 1;
  int64_t after = get_working_set_size(0);
  EXPECT_GE(after - before, 40 << 20);
  EXPECT_GE(get_private_working_set(0), 40 << 10);
  EXPECT_EQ(get_working_set_size(999999999), -3);
  EXPECT_EQ(get_private_working_set(999999999), 0);
  TempDir dir;
  // The second field is taken as a page count, so "100 2 0" is 2 pages times the page size. A
  // missing, non-numeric or overflowing field gives −4.
  EXPECT_EQ(zplat::resident_bytes_from(dir.write("s", "100 2 0").c_str()), 2 * sysconf(_SC_PAGESIZE));
  for (const char* junk : {"", "100", "100 x", "x 2", "100 99999999999999999999"})
    EXPECT_EQ(zplat::resident_bytes_from(dir.write("s", junk).c_str()), -4) << junk;
  // Private_Clean and Private_Dirty are added, 3 + 4 = 7, and Rss is ignored. A value that is not
  // a number gives −4.
  EXPECT_EQ(zplat::private_kilobytes_from(
                dir.write("r", "Rss: 9 kB\nPrivate_Clean:   3 kB\nPrivate_Dirty: 4 kB\n").c_str()),
            7);
  EXPECT_EQ(zplat::private_kilobytes_from(dir.write("r", "Private_Clean: x\n").c_str()), -4);
}

TEST(SystemInfo, ErrorTexts) {
  // errno codes map to strerror's text; the other codes tested come back as the listed text or
  // null.
  EXPECT_EQ(take(system_error_text(ENOENT)), std::strerror(ENOENT));
  EXPECT_EQ(take(system_error_text(12003)), "Internet extended error");
  EXPECT_EQ(take(system_error_text(99999)), "<null>");
  zplat::set_last_error(EACCES);
  // Code 0 means the last error, as set through set_last_error.
  EXPECT_EQ(take(system_error_text(0)), std::strerror(EACCES));
  zplat::set_last_error(0);
}

// Fixture that points the clipboard store at a file in a private temp folder, with plain terminal
// output. TearDown removes both overrides.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    zplat::set_clipboard_store_override((dir_ / "clip").c_str());
    zplat::term_test_plain();
  }
  void TearDown() override {
    zplat::set_clipboard_store_override(nullptr);
    zplat::term_test_reset();
  }
  TempDir dir_;
};

// The calls return −1 for success and 0 for failure. The child appends "b" in its own process, and
// the parent then reads "ab", so appends go through the file. An empty or null text is refused and
// leaves the store non-empty. The file is created with mode 0600.
TEST_F(Clipboard, SetAppendClearAcrossProcesses) {
  EXPECT_EQ(clipboard_is_empty(), -1);
  EXPECT_EQ(take(clipboard_get_text()), "<null>");
  EXPECT_EQ(clipboard_set_text("b", 1), -1);  // append onto empty: the text alone
  EXPECT_EQ(take(clipboard_get_text()), "b");
  EXPECT_EQ(clipboard_set_text("a", 0), -1);
  pid_t child = fork();
  if (child == 0) _exit(clipboard_set_text("b", 1) == -1 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(take(clipboard_get_text()), "ab");
  EXPECT_EQ(clipboard_set_text("", 0), 0);
  EXPECT_EQ(clipboard_set_text(nullptr, 1), 0);
  EXPECT_EQ(clipboard_is_empty(), 0);
  EXPECT_EQ(clipboard_clear(), -1);
  EXPECT_EQ(clipboard_is_empty(), -1);
  EXPECT_EQ(take(clipboard_get_text()), "<null>");
  struct stat st {};
  ASSERT_EQ(clipboard_set_text("x", 0), -1);
  ASSERT_EQ(stat((dir_ / "clip").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// With a symlink at the store path, reads give null, writes and clear fail, and the link's target
// keeps its content. A folder there is refused too, and the store counts as empty.
TEST_F(Clipboard, LinksAndFoldersAreRefused) {
  std::string target = dir_.write("target", "secret");
  ASSERT_EQ(symlink(target.c_str(), (dir_ / "clip").c_str()), 0);
  EXPECT_EQ(take(clipboard_get_text()), "<null>");
  EXPECT_EQ(clipboard_set_text("x", 0), 0);
  EXPECT_EQ(clipboard_clear(), 0);
  EXPECT_EQ(TempDir::read(target), "secret");
  ASSERT_EQ(unlink((dir_ / "clip").c_str()), 0);
  ASSERT_EQ(mkdir((dir_ / "clip").c_str(), 0700), 0);
  EXPECT_EQ(clipboard_set_text("x", 0), 0);
  EXPECT_EQ(clipboard_is_empty(), -1);
}

// On a virtual terminal, setting the text also writes an OSC 52 escape carrying it. With plain
// output, no such escape is written.
TEST_F(Clipboard, TerminalGetsOsc52NeverAPipe) {
  zplat::term_test_virtual(80, 24);
  ASSERT_EQ(clipboard_set_text("ab", 0), -1);
  EXPECT_NE(zplat::term_test_take_bytes().find("\x1b]52;c;YWI=\x07"), std::string::npos);
  zplat::term_test_plain();
  ASSERT_EQ(clipboard_set_text("ab", 0), -1);
  EXPECT_EQ(zplat::term_test_take_bytes().find("\x1b]52"), std::string::npos);
}

// Each run sets n bytes, appends one and reads back n + 1. Linear growth is checked from (10 <<
// 20) / 16 = 655,360 bytes.
TEST_F(Clipboard, LargeTextIsLinear) {
  auto counted = [](size_t n) {
    std::string text(n, 'x');
    char* back = nullptr;
    const auto work = work_count::work_of([&] {
      clipboard_set_text(text.c_str(), 0);
      clipboard_set_text("y", 1);
      back = clipboard_get_text();
    });
    EXPECT_EQ(back ? std::strlen(back) : 0, n + 1);
    std::free(back);
    return work;
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, (10u << 20) / 16));
}

// The first search domain becomes domain_name, but that check is skipped when the host reports a
// domain from getdomainname other than "(none)". The first two nameservers fill dns1 and dns2,
// dns3 stays null, and dns_enabled is 1. Null params return 1, and freeing nulls the fields.
TEST(Network, ResolverAndRouteFixtures) {
  TempDir dir;
  network_params params{};
  std::string conf = dir.write("resolv.conf",
                               "# comment\nsearch example.org other.net\nnameserver 10.0.0.1\n"
                               "nameserver 10.0.0.2\n");
  ASSERT_EQ(network_params_from(&params, conf.c_str()), 0);
  char domain[256] = {};
  bool nis = getdomainname(domain, sizeof domain - 1) == 0 && domain[0] &&
             std::string(domain) != "(none)";
  if (!nis) {
    EXPECT_STREQ(params.domain_name, "example.org");
  }
  EXPECT_STREQ(params.dns1, "10.0.0.1");
  EXPECT_STREQ(params.dns2, "10.0.0.2");
  EXPECT_EQ(params.dns3, nullptr);
  EXPECT_EQ(params.dns_enabled, 1u);
  free_network_params(&params);
  EXPECT_EQ(params.host_name, nullptr);
  EXPECT_EQ(network_params_from(nullptr, conf.c_str()), 1);

  // A 100 kB line without a final LF, and a missing file.
  std::string long_line = dir.write("long.conf", "domain " + std::string(100000, 'd'));
  // A 100,000-character domain with no final newline is kept whole. A missing file still returns
  // 0, with DNS marked as not enabled.
  ASSERT_EQ(network_params_from(&params, long_line.c_str()), 0);
  if (!nis) {
    EXPECT_EQ(std::strlen(params.domain_name), 100000u);
  }
  EXPECT_EQ(params.dns1, nullptr);
  free_network_params(&params);
  ASSERT_EQ(network_params_from(&params, (dir / "missing").c_str()), 0);
  EXPECT_EQ(params.dns_enabled, 0u);
  free_network_params(&params);

  std::string route = dir.write(
      "route",
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
      "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
      "eth0\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\n"
      "junk\n\t\t\nwlan0\t00000000\tZZ\n");
  // Of the two eth0 rows, only the second has a nonzero gateway, and the expected text is that
  // gateway in dotted form. Junk lines are passed over. A gateway field that is not hex (wlan0)
  // and a missing file both give "".
  EXPECT_EQ(take(route_gateway_from(route.c_str(), "eth0")), "192.168.2.1");
  EXPECT_EQ(take(route_gateway_from(route.c_str(), "wlan0")), "");
  EXPECT_EQ(take(route_gateway_from((dir / "missing").c_str(), "eth0")), "");

  adapter_info info{};
  // Both 0 and 4 are accepted. The count and address are checked only on 0, and null info returns
  // 1.
  int16_t code = get_adapter_info(&info, 0, 1);
  EXPECT_TRUE(code == 0 || code == 4);
  if (code == 0) {
    EXPECT_EQ(info.adapter_count, adapter_count());
    EXPECT_NE(info.ip_address, nullptr);
  }
  free_adapter_info(&info);
  EXPECT_EQ(get_adapter_info(nullptr, 0, 1), 1);
}

// Every one of the n nameserver lines must be kept. The read must grow linearly from 5,000 lines.
TEST(Network, ResolverReadIsLinear) {
  TempDir dir;
  auto counted = [&](size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += "nameserver 10.0.0.1\n";
    std::string path = dir.write("r", text);
    std::optional<zplat::ResolverConf> conf;
    const auto work = work_count::work_of([&] { conf = zplat::read_resolver_conf(path.c_str()); });
    EXPECT_TRUE(conf && conf->nameservers.size() == n);
    return work;
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 5000));
}

}  // namespace
