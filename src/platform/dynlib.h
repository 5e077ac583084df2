// Shared libraries loaded at run time: open, look up a symbol, close.
#pragma once

#include <string>

namespace zplat {

// Opens a library with every symbol bound now and kept local; null on failure. A name without
// '/' follows the system's default search; a path is first checked to be a regular file holding a
// whole shared object of this machine (a cut or foreign file, a FIFO or device is refused).
void* dynlib_open(const char* path);
// The address of an exported symbol, or null.
void* dynlib_symbol(void* handle, const char* name);
void dynlib_close(void* handle);
// The text for the last failure, the check's or the system loader's ("" when none).
std::string dynlib_error();

}  // namespace zplat
