// Test helper: a fresh folder under $ZORIM_TEST_TMP (or /tmp), removed with its contents, and a
// guard that restores the current folder.
#ifndef ZORIM_TESTS_TEMPDIR_H
#define ZORIM_TESTS_TEMPDIR_H

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Throws when the directory cannot be made, so every live object holds a real directory.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("ZORIM_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string pattern = root + "/zorimXXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // canonical resolves any symlinks in root, so string comparisons against fully resolved paths
    // match.
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TempDir() {
    std::error_code ec;
    // Owner permissions go back on first so remove_all can enter the top directory even if a test
    // stripped them.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // dir / "x" gives path_ + "/x" as a std::string, not a filesystem::path.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  std::string write(const std::string& name, const std::string& bytes) const {
    std::string full = *this / name;
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }
  static std::string read(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    std::ostringstream s;
    // Streaming rdbuf copies the whole file; a file that cannot be opened yields an empty string.
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_;
};

class CwdGuard {
 public:
  // old_ is captured in the initializer before the change, and the destructor returns there even
  // when a test fails midway.
  explicit CwdGuard(const std::string& to) : old_(std::filesystem::current_path()) { std::filesystem::current_path(to); }
  ~CwdGuard() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

#endif
