// The list commands: access and editing (lists.cpp), search and sort (list_search.cpp), and the
// element vector and element writer both families build their list text with.
#pragma once

#include "interp/zorim.h"
#include "support/heapstr.h"

#include <string>
#include <string_view>

extern "C" {

int32_t zorimCommandLSearch(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// The elements of list text sorted (order 1 ascending, 2 descending; integer before real before
// nocase), empty elements dropped. A heap text the caller frees, or null for null, empty or no
// elements.
char* zorimSortList(const char* text, short order, short nocase, short integer, short real);

}  // extern "C"

namespace zorim {

class CommandBatch;

void register_list_commands(CommandBatch& batch);
void register_list_search_commands(CommandBatch& batch);

// What a splitter hands out, freed with it; a null element reads as the empty text.
class ElementVector {
 public:
  ElementVector() = default;
  ~ElementVector() { string_vector_free(&items_, count_); }
  ElementVector(const ElementVector&) = delete;
  ElementVector& operator=(const ElementVector&) = delete;

  // The splitter's holder; adopt() takes the count it answered.
  char*** holder() { return &items_; }
  void adopt(int count) { count_ = items_ ? count : 0; }
  int size() const { return count_; }
  std::string_view operator[](int i) const { return items_[i] ? items_[i] : ""; }
  char** data() { return items_; }

 private:
  char** items_ = nullptr;
  int count_ = 0;
};

// How an element is written into list text: in braces when it holds one of `brace_when`;
// an empty element as "{}" when `empty_braces`, else as nothing.
struct ElementForm {
  const char* brace_when;
  bool empty_braces;
};
// Blank, TAB or a line end braces; an empty element is "{}".
inline constexpr ElementForm kFormE{" \t\r\n", true};
// As kFormE, but an empty element stays empty.
inline constexpr ElementForm kFormB{" \t\r\n", false};
// A blank or a line end braces (a TAB alone does not); an empty element is "{}".
inline constexpr ElementForm kFormSorted{" \r\n", true};

// Appends `element` in `form` (the caller writes the blanks between elements).
void append_element(std::string& out, std::string_view element, ElementForm form);

// zorimSortList's work into `out` (descending for order 2); false, `out` empty, where the worker
// answers null.
bool sort_list_text(const char* text, bool descending, bool nocase, bool integer, bool real, std::string& out);

}  // namespace zorim
