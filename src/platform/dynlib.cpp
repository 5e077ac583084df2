// Shared libraries over dlopen.
#include "platform/dynlib.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// This program's own ELF header (placed by the linker): the class, byte order and machine a
// library must share.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace zplat {

namespace {

// Why the last open was refused before the system loader saw the file ("" when it was not).
std::string g_refusal;

bool read_at(int fd, void* to, size_t n, off_t at) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    const ssize_t got = pread(fd, p, n, at);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
    at += got;
  }
  return true;
}

// Whether [offset, offset + length) lies inside a file of `size` bytes.
bool inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// The system loader maps segments without reading them: one that lies past the end of a cut file
// faults on first touch, and opening a FIFO waits for a writer. So the file is checked first: a
// regular file holding a shared object of this machine whose program headers and segments lie
// inside it. "" when it may be loaded, else why not.
const char* refusal_of(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;  // the system loader reports what is missing
  struct Close {
    int fd;
    ~Close() { close(fd); }
  } closer{fd};
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a regular file";
  const auto size = static_cast<uint64_t>(st.st_size);
  const ElfW(Ehdr)& own = __ehdr_start;
  ElfW(Ehdr) eh;
  if (size < sizeof eh || !read_at(fd, &eh, sizeof eh, 0)) return "file too short";
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] ||
      eh.e_ident[EI_DATA] != own.e_ident[EI_DATA] || eh.e_ident[EI_VERSION] != EV_CURRENT ||
      eh.e_machine != own.e_machine || eh.e_type != ET_DYN)
    return "not a shared object for this machine";
  if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0 || eh.e_phnum == PN_XNUM ||
      !inside(eh.e_phoff, uint64_t{eh.e_phnum} * sizeof(ElfW(Phdr)), size))
    return "program headers damaged or cut short";
  std::vector<ElfW(Phdr)> headers(eh.e_phnum);
  if (!read_at(fd, headers.data(), headers.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(eh.e_phoff)))
    return "program headers damaged or cut short";
  for (const ElfW(Phdr)& ph : headers) {
    if (ph.p_type == PT_LOAD && !inside(ph.p_offset, ph.p_filesz, size)) return "segment lies past the end of the file";
  }
  return "";
}

}  // namespace

void* dynlib_open(const char* path) {
  g_refusal.clear();
  if (!path || !*path) return nullptr;
  // A name without '/' is the system's to search for.
  if (std::strchr(path, '/')) {
    const char* refusal = refusal_of(path);
    if (refusal && *refusal) {
      g_refusal = std::string(path) + ": " + refusal;
      return nullptr;
    }
  }
  dlerror();
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* dynlib_symbol(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  return dlsym(handle, name);
}

void dynlib_close(void* handle) {
  if (handle) dlclose(handle);
}

std::string dynlib_error() {
  if (!g_refusal.empty()) return g_refusal;
  const char* text = dlerror();
  return text ? text : "";
}

}  // namespace zplat
