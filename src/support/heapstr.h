/* Heap strings (NUL-terminated, malloc'd, owned by whoever holds the pointer) and string vectors.
   Plain C: plug-ins receive several of these routines and free what the core allocates. */
#ifndef ZORIM_SUPPORT_HEAPSTR_H
#define ZORIM_SUPPORT_HEAPSTR_H

#ifdef __cplusplus
extern "C" {
#endif

char* strappend(char** p, const char* text, int n);
char* chrappend(char** p, char c);
char* strfree(char** p);
char* makestr(char** p, unsigned n, char fill);
char* strcpy_max(char* dst, const char* src, int n);
void strcat_max(char* dst, const char* src, int n);
#ifdef __cplusplus
[[noreturn]]
#endif
void fatal_exit(const char* msg, int code);

int string_vector_append(char*** items, int count, char** src, int n, int cap);
int string_vector_free(char*** items, int count);
int string_vector_remove(char*** items, int* count, const char* value, short nocase);
char** string_vector_alloc(char*** items, int n, int len);

#ifdef __cplusplus
}

#include <cstdlib>
#include <memory>
#include <string_view>

namespace zorim {
// A heap-string copy of any text, NUL bytes included; null when memory cannot be had.
char* heap_copy(std::string_view text);

// Owns a heap string (freed with free()), as the routines that hand one to their caller give it.
struct FreeText {
  void operator()(char* p) const { std::free(p); }
};
using HeapText = std::unique_ptr<char, FreeText>;
}  // namespace zorim
#endif

#endif
