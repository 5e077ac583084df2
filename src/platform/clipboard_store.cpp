// The clipboard store: a private folder and file, never followed through a link, replaced by rename
// so a reader in another process sees the old text or the new one, never half of it.
#include "platform/clipboard_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fs.h"
#include "platform/os_facts.h"

namespace zplat {

namespace {

std::optional<std::string>& store_override() {
  static std::optional<std::string> path;
  return path;
}

// The folder holding the store exists, is a real folder of ours and no one else may enter it.
bool folder_ready(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    record_errno();
    return false;
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    record_errno();
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    set_last_error(EACCES);
    return false;
  }
  return true;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The store's path, and whether its folder is our private one in the temporary folder (made and
// checked here; the runtime folder and a test's folder belong to others).
struct StorePlace {
  std::string path;
  bool private_folder = false;
};

StorePlace store_place() {
  if (store_override()) return {*store_override(), false};
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') {
    std::string folder(runtime);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return {folder + "/zorim-clipboard", false};
  }
  std::string temp = fs_temp_dir();
  if (temp.empty()) temp = "/tmp/";
  return {temp + "zorim-" + std::to_string(::geteuid()) + "/clipboard", true};
}

}  // namespace

std::string clipboard_store_path() { return store_place().path; }

std::optional<std::string> clipboard_read() {
  std::string path = clipboard_store_path();
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    record_errno();
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) data.append(chunk, static_cast<size_t>(n));
    if (n == 0 && !data.empty()) text = std::move(data);
    if (n < 0) record_errno();
  } else {
    set_last_error(EACCES);
  }
  ::close(fd);
  return text;
}

bool clipboard_write(std::string_view text) {
  StorePlace place = store_place();
  const std::string& path = place.path;
  if (place.private_folder && !folder_ready(folder_of(path))) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
    set_last_error(EACCES);
    return false;
  }
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    record_errno();
    return false;
  }
  ::fchmod(fd, 0600);
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      record_errno();
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (::close(fd) != 0) ok = false;
  if (ok && fs_move(temp, path, true) != FsMove::moved) {
    record_errno();
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool clipboard_remove() {
  std::string path = clipboard_store_path();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    set_last_error(EACCES);
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    record_errno();
    return false;
  }
  return true;
}

void set_clipboard_store_override(const char* path) {
  if (path)
    store_override() = path;
  else
    store_override().reset();
}

}  // namespace zplat
