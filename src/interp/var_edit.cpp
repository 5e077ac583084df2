// In-place edits of a variable's text, stored back the way `set` stores.
#include "interp/var_edit.h"

#include "interp/value_store.h"
#include "interp/var_store.h"
#include "support/hash_table.h"

#include <cstring>

namespace zorim {

namespace {

// The record whose type `set` names when it refuses a write.
const zorimVar* shown_record(const zorimVar* var, const zorimVar* target) {
  return var->is_constant || var->type != ZORIM_VAR_AUTO ? var : target;
}

}  // namespace

TextEdit::TextEdit(zorimInterpreter* interp, const char* name) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (!var) return;
  var_ = var;
  const zorimVar* target = var_target(var);
  const bool element_link = var->subscript && var->parent;
  if (var->is_constant || target->is_constant) {
    state_ = EditState::Constant;
  } else if (!element_link && (var->type != ZORIM_VAR_AUTO || target->type != ZORIM_VAR_AUTO ||
                               var->is_pointer || target->is_pointer)) {
    state_ = EditState::OtherType;
  } else {
    state_ = EditState::Ready;
    settle_loan_of(var);  // the text is about to change where it stands
  }
  text_ = var->val;
}

TextEdit::TextEdit(zorimVar* array, const char* key) {
  if (!array || !key || var_target_gone(array)) return;
  zorimVar* target = var_target(array);
  char* value = nullptr;
  if (target->type != ZORIM_VAR_ARRAY || !target->table || !target->table->get(key, &value) || !value) return;
  var_ = target;
  key_ = key;
  text_ = value;
  state_ = array->is_constant || target->is_constant ? EditState::Constant : EditState::Ready;
}

const char* TextEdit::type_name() const {
  if (!var_) return zorimTypeName(ZORIM_VAR_UNKNOWN);
  if (state_ == EditState::Constant) return "const";
  const zorimVar* shown = shown_record(var_, var_target(var_));
  if (shown->type == ZORIM_VAR_AUTO && (var_->is_pointer || var_target(var_)->is_pointer))
    return zorimTypeName(ZORIM_VAR_POINTER);
  return zorimTypeName(shown->type);
}

size_t TextEdit::length() const {
  if (!measured_) {
    // A record's own text has its length recorded beside it; an element's is measured.
    length_ = !text_ ? 0 : !key_ && text_ == var_->val ? value_length(var_) : std::strlen(text_);
    measured_ = true;
  }
  return length_;
}

bool TextEdit::commit(size_t length) {
  if (!ready() || !text_ || length > this->length()) return false;
  text_[length] = 0;
  length_ = length;
  if (key_) {
    var_->changed = 1;  // the element's text was changed where the table keeps it
    return true;
  }
  zorimPropagateValue(var_);
  return true;
}

}  // namespace zorim
