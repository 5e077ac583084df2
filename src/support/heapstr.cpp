// Heap strings and string vectors: exact-size growth on the C heap, shared with plug-ins.
#include "support/heapstr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/strsearch.h"

extern "C" {

// Copies at most n chars and always writes a terminator, so dst needs n + 1 bytes; an n of 0 or
// less leaves dst empty.
char* strcpy_max(char* dst, const char* src, int n) {
  if (!dst || !src) return dst;
  int i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

void strcat_max(char* dst, const char* src, int n) {
  if (!dst || !src) return;
  // Appends at most n chars after dst's current text, so dst must hold strlen(dst) + n + 1 bytes.
  strcpy_max(dst + std::strlen(dst), src, n);
}

char* strappend(char** p, const char* text, int n) {
  if (!p) return nullptr;
  if (!text) return *p;
  size_t add = 0;
  // An n of 0 or less takes the whole text; otherwise up to n chars, stopping early at a NUL: "ab"
  // plus "xyz" with n 2 gives "abxy".
  if (n <= 0) {
    add = std::strlen(text);
  } else {
    while (add < static_cast<size_t>(n) && text[add]) ++add;
  }
  // A null holder starts from empty text, since realloc of a null pointer allocates afresh.
  size_t old = *p ? std::strlen(*p) : 0;
  // On failure the holder keeps its old text: nothing is written through a failed pointer.
  char* grown = static_cast<char*>(std::realloc(*p, old + add + 1));
  if (!grown) return *p;
  std::memcpy(grown + old, text, add);
  grown[old + add] = 0;
  *p = grown;
  return grown;
}

char* chrappend(char** p, char c) {
  if (!p) return nullptr;
  // Each call grows the string by exactly one char and its terminator.
  size_t old = *p ? std::strlen(*p) : 0;
  char* grown = static_cast<char*>(std::realloc(*p, old + 2));
  if (!grown) return *p;
  grown[old] = c;
  grown[old + 1] = 0;
  *p = grown;
  return grown;
}

char* strfree(char** p) {
  if (p && *p) {
    std::free(*p);
    *p = nullptr;
  }
  // Always returns null, whether or not anything was freed.
  return nullptr;
}

char* makestr(char** p, unsigned n, char fill) {
  if (!p) return nullptr;
  // The holder must be empty: a non-null *p ends the program through fatal_exit.
  if (*p) fatal_exit("makestr in != NULL", 1);
  // A zero size still gets one fill char; with fill 0 the result is an empty text with n + 1 bytes
  // of room.
  if (n == 0) n = 1;
  char* s = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (!s) return nullptr;
  std::memset(s, fill, n);
  s[n] = 0;
  *p = s;
  return s;
}

void fatal_exit(const char* msg, int code) {
  // Only the deliberate silent end (no message) may report success.
  if (msg && *msg) {
    std::fputs(msg, stdout);
    // With a message, a code of 0 becomes 1; with no message, the code passes through unchanged.
    if (code == 0) code = 1;
  }
  std::fflush(stdout);
  std::exit(code);
}

int string_vector_append(char*** items, int count, char** src, int n, int cap) {
  if (!items) return 0;
  // cap 0 means no limit, while a cap above 0 never lets the vector grow past it: count 3, cap 5
  // and n 4 trim n to 2 and return 5.
  if (n <= 0 || cap < 0) return count;
  if (cap > 0) {
    if (count >= cap) return count;
    if (n > cap - count) n = cap - count;
  }
  if (src) {
    char** grown = static_cast<char**>(std::realloc(*items, sizeof(char*) * static_cast<size_t>(count + n)));
    if (!grown) return count;
    *items = grown;
    // The new slots start null, so a null entry in src stays null in the vector.
    for (int i = 0; i < n; ++i) grown[count + i] = nullptr;
    for (int i = 0; i < n; ++i) {
      if (src[i] && !(grown[count + i] = strdup(src[i]))) {
        // A failed copy frees the copies made in this call, leaves the old items untouched and
        // returns the old count.
        for (int j = 0; j < i; ++j) std::free(grown[count + j]);
        // Keep the array at its old size; a shrinking realloc may still fail harmlessly.
        char** back = static_cast<char**>(std::realloc(grown, sizeof(char*) * static_cast<size_t>(count ? count : 1)));
        if (back) *items = back;
        return count;
      }
    }
    return count + n;
  }
  // Without a source: grow by n null slots, carrying the old items over as copies.
  if (!*items) return count;
  // This path needs an existing array; without one it returns the old count and grows nothing.
  char** fresh = static_cast<char**>(std::calloc(static_cast<size_t>(count + n), sizeof(char*)));
  if (!fresh) return count;
  for (int i = 0; i < count; ++i) {
    if ((*items)[i] && !(fresh[i] = strdup((*items)[i]))) {
      for (int j = 0; j < i; ++j) std::free(fresh[j]);
      std::free(fresh);
      return count;
    }
  }
  // The old strings are freed only after every copy succeeded; a failed copy frees the fresh array
  // and keeps the old one.
  for (int i = 0; i < count; ++i) std::free((*items)[i]);
  std::free(*items);
  *items = fresh;
  return count + n;
}

int string_vector_free(char*** items, int count) {
  // Returns 0 in every case, which is the vector's new count.
  if (!items || !*items) return 0;
  for (int i = 0; i < count; ++i) std::free((*items)[i]);
  std::free(*items);
  *items = nullptr;
  return 0;
}

int string_vector_remove(char*** items, int* count, const char* value, short nocase) {
  if (!count) return 0;
  // A null or empty value removes nothing and returns the count unchanged.
  if (!items || !*items || !value || !*value) return *count;
  char** v = *items;
  int n = *count;
  for (int i = 0; i < n; ++i) {
    if (!v[i]) continue;
    bool match = nocase ? stricmp_ascii(v[i], value) == 0 : std::strcmp(v[i], value) == 0;
    if (!match) continue;
    std::free(v[i]);
    // Only the first match is removed, and the last item moves into its slot, so order is not
    // kept: removing "b" from a, b, c leaves a, c.
    v[i] = v[n - 1];
    --n;
    if (n == 0) {
      // The last removal frees the array and leaves *items null.
      std::free(v);
      *items = nullptr;
    } else {
      char** shrunk = static_cast<char**>(std::realloc(v, sizeof(char*) * static_cast<size_t>(n)));
      if (shrunk) *items = shrunk;
    }
    *count = n;
    return n;
  }
  return n;
}

char** string_vector_alloc(char*** items, int n, int len) {
  if (!items) return nullptr;
  // An n of 0 or less returns *items untouched.
  if (n <= 0) return *items;
  char** v = static_cast<char**>(std::calloc(static_cast<size_t>(n), sizeof(char*)));
  if (!v) return nullptr;
  if (len > 0) {
    for (int i = 0; i < n; ++i) {
      // With len above 0 each slot gets an empty text with room for len chars; one failure frees
      // every slot made so far and returns null, leaving *items unchanged.
      if (!makestr(&v[i], static_cast<unsigned>(len), 0)) {
        for (int j = 0; j < i; ++j) std::free(v[j]);
        std::free(v);
        return nullptr;
      }
    }
  }
  *items = v;
  return v;
}

}  // extern "C"

namespace zorim {

char* heap_copy(std::string_view text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  // An empty view may carry no data pointer, so memcpy runs only when there are bytes to copy.
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = 0;
  return copy;
}

}  // namespace zorim
