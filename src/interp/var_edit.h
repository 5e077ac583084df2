// In-place edits of a variable's text: the one road for every command that changes a value where
// it stands. It follows `set`'s rules, so links, array elements, `size` and `changed` stay true.
// Whole new values (bytes included) go through the value store (value_store.h).
#pragma once

#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorim {

enum class EditState : uint8_t {
  Ready,      // a text the command may change
  Missing,    // no such variable, or a link whose target was unset
  Constant,   // a constant, a link to one, or an element of a constant array
  OtherType,  // what `set` would not overwrite: array, dictionary, stack, struct, field, pointer
};

class TextEdit {
 public:
  // The variable `name` of the current scope (links read through to their target).
  TextEdit(zorimInterpreter* interp, const char* name);
  // The element `key` of the array variable `array` (found by the caller); Missing when the
  // array has no table or no such element.
  TextEdit(zorimVar* array, const char* key);

  EditState state() const { return state_; }
  bool ready() const { return state_ == EditState::Ready; }
  // Readable: ready, or a constant (read-only commands still read it).
  bool readable() const { return state_ == EditState::Ready || state_ == EditState::Constant; }
  zorimVar* var() const { return var_; }
  // The type word of the refusal messages: "const", or the type `set` would name.
  const char* type_name() const;

  // The stored text: null for a variable without a value.
  bool has_value() const { return text_ != nullptr; }
  char* data() const { return text_; }
  // Measured on first use: commands that read only a prefix never walk the whole text.
  size_t length() const;
  std::string_view view() const { return text_ ? std::string_view(text_, length()) : std::string_view(); }

  // After the caller changed data() in place to its first `length` bytes (never more than
  // length()): ends the text there and passes it on as `set` would. False unless ready.
  bool commit(size_t length);

 private:
  zorimVar* var_ = nullptr;
  char* text_ = nullptr;
  mutable size_t length_ = 0;
  mutable bool measured_ = false;
  const char* key_ = nullptr;  // an element of var_'s table
  EditState state_ = EditState::Missing;
};

}  // namespace zorim
