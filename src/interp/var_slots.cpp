// Variable slots: the interned names of planned scripts and the frame slots they find records in.
#include "interp/var_slots.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

namespace zorim {

namespace {

// Names are interned for good: past this many a new name gets no slot and is looked up by text.
constexpr size_t kMostNames = 1u << 20;

struct NameTable {
  std::deque<std::string> texts;  // stable addresses for the views below
  std::deque<VarName> names;
  std::unordered_map<std::string_view, const VarName*> index;
};

// Never destroyed: a script planned during exit still finds it.
NameTable& names() {
  static auto* table = new NameTable();
  return *table;
}

bool slot_name(std::string_view text) {
  if (text.empty() || text.size() > kLongestSlotName) return false;
  if (text.size() >= 2 && text[0] == ':' && text[1] == ':') return false;
  return std::memchr(text.data(), '(', text.size()) == nullptr && std::memchr(text.data(), 0, text.size()) == nullptr;
}

}  // namespace

const VarName* var_name(std::string_view text) {
  if (!slot_name(text)) return nullptr;
  NameTable& table = names();
  if (auto it = table.index.find(text); it != table.index.end()) return it->second;
  if (table.names.size() >= kMostNames) return nullptr;
  const std::string& kept = table.texts.emplace_back(text);
  VarName& name = table.names.emplace_back();
  name.slot = static_cast<uint32_t>(table.names.size() - 1);
  name.length = static_cast<uint32_t>(kept.size());
  name.text = kept.c_str();
  table.index.emplace(std::string_view(kept), &name);
  return &name;
}

zorimVar* slot_fill(FrameNode* frame, FrameSlot& slot, const VarName* name) {
  zorimVar* var = frame_find(&frame->rec, std::string_view(name->text, name->length));
  if (var) slot = {name, var, node_of(var)->listing_stamp, frame->shadow};
  return var;
}

zorimVar* slot_read_link(zorimVar* var) { return link_read(var) ? var : nullptr; }

}  // namespace zorim
