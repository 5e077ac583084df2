// The length-aware value store: bytes written whole into a variable's value and read back within
// what the value holds.
#include "interp/value_store.h"

#include "interp/arrays.h"
#include "interp/var_store.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace zorim {

namespace {

// A heap copy of the bytes with a zero byte after them.
char* heap_bytes(std::string_view bytes) {
  auto* text = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (!text) return nullptr;
  if (!bytes.empty()) std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = 0;
  return text;
}

bool write_record(zorimVar* var, std::string_view bytes, bool record_length) {
  char* text = heap_bytes(bytes);
  if (!text) return false;
  VarNode* node = node_of(var);
  try {
    node->stored_bytes.assign(bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    std::free(text);
    return false;
  }
  std::free(var->val);
  var->val = text;
  node->stored_val = text;
  var->type = ZORIM_VAR_AUTO;
  if (record_length) var->size = static_cast<int32_t>(bytes.size());
  var->changed = 1;
  return true;
}

}  // namespace

StoreResult store_bytes(zorimInterpreter* interp, const char* name, std::string_view bytes, bool record_length) {
  if (!interp || !name || !*name || !interp->callframe) return StoreResult::Failed;
  if (bytes.size() > static_cast<size_t>(INT32_MAX) - 1) return StoreResult::Failed;
  // Elements and element links hold text: the value ends at its first zero byte.
  const std::string text = bytes.empty() ? std::string() : std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
  if (std::strchr(name, '(')) {
    if (zorimVar* array = zorimArrayFindVar(interp, name); array && var_target(array)->is_constant)
      return StoreResult::Constant;
    return zorimArraySetRef(interp, name, text.c_str(), 0, 0, 0) == 0 ? StoreResult::Stored : StoreResult::Failed;
  }
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (!var) {
    if (set_var(interp, name, "", -1) != 0 || !(var = zorimGetVar(interp, name, -1))) return StoreResult::Failed;
  }
  zorimVar* target = var_target(var);
  if (var->is_constant || target->is_constant) return StoreResult::Constant;
  if (var->subscript && var->parent) return set_var(interp, name, text.c_str(), -1) == 0 ? StoreResult::Stored
                                                                                            : StoreResult::Failed;
  if (var->type != ZORIM_VAR_AUTO || target->type != ZORIM_VAR_AUTO || target->is_pointer)
    return StoreResult::WrongType;
  // Every record of the chain shows the value, the final target included.
  for (zorimVar* r = var; r; r = r->parent)
    if (!write_record(r, bytes, record_length)) return StoreResult::Failed;
  return StoreResult::Stored;
}

std::string_view value_bytes(zorimVar* var) {
  if (!var) return {};
  zorimVar* source = var->subscript ? var : var_target(var);
  if (!source->val) source = var;
  if (!source->val) return {};
  VarNode* node = node_of(source);
  const size_t length = std::strlen(source->val);
  const std::string& stored = node->stored_bytes;
  // The stored bytes stand for the value only while it is the same text the store wrote.
  if (node->stored_val == source->val && length <= stored.size() && (length == stored.size() || stored[length] == 0) &&
      std::memcmp(source->val, stored.data(), length) == 0)
    return stored;
  if (node->stored_val) {
    node->stored_val = nullptr;
    std::string().swap(node->stored_bytes);
  }
  return {source->val, length};
}

}  // namespace zorim
