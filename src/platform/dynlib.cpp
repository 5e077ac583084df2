// Shared libraries over dlopen.
#include "platform/dynlib.h"

#include <dlfcn.h>

namespace zplat {

void* dynlib_open(const char* path) {
  if (!path || !*path) return nullptr;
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
  const char* text = dlerror();
  return text ? text : "";
}

}  // namespace zplat
