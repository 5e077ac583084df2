// Shared libraries loaded at run time: open, look up a symbol, close.
#pragma once

#include <string>

namespace zplat {

// Opens a library with every symbol bound now and kept local; null on failure. A name without
// '/' follows the system's default search.
void* dynlib_open(const char* path);
// The address of an exported symbol, or null.
void* dynlib_symbol(void* handle, const char* name);
void dynlib_close(void* handle);
// The loader's text for the last failure ("" when none).
std::string dynlib_error();

}  // namespace zplat
