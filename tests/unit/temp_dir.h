// Test helper: a fresh directory under $ZORIM_TEST_TMP (or /tmp), removed with its contents.
#ifndef ZORIM_TEST_TEMP_DIR_H
#define ZORIM_TEST_TEMP_DIR_H

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Owns one fresh directory for the object's lifetime; copying is deleted so only one object ever
// removes it.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("ZORIM_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string tmpl = root + "/zorimXXXXXX";
    // If mkdtemp fails, path_ stays empty and the destructor removes nothing.
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

#endif
