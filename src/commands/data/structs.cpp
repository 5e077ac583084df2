// Structs and pointers: byte-exact struct blocks with member variables (`struct`, `=>`, `->`,
// `=>>`, `new`, `sizeof`) and the address commands (`addressof`, `strptr`/`addressofb`,
// `ofaddress`, `ofaddressb`, `setb`). Every address goes through the registry of live objects.
#include "commands/data/structs.h"

#include "interp/addresses.h"
#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/list_text.h"
#include "interp/commands/listings.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/var_store.h"
#include "interp/var_unset.h"
#include "support/console.h"
#include "support/hash_table.h"
#include "support/kv_list.h"
#include "support/numtext.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using zorim::Access;
using zorim::Case;
using zorim::Guard;
using zorim::GuardStyle;
using zorim::guarded;
using zorim::Resolved;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

// The last argument always comes through long32, so an address past 32 bits prints as its low 32
// bits read as a signed number.
constexpr const char* kInvalidAddress = "%s: %s address '%li'\r\n";  // cmd, "Invalid", address
constexpr const char* kConstAddress = "%s: Can't return the address of const '%s'\r\n";
constexpr const char* kRequiresDot = "struct %s: Member field '%s' is invalid (Requires .)\r\n";
// split_entry cuts a member name to this many bytes before it is used, so a longer name is stored
// shortened.
constexpr size_t kMaxMemberName = 256;

// A C++ exception escaping a handler is reported as the command's exception, code 1 and no result.
constexpr Guard exception_guard(const char* where, const char* detail) {
  // The empty last field and kException style make a thrown C++ exception end the command with
  // code 1 and no result instead of leaving the handler.
  return {GuardStyle::kException, where, detail, ""};
}

// Block and member addresses are stored in their variables as this decimal text, which place_of
// later compares against.
std::string number_text(uint64_t n) { return std::to_string(n); }

// A number for a "%li" of the messages, which print 32-bit values.
long long32(int64_t n) { return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(n))); }

// ---- Structs and their members ----

// The struct record a name stands for (a link's target), when it has a block, a size and members.
zorimVar* struct_named(zorimInterpreter* interp, std::string_view name) {
  // zorimGetVar needs a terminated name, and `name` is often a slice of a longer word (the part
  // before a dot).
  const std::string text(name);
  zorimVar* var = zorimGetVar(interp, text.c_str(), -1);
  if (!var || zorim::var_target_gone(var)) return nullptr;
  zorimVar* target = zorim::var_target(var);
  // A link is followed to its target first; the target qualifies only as a struct that still has
  // its member list, a positive size and a nonzero block, so a released struct gives null.
  if (target->type != ZORIM_VAR_STRUCT || !target->list || target->size <= 0 || !zorim::struct_block_of(target))
    return nullptr;
  return target;
}

const zorimVar* member_record(const kv_node* node) {
  // Member nodes hold the member variable's record pointer in their key, tagged KV_INT in the low
  // six bits of key_tag; any other node gives null and callers skip it.
  return (node->key_tag & 63) == KV_INT ? reinterpret_cast<const zorimVar*>(node->key) : nullptr;
}

// A member in its place: the bytes it names in its struct's block. Empty when the member variable's
// value no longer names its place or the place lies outside the block.
struct Member {
  zorimVar* var = nullptr;
  uint64_t address = 0;
  Resolved bytes;
};

Member place_of(zorimVar* owner, const kv_node* node, Access access) {
  Member m;
  m.var = const_cast<zorimVar*>(member_record(node));
  // The node's value is the member's byte offset in the block, as zorimStructBlock stores it; a
  // node without an integer offset or a member of no size stays an empty Member.
  if (!m.var || node->value_tag != KV_INT || m.var->size <= 0) return m;
  const uint64_t block = zorim::struct_block_of(owner);
  // Block 1000 and offset 8 give address 1008.
  m.address = block + static_cast<uint64_t>(node->value);
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, m.address);
  // The member variable must still read as this exact decimal address; once the script assigns it
  // other text, such as "hello", the member counts as gone and its bytes stay empty.
  if (!m.var->val || std::string_view(text, written.ptr - text) != m.var->val) return m;
  // Only now are the bytes looked up, for the member's own size, so a later write cannot run past
  // the member.
  m.bytes = zorim::resolve(m.address, static_cast<uint64_t>(m.var->size), access);
  return m;
}

// The member of `owner` whose variable name, after its first "." or after its last ":", equals
// `wanted`.
enum class NamePart { AfterFirstDot, AfterLastColon };

const kv_node* find_member(const zorimVar* owner, std::string_view wanted, NamePart part) {
  // Members are checked in list order, so the first matching name wins.
  for (const kv_node* node = owner->list->head; node; node = node->next) {
    const zorimVar* member = member_record(node);
    if (!member || !member->name) continue;
    std::string_view name = member->name;
    // Member names have the form root.member, so "pt.x" compares as "x" here.
    if (part == NamePart::AfterFirstDot) {
      const size_t dot = name.find('.');
      if (dot == std::string_view::npos) continue;
      name.remove_prefix(dot + 1);
    } else if (const size_t colon = name.rfind(':'); colon != std::string_view::npos) {
      name.remove_prefix(colon + 1);
    }
    if (name == wanted) return node;
  }
  return nullptr;
}

// The place of a member variable found by itself (pointer commands): its listing struct's block.
Member member_variable_place(zorimVar* var, Access access) {
  // listing_struct supplies both the owning struct and the member's node in its list; with no
  // owner or no block the result is empty, with address 0.
  kv_node* node = nullptr;
  zorimVar* owner = zorim::listing_struct(var, &node);
  if (!owner || !zorim::struct_block_of(owner)) return {};
  return place_of(owner, node, access);
}

std::string_view text_until_zero(const Resolved& bytes) {
  const auto* start = reinterpret_cast<const char*>(bytes.data);
  // strnlen stops at the end of the place, so a member filled to its last byte without a
  // terminator still reads only its own bytes.
  return {start, strnlen(start, bytes.size)};
}

// ---- Literal parser ----

enum LiteralKind { kNoLiteral = 0, kDecimal = 1, kHex = 3, kBinary = 4, kOctalZero = 5, kOctalPrefix = 6 };

// The kind of a number literal, its value and its width in bytes (0 for decimals).
int parse_literal(const char* text, int64_t& value, int& width) {
  // Null and empty texts are not literals, so setb treats them as a plain byte sequence.
  if (!text || !*text) return kNoLiteral;
  const size_t length = std::strlen(text);
  // Or-ing 0x20 folds the second character to lower case; a one-character text reads its
  // terminator here, which matches no prefix.
  const char a = text[0], b = static_cast<char>(text[1] | 0x20);
  int kind = kNoLiteral;
  int64_t v = 0;
  int64_t digits = 0;
  int64_t w = 0;
  // "0x" and "&h" both mark hex; the width is one byte per two digits, so "0x1234" has four digits
  // and width 2, then raised to 3 at the rounding step below.
  if ((a == '0' && b == 'x') || (a == '&' && b == 'h')) {
    kind = kHex;
    v = hex_to_int64(text + 2);
    digits = static_cast<int64_t>(length) - 2;
    w = digits > 1 ? digits / 2 : 0;
  } else if ((a == '0' && b == 'b') || (a == '&' && b == 'b')) {
    kind = kBinary;
    v = bin_to_int64(text + 2);
    digits = static_cast<int64_t>(length) - 2;
    // One byte per eight binary digits: "0b101010101" has nine digits, width 1.
    w = digits > 7 ? digits / 8 : 0;
  } else if ((a == 'O' || a == 'o') && b == 'o') {
    kind = kOctalPrefix;
    v = oct_to_int64(text + 2);
    digits = static_cast<int64_t>(length) - 2;
    w = digits > 2 ? 3 * digits / 8 : 0;
  } else if (a == '0') {
    kind = kOctalZero;
    v = oct_to_int64(text);
    digits = static_cast<int64_t>(length) - 1;
    w = digits > 2 ? 3 * digits / 8 : 0;
  }
  if (kind != kNoLiteral) {
    if (w % 8 != 0) ++w;
  } else if (is_number_chars(text)) {
    kind = kDecimal;
    v = dec_to_int64(text, nullptr);
    w = 0;
  } else {
    return kNoLiteral;
  }
  value = v;
  // The width is capped to fit an int, for very long digit strings.
  width = static_cast<int>(std::min<int64_t>(w, INT32_MAX));
  return kind;
}

// 1, 2, 4 or 8 bytes for a size word's value.
size_t width_of(int64_t size) {
  // A size word maps to the next standard width at or below it: 3 gives 2, 5 gives 4, 100 gives 8,
  // and 0 or less gives 1.
  if (size <= 1) return 1;
  if (size <= 3) return 2;
  if (size <= 7) return 4;
  return 8;
}

// ---- Creating structs ----

// Splits "name size" as `struct create` reads an entry: the name before the first blank or TAB.
bool split_entry(std::string_view entry, std::string& name, int64_t& size) {
  // Blanks and TABs at both ends are ignored; an all-blank entry or a single word with nothing
  // after it is refused.
  const size_t first = entry.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  entry.remove_prefix(first);
  entry.remove_suffix(entry.size() - (entry.find_last_not_of(" \t") + 1));
  const size_t gap = entry.find_first_of(" \t");
  if (gap == std::string_view::npos) return false;
  std::string_view head = entry.substr(0, std::min(gap, kMaxMemberName));
  head.remove_suffix(head.size() - (head.find_last_not_of(" \t") + 1));
  name.assign(head);
  // The size is read from the gap on as a 32-bit decimal, so "x 4" gives name "x" and size 4;
  // callers refuse sizes below 1.
  const std::string rest(entry.substr(gap));
  size = dec_to_int32(rest.c_str(), nullptr);
  return true;
}

// Removes a struct made here, members and block with it.
void undo_struct(zorimVar* var) {
  // release_struct removes the members and the block together with the root record.
  if (var) zorim::release_struct(var);
}

}  // namespace

uint64_t zorimStructBlock(zorimInterpreter* interp, const char* name, int64_t size, int count,
                                     const char* const* entries) {
  // Every argument is checked before anything is made; a size past INT32_MAX or no entries gives 0
  // with no report.
  if (!interp || !name || !*name || size <= 0 || size > INT32_MAX || count < 1 || !entries) return 0;
  struct Entry {
    std::string member;
    int64_t size;
  };
  std::vector<Entry> members;
  members.reserve(static_cast<size_t>(count));
  // Every name is checked before anything is made: a refusal leaves nothing behind.
  std::unordered_set<std::string> seen;
  // A root name containing '(' is refused before any name is checked or anything created.
  const bool bad_name = std::strchr(name, '(') != nullptr;
  if (bad_name) {
    zorimReportError(interp, "struct: Failed to create root struct var '%s'\r\n", name);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    std::string member_name;
    int64_t member_size = 0;
    // An unreadable entry or a size below 1 gives 0 without a report.
    if (!entries[i] || !split_entry(entries[i], member_name, member_size) || member_size < 1) return 0;
    const std::string full = std::string(name) + "." + member_name;
    // Both a variable that already exists and a member named twice in this call are refused:
    // entries "x 4" and "x 8" both make "name.x".
    if (zorimGetVar(interp, full.c_str(), -1) || !seen.insert(full).second) {
      zorimReportError(interp, "struct create: Member variable '%s' already exists\r\n", entries[i]);
      return 0;
    }
    if (full.find('(') != std::string::npos) {
      zorimReportError(interp, "struct: Failed to create member variable '%s->%s'\r\n", name, entries[i]);
      return 0;
    }
    members.push_back({full, member_size});
  }
  // The root record is made first with text "0", since the block is created against that record;
  // its text becomes the block's decimal address just after.
  if (set_var(interp, name, "0", -1) != 0) {
    zorimReportError(interp, "struct: Failed to create root struct var '%s'\r\n", name);
    return 0;
  }
  zorimVar* root = zorimGetVar(interp, name, -1);
  const uint64_t block = root ? zorim::struct_block_create(root, static_cast<size_t>(size)) : 0;
  if (!block || set_var(interp, name, number_text(block).c_str(), -1) != 0) {
    // Only the root record exists at this point, so removing it leaves nothing behind.
    if (root) zorim::remove_record(root);
    zorimReportError(interp, "struct: Failed to create root struct var '%s'\r\n", name);
    return 0;
  }
  root->type = ZORIM_VAR_STRUCT;
  root->size = static_cast<int32_t>(size);
  // nothrow new gives null when memory is refused; the struct made so far is then undone.
  root->list = new (std::nothrow) kv_list();
  if (!root->list) {
    undo_struct(root);
    return 0;
  }
  // Members are packed in entry order with no padding: "a 4" then "b 8" put a at block+0 and b at
  // block+4.
  uint64_t offset = 0;
  for (int i = 0; i < count; ++i) {
    const Entry& m = members[static_cast<size_t>(i)];
    zorimVar* field = nullptr;
    kv_node* node = nullptr;
    // Each member variable's text is its own decimal address, the text place_of later checks.
    if (set_var(interp, m.member.c_str(), number_text(block + offset).c_str(), -1) == 0)
      field = zorimGetVar(interp, m.member.c_str(), -1);
    if (field) node = root->list->append_ptr(field);
    if (!node) {
      // On a failure partway through, the member just made is removed and then the whole struct
      // with the earlier members, so nothing is left half made.
      if (field) zorim::remove_record(field);
      undo_struct(root);
      zorimReportError(interp, "struct: Failed to create member variable '%s->%s'\r\n", name, entries[i]);
      return 0;
    }
    field->size = static_cast<int32_t>(m.size);
    field->is_pointer = 1;
    field->type = ZORIM_VAR_FIELD;
    node->value_tag = KV_INT;
    // The offset, not the address, is what the node keeps; place_of adds it to the block's current
    // address.
    node->value = static_cast<intptr_t>(offset);
    offset += static_cast<uint64_t>(m.size);
  }
  return block;
}

namespace {

// The member entries of a fields word: brace groups and lines, each split at blanks and TABs; a
// group of an even number of words above 2 gives one entry per pair, any other group is one entry.
std::vector<std::string> member_entries(const char* fields) {
  std::vector<std::string> entries;
  zorim::SplitItems groups;
  // The fields word is split into brace groups and lines first, each group one source of entries.
  groups.adopt(zorimSplitBraceGroups(fields, groups.holder()));
  for (int g = 0; g < groups.size(); ++g) {
    const std::string_view group = groups[g];
    std::vector<std::string_view> words;
    // Words are cut at blanks and TABs, skipping runs of them.
    for (size_t i = group.find_first_not_of(" \t"); i != std::string_view::npos; i = group.find_first_not_of(" \t", i)) {
      const size_t end = std::min(group.find_first_of(" \t", i), group.size());
      words.push_back(group.substr(i, end - i));
      i = end;
    }
    // "{a 4 b 8}" has four words and gives "a 4" and "b 8"; "{a 4}" has two and stays one entry,
    // as does any odd count.
    if (words.size() > 2 && words.size() % 2 == 0) {
      for (size_t i = 0; i < words.size(); i += 2) entries.push_back(std::string(words[i]) + " " + std::string(words[i + 1]));
    } else {
      entries.emplace_back(group);
    }
  }
  return entries;
}

int32_t create_struct(Words& w, const char* name, int32_t declared, const char* fields) {
  zorimInterpreter* interp = w.interp();
  // An existing variable of the same name is refused before the fields are read.
  if (zorimGetVar(interp, name, -1)) return w.fail_verbose(zorim::msg::kVariableAlreadyExists, "struct", name);
  const std::vector<std::string> entries = member_entries(fields);
  if (entries.empty()) return w.fail("struct: Failed to parse struct field(s)\r\n");
  int64_t sum = 0;
  for (const std::string& entry : entries) {
    // Entries holding braces or quotes are refused here, before any size is added up.
    if (entry.find_first_of("{}\"") != std::string::npos)
      return w.fail("struct create '%s': field '%s' contains illegal {, } or \"\r\n", name, entry.c_str());
    std::string member;
    int64_t size = 0;
    if (!split_entry(entry, member, size))
      return w.fail("struct create '%s': field '%s' missing arg\r\n", name, entry.c_str());
    if (member.empty() || size < 1)
      return w.fail("struct create: Syntax error in struct '%s' field => '%s'\r\n", name, entry.c_str());
    sum += size;  // at most 2^31 entries of at most 2^31 - 1: no overflow
  }
  // A declared size of 0 or less means no declared size; a positive one smaller than the fields'
  // sum is refused.
  if (declared > 0 && declared < sum)
    return w.fail_verbose("Combined struct fields '%li' exceed struct size '%li'\r\n", long32(sum),
                      long32(declared));
  // Declared 16 with fields summing to 12 gives a 16-byte block whose last 4 bytes belong to no
  // member.
  const int64_t size = std::max<int64_t>(declared, sum);
  // The sum alone can pass INT32_MAX, which would not fit the struct's 32-bit size.
  if (size <= 0 || size > INT32_MAX)
    return w.fail_verbose("struct create '%s': Invalid struct size '%li'\r\n", name, long32(size));
  std::vector<const char*> texts;
  for (const std::string& entry : entries) texts.push_back(entry.c_str());
  const uint64_t block = zorimStructBlock(interp, name, size, static_cast<int>(texts.size()), texts.data());
  // The result is the block address, or 0 when zorimStructBlock refused.
  set_result_int(interp, static_cast<int64_t>(block));
  return block ? ZORIM_OK : ZORIM_ERROR;
}

// ---- Member commands ----

// => struct.member value ?length?
int32_t zorimCommandStructPut(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const std::string_view word = w[1];
  const size_t dot = word.find('.');
  // The struct name is the part before the first dot, the member name the part after it.
  if (dot == std::string_view::npos) return w.fail(kRequiresDot, w.name(), w[1]);
  int64_t length = -1;
  if (w.has(3)) {
    int32_t n = 0;
    if (!w.int32_at(3, n, "struct %s: Invalid struct member length '%s'\r\n")) return w.failed();
    // A given length must be positive; without one the value's own length is used.
    if (n <= 0) return w.fail("struct %s: Invalid struct member length '%s'\r\n", w.name(), w[3]);
    length = n;
  }
  const std::string name(word.substr(0, dot));
  zorimVar* var = zorimGetVar(interp, name.c_str(), -1);
  if (!var) return w.fail("struct put: Struct variable '%s' not found\r\n", name.c_str());
  // The variable exists, so failing here means it is not a usable struct.
  zorimVar* owner = struct_named(interp, name);
  if (!owner) return w.fail(zorim::msg::kSubUnexpectedError, w.name(), w[1]);
  const kv_node* node = find_member(owner, word.substr(dot + 1), NamePart::AfterFirstDot);
  const Member m = node ? place_of(owner, node, Access::Write) : Member{};
  if (!m.var || !m.var->val || !m.bytes) {
    // These checks only choose the message; every path here writes nothing.
    if (m.var && m.var->size <= 0) return w.fail("struct put: Field size %li <= 0\r\n", static_cast<long>(m.var->size));
    if (m.var && m.address == 0) return w.fail("struct put: Invalid address\r\n");
    return w.fail("struct put: Struct member '%s' not found\r\n", w[1]);
  }
  const std::string_view value = w[2];
  // n is the smallest of the wanted length, the member's size and the value's length plus its
  // terminator: "hi" into an 8-byte member copies 2 bytes, and with length 5 copies 3, terminator
  // included.
  uint64_t n = length < 0 ? value.size() : static_cast<uint64_t>(length);
  n = std::min<uint64_t>({n, m.bytes.size, value.size() + 1});
  // The member is zeroed first, so a shorter value leaves no tail of an earlier longer one; a
  // value filling the member has no terminator, and reads stop at the member's end.
  std::memset(m.bytes.data, 0, m.bytes.size);
  std::memcpy(m.bytes.data, w[2], n);
  // The result is the member's address, not the value written.
  set_result_int(interp, static_cast<int64_t>(m.address));
  return ZORIM_OK;
}

// The member text `->` reads; a code other than 0 after reporting.
int32_t read_member(Words& w, std::string& out) {
  const std::string_view word = w[1];
  const size_t dot = word.find('.');
  if (dot == std::string_view::npos) return w.fail(kRequiresDot, w.name(), w[1]);
  zorimVar* owner = struct_named(w.interp(), word.substr(0, dot));
  if (!owner) return w.fail("struct item: struct variable '%s' not found\r\n", w[1]);
  std::string_view wanted = word;
  // Everything up to the last "::" is dropped, so "::pt.x" is searched as "pt.x" against member
  // names with their prefix up to the last ':' removed.
  if (const size_t colons = wanted.rfind("::"); colons != std::string_view::npos) wanted.remove_prefix(colons + 2);
  const kv_node* node = find_member(owner, wanted, NamePart::AfterLastColon);
  const Member m = node ? place_of(owner, node, Access::Read) : Member{};
  if (!m.bytes) return w.fail("struct item: struct member '%s' not found\r\n", w[1]);
  // The text runs to the first zero byte or the member's end.
  out.assign(text_until_zero(m.bytes));
  return ZORIM_OK;
}

// -> struct.member
int32_t zorimCommandStructItem(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return guarded(w, exception_guard("zorimCommandStructItem", ""), [&]() -> int32_t {
    std::string text;
    const int32_t code = read_member(w, text);
    // The result is set only on success; on failure the report from read_member stands.
    if (code == ZORIM_OK) set_result_copy(interp, text);
    return code;
  });
}

// =>> struct.member ?word ...?
int32_t zorimCommandStructDereference(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return guarded(w, exception_guard("zorimCommandStructDereference", ""), [&]() -> int32_t {
    std::string script;
    if (const int32_t code = read_member(w, script); code != ZORIM_OK) return code;
    // An empty member text gives an empty result without evaluating anything.
    if (script.empty()) {
      set_result_copy(interp, "");
      return ZORIM_OK;
    }
    // Each further word goes in as one word, whatever it holds.
    for (int32_t i = 2; i < argc; ++i) {
      script += ' ';
      // Each word is added as one list word, quoted as needed, so spaces or brackets inside it do
      // not split it.
      zorim::append_list_word(script, w[i], false, zorim::WordReader::Script);
    }
    // The result and code are those of the evaluated script.
    return zorimEval(interp, script.c_str(), 0, 0);
  });
}

// new source target
int32_t zorimCommandNew(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // The new name must be unused; a constant gets its own message.
  if (const zorimVar* existing = zorimGetVar(interp, w[2], -1)) {
    if (existing->is_constant) return w.fail("%s: Constant '%s' already exists\r\n", w.name(), w[2]);
    return w.fail(zorim::msg::kVariableAlreadyExists, w.name(), w[2]);
  }
  zorimVar* var = zorimGetVar(interp, w[1], -1);
  zorimVar* source = var ? zorim::var_target(var) : nullptr;
  // A source that is not a struct fails with no message.
  if (!source || source->type != ZORIM_VAR_STRUCT) return ZORIM_ERROR;
  if (!source->list) return w.fail("%s: %s source struct\r\n", w.name(), "Invalid");
  std::vector<std::string> entries;
  int64_t size = 0;
  for (const kv_node* node = source->list->head; node; node = node->next) {
    const zorimVar* member = member_record(node);
    if (!member || !member->name) continue;
    std::string_view name = member->name;
    // "::pt.x" becomes "x"; for a name without a dot, find gives npos, npos + 1 wraps to 0 and the
    // name stays whole.
    if (name.starts_with("::")) name.remove_prefix(2);
    name.remove_prefix(std::min(name.size(), name.find('.') + 1));
    entries.push_back(std::string(name) + " " + std::to_string(member->size));
    // The size is the members' sum, so a source declared larger than its members gets a smaller
    // copy: declared 16 with 12 bytes of members gives 12. Only the layout is taken from the
    // source, never its bytes.
    size += member->size;
  }
  std::vector<const char*> texts;
  for (const std::string& entry : entries) texts.push_back(entry.c_str());
  const uint64_t block = zorimStructBlock(interp, w[2], size, static_cast<int>(texts.size()), texts.data());
  // The result is empty whether or not the copy was made; only the code tells.
  set_result_copy(interp, "");
  return block ? ZORIM_OK : ZORIM_ERROR;
}

// sizeof type
int32_t zorimCommandSizeof(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  static constexpr struct {
    const char* type;
    int size;
  } kSizes[] = {{"char", 1}, {"byte", 1}, {"short", 2}, {"float", 8}, {"double", 8}, {"int64", 8}};
  // Any type not listed, such as "int", gives 4; names match in any case, so "FLOAT" gives 8.
  int size = 4;
  for (const auto& s : kSizes) {
    if (w.is(1, s.type, Case::Any)) size = s.size;
  }
  set_result_int(interp, size);
  return ZORIM_OK;
}

// ---- Address commands ----

// A variable a command takes by name: found, or the failure reported ('%s' not found).
zorimVar* named_variable(Words& w, int32_t& code) {
  zorimVar* var = zorimGetVar(w.interp(), w[1], -1);
  // The failure code goes out through `code`; null alone means it was already reported.
  if (!var) code = w.fail(zorim::msg::kNotFound, w.name(), w[1]);
  return var;
}

// addressof var
int32_t zorimCommandAddressOf(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  int32_t code = ZORIM_OK;
  zorimVar* var = named_variable(w, code);
  if (!var) return code;
  // A constant is refused both as the named record and as a link's target.
  if (var->is_constant || zorim::var_target(var)->is_constant) return w.fail(kConstAddress, w.name(), w[1]);
  // The number comes from the registry of live records, so ofaddress can find this record again by
  // it.
  const uint64_t number = zorim::record_address(var);
  if (!number) return w.fail(zorim::msg::kUnexpectedError, w.name());
  set_result_int(interp, static_cast<int64_t>(number));
  return ZORIM_OK;
}

// strptr addressofb var
int32_t zorimCommandAddressOfb(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  return guarded(w, exception_guard("zorimCommandAddressOfb", ""), [&]() -> int32_t {
    int32_t code = ZORIM_OK;
    zorimVar* var = named_variable(w, code);
    if (!var) return code;
    zorimVar* target = zorim::var_target(var);
    if (var->is_constant || target->is_constant) return w.fail(kConstAddress, w.name(), w[1]);
    uint64_t number = 0;
    // A struct gives its block, a member its place in the block (0 when its text no longer names
    // that place), and any other variable its value's address.
    if (target->type == ZORIM_VAR_STRUCT) {
      number = zorim::struct_block_of(target);
    } else if (target->type == ZORIM_VAR_FIELD) {
      number = member_variable_place(target, Access::Read).address;
    } else {
      number = zorim::value_address(var);
    }
    set_result_int(interp, static_cast<int64_t>(number));
    return ZORIM_OK;
  });
}

// An address text as the address commands read it: a signed 64-bit decimal number.
int64_t address_value(const char* text) { return text ? dec_to_int64(text, nullptr) : 0; }

// The value a record shows: its own for a plain record, its target's (or the element's) for a link.
std::string record_value(zorimVar* record) {
  // A link to a live target shows the target's text, or for a subscript the element's text from
  // the target's table; a missing element gives empty text.
  if (record->parent && !zorim::var_target_gone(record)) {
    const zorimVar* target = zorim::var_target(record);
    if (!record->subscript) return target->val ? target->val : "";
    char* element = nullptr;
    return target->table && target->table->get(record->subscript, &element) && element ? element : "";
  }
  return record->val ? record->val : "";
}

// ofaddress var|address ?-string?
int32_t zorimCommandOfAddress(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return guarded(w, exception_guard(nullptr, "dereferencing"), [&]() -> int32_t {
    zorimVar* var = zorimGetVar(interp, w[1], -1);
    zorimVar* target = var ? zorim::var_target(var) : nullptr;
    // Aggregates are refused by name, since their value text is not one value.
    if (target && (target->type == ZORIM_VAR_ARRAY || target->type == ZORIM_VAR_STRUCT ||
                   target->type == ZORIM_VAR_VARIANT))
      return w.fail("%s: Can't dereference struct or array '%s'\r\n", w.name(), w[1]);
    // A variable's target value is read as the address; otherwise the word itself is the address,
    // as in "ofaddress 4096".
    const int64_t address = address_value(var ? target->val : w[1]);
    if (address <= 0) return w.fail(kInvalidAddress, w.name(), "Invalid", long32(address));
    // Pointer variables read memory rather than a record; a member is read only when the address
    // matches its place, so a member whose text no longer names it fails.
    if (target && target->is_pointer) {
      Resolved bytes;
      if (target->type == ZORIM_VAR_FIELD) {
        const Member m = member_variable_place(target, Access::Read);
        if (m.address == static_cast<uint64_t>(address)) bytes = m.bytes;
      } else {
        bytes = zorim::resolve_rest(static_cast<uint64_t>(address), Access::Read);
        // A plain pointer with a size reads at most that many bytes.
        if (bytes && target->size >= 1) bytes.size = std::min(bytes.size, static_cast<size_t>(target->size));
      }
      if (!bytes) return w.fail(kInvalidAddress, w.name(), "Invalid", long32(address));
      set_result_copy(interp, text_until_zero(bytes));
      return ZORIM_OK;
    }
    // Otherwise the number must be one addressof handed out for a live record.
    zorimVar* record = zorim::record_at(static_cast<uint64_t>(address));
    if (!record) return w.fail(kInvalidAddress, w.name(), "Invalid", long32(address));
    set_result_copy(interp, record_value(record));
    return ZORIM_OK;
  });
}

// ofaddressb var|address ?size?
int32_t zorimCommandOfAddressb(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return guarded(w, exception_guard(nullptr, "bad pointer?"), [&]() -> int32_t {
    zorimVar* var = zorimGetVar(interp, w[1], -1);
    zorimVar* target = var ? zorim::var_target(var) : nullptr;
    if (target && (var->is_constant || target->is_constant))
      return w.fail("%s: Can't dereference const '%s'\r\n", w.name(), w[1]);
    if (target && (target->type == ZORIM_VAR_ARRAY || target->type == ZORIM_VAR_STRUCT ||
                   target->type == ZORIM_VAR_VARIANT))
      return w.fail("%s: Can't dereference '%s' as struct member, variant or array element\r\n", w.name(), w[1]);
    // The size word picks the width through width_of, 4 by default: "2" reads 2 bytes, "3" also 2.
    const size_t width = width_of(w.has(2) ? w.int32_or(2, 4) : 4);
    if (!target) {
      // With no variable of that name the word is an address, and the result is its text up to the
      // first zero, not a number.
      const int64_t address = address_value(w[1]);
      if (address == 0) return w.fail("%s: '%s' resolves to NULL address\r\n", w.name(), w[1]);
      const Resolved bytes =
          address > 0 ? zorim::resolve_rest(static_cast<uint64_t>(address), Access::Read) : Resolved{};
      if (!bytes) return w.fail(kInvalidAddress, w.name(), "Invalid", long32(address));
      set_result_copy(interp, text_until_zero(bytes));
      return ZORIM_OK;
    }
    Resolved bytes;
    int64_t address = 0;
    if (target->type == ZORIM_VAR_FIELD) {
      // Through a member variable: bounded by the member.
      const Member m = member_variable_place(target, Access::Read);
      address = static_cast<int64_t>(m.address);
      // A member is read only when the width fits it: width 8 from a 4-byte member fails.
      if (m.bytes && width <= m.bytes.size) bytes = {m.bytes.data, width};
    } else {
      address = address_value(target->val);
      // A pointer variable whose text reads 0 gives an empty result, not an error.
      if (address == 0) {
        set_result_copy(interp, "");
        return ZORIM_OK;
      }
      if (address > 0) bytes = zorim::resolve(static_cast<uint64_t>(address), width, Access::Read);
    }
    if (!bytes) return w.fail(kInvalidAddress, w.name(), "Invalid", long32(address));
    uint64_t value = 0;
    // The bytes are taken little-endian, the last byte highest.
    for (size_t i = width; i-- > 0;) value = value << 8 | bytes.data[i];
    // Sign-extended from the width read.
    const unsigned shift = static_cast<unsigned>(64 - 8 * width);
    // Width 1 with byte 0xFF gives -1; width 8 has shift 0, which is handled apart since shifting
    // by 64 is undefined.
    const int64_t signed_value = shift ? static_cast<int64_t>(value << shift) >> shift : static_cast<int64_t>(value);
    set_result_int(interp, signed_value);
    return ZORIM_OK;
  });
}

// Writes `value` little-endian into `bytes` (all of them).
void store_little_endian(const Resolved& bytes, int64_t value) {
  // 0x1234 into 2 bytes stores 0x34 then 0x12; bytes past 8 get zeros.
  auto u = static_cast<uint64_t>(value);
  for (size_t i = 0; i < bytes.size; ++i, u >>= 8) bytes.data[i] = static_cast<unsigned char>(u & 0xFF);
}

// setb ptr value ?size? ?-value?
int32_t zorimCommandSetb(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  return guarded(w, exception_guard(nullptr, "Invalid pointer value"), [&]() -> int32_t {
    int64_t size = 4;
    // "-value" in the size slot keeps size 4; a size word of 0, a negative one or one that reads
    // as 0 becomes 1.
    if (w.has(3) && !w.is(3, "-value", Case::Any)) {
      size = dec_to_int32(w[3], nullptr);
      if (size <= 0) size = 1;
    }
    const char* ptr_name = w[1];
    zorimVar* ptr = zorimGetVar(interp, ptr_name, -1);
    if (!ptr) {
      // A missing pointer variable is created empty and marked as a pointer, so the checks below
      // go on against it.
      if (set_var(interp, ptr_name, "", -1) != 0 || !(ptr = zorimGetVar(interp, ptr_name, -1)))
        return w.fail("%s: Can't create new pointer variable '%s'\r\n", w.name(), ptr_name);
      ptr->is_pointer = 1;
    }
    zorimVar* target = zorim::var_target(ptr);
    if (ptr->is_constant || target->is_constant)
      return w.fail("%s: Can't set value to const '%s'\r\n", w.name(), ptr_name);
    // A value word naming a variable gives that variable's text; either way it is written as a value.
    const zorimVar* named = zorimGetVar(interp, w[2], -1);
    // A value word that names a variable uses that variable's text, as ofaddress would show it.
    std::string source = named ? record_value(const_cast<zorimVar*>(named)) : w[2];
    if (!target->is_pointer) return w.fail("%s: Lvalue argument '%s' is not a pointer or member\r\n", w.name(), ptr_name);
    int64_t value = 0;
    int width = 0;
    const int kind = parse_literal(source.c_str(), value, width);
    int64_t write_size = size;
    // A literal's width caps the write: "0x12" has 2 digits, width 1, so one byte at most.
    if (kind > kNoLiteral) write_size = std::min<int64_t>(size, width);
    const bool is_member = target->type == ZORIM_VAR_FIELD;
    Member m;
    if (is_member) {
      m = member_variable_place(target, Access::Write);
      // A member caps the write at its own size; a decimal's width 0 gives the member's whole
      // size, so a decimal into a 4-byte member writes 4 bytes.
      write_size = std::min<int64_t>(write_size, target->size);
      if (write_size == 0) write_size = target->size;
    }
    bool written = false;
    if (kind == kNoLiteral) {
      // Non-numeric text to a plain pointer writes nothing and only becomes the result.
      if (!is_member) {
        set_result_copy(interp, source);
        return ZORIM_OK;
      }
      if (m.bytes) {
        console_printf("Assign byte sequence to struct member '%s' length '%li'%s", target->name ? target->name : "",
                       static_cast<long>(target->size), zorim::line_end());
        // Unlike `=>`, the member is not zeroed first and no terminator is added: "ab" over "xyz"
        // leaves "abz".
        std::memcpy(m.bytes.data, source.data(), std::min(source.size(), m.bytes.size));
        written = true;
      }
    } else {
      size_t bytes = 0;
      // Sizes 1, 2 and 4 are written as they are; any other becomes 8 only when the target's size
      // is at least it, else nothing is written.
      if (write_size == 1 || write_size == 2 || write_size == 4) bytes = static_cast<size_t>(write_size);
      else if (target->size >= write_size) bytes = 8;
      if (bytes > 0) {
        Resolved place;
        if (is_member) {
          // The write must fit within the member's place.
          if (m.bytes && bytes <= m.bytes.size) place = {m.bytes.data, bytes};
        } else if (const int64_t address = address_value(target->val); address > 0) {
          place = zorim::resolve(static_cast<uint64_t>(address), bytes, Access::Write);
        }
        if (place) {
          store_little_endian(place, value);
          written = true;
        }
      }
    }
    if (!written) {
      // A failed write reports and returns an error, with "0" set as the result.
      const int32_t code = w.fail("%s: Failed to dereference address '%s' (%s) for var '%s'\r\n", w.name(), w[2],
                                  source.c_str(), ptr_name);
      set_result_copy(interp, "0");
      return code;
    }
    // On success the result is the text written, not a number.
    set_result_copy(interp, source);
    return ZORIM_OK;
  });
}

// ---- The struct ensemble ----

// The words from the subcommand on, for a handler that takes the subcommand word as its own.
int32_t forward(Words& w, zorimHandler handler) { return handler(w.interp(), w.count() - 1, w.argv() + 1, nullptr); }

int32_t struct_unset(Words& w) {
  zorimInterpreter* interp = w.interp();
  bool complain = true, with_const = false;
  // Flags count only from the third word on, so a first name of "-const" is still a name.
  for (int32_t i = 3; i < w.count(); ++i) {
    if (w.is(i, "-nocomplain")) complain = false;
    else if (w.is(i, "-const")) with_const = true;
  }
  int32_t code = ZORIM_OK;
  for (int32_t i = 2; i < w.count(); ++i) {
    if (i >= 3 && (w.is(i, "-nocomplain") || w.is(i, "-const"))) continue;
    const zorimVar* var = zorimGetVar(interp, w[i], -1);
    // A top-level constant is released only with -const.
    if (var && !var->parent && var->is_constant && !with_const) {
      code = ZORIM_ERROR;
    } else {
      code = zorimReleaseStruct(interp, w[i], complain ? 1 : 0);
    }
    // With complaints on, the first failure stops the rest; with -nocomplain every name is tried
    // and the last code returned.
    if (code != ZORIM_OK && complain) {
      zorimReportError(interp, "%s %s: Error unsetting '%s'\r\n", w.name(), w[1], w[i]);
      return code;
    }
  }
  return code;
}

int32_t struct_size(Words& w) {
  const zorimVar* var = zorimGetVar(w.interp(), w[2], -1);
  if (!var) return w.fail(zorim::msg::kNotFound, "struct size", w[2]);
  const int32_t size = zorim::var_target(const_cast<zorimVar*>(var))->size;
  // The size shows as unsigned 32-bit, for a target of any type: -1 shows as 4294967295.
  set_result_int(w.interp(), static_cast<int64_t>(static_cast<uint32_t>(size)));
  return ZORIM_OK;
}

int32_t struct_elements(Words& w) {
  zorimVar* var = zorimGetVar(w.interp(), w[2], -1);
  zorimVar* owner = var ? zorim::var_target(var) : nullptr;
  if (!owner || owner->type != ZORIM_VAR_STRUCT || !zorim::struct_block_of(owner))
    return w.fail("%s: Struct '%s' not found or not a struct\r\n", w.name(), w[2]);
  // "-size" lists sizes, "-value" lists values, anything else lists names; each item is followed
  // by a blank, the last included.
  const bool sizes = w.is(3, "-size", Case::Any);
  const bool values = w.is(3, "-value", Case::Any);
  std::string out;
  bool any = false;
  for (const kv_node* node = owner->list ? owner->list->head : nullptr; node; node = node->next) {
    const zorimVar* member = member_record(node);
    if (!member) continue;
    any = true;
    if (sizes) out += std::to_string(member->size);
    else if (values) out += member->val ? member->val : "";
    else out += member->name ? member->name : "";
    out += ' ';
  }
  // A struct with no member nodes fails without a message.
  if (!any) return ZORIM_ERROR;
  set_result_copy(w.interp(), out);
  return ZORIM_OK;
}

int32_t struct_copy(Words& w) {
  if (!w.exactly(4)) return w.wrong_count();
  zorimVar* owner = struct_named(w.interp(), w[2]);
  const Resolved block = owner ? zorim::struct_block_bytes(owner) : Resolved{};
  // The source address is read as 32-bit decimal; zero or negative is refused.
  const int32_t address = dec_to_int32(w[3], nullptr);
  // The copy covers the struct's declared size, limited to its block.
  const size_t size = block ? std::min(block.size, static_cast<size_t>(owner->size)) : 0;
  const Resolved from = block && address > 0 ? zorim::resolve(static_cast<uint64_t>(address), size, Access::Read) : Resolved{};
  if (!from) return w.fail("struct copy: Error in struct copy (struct must exist)\r\n");
  // memmove, since the source may lie within the struct's own block.
  std::memmove(block.data, from.data, size);
  // The result is the count of bytes copied.
  set_result_int(w.interp(), static_cast<int64_t>(size));
  return ZORIM_OK;
}

int32_t struct_clear(Words& w) {
  zorimInterpreter* interp = w.interp();
  zorimVar* var = zorimGetVar(interp, w[2], -1);
  zorimVar* target = var ? zorim::var_target(var) : nullptr;
  Resolved bytes;
  if (target && target->type == ZORIM_VAR_STRUCT) {
    // A struct clears its block up to its declared size, a member its own place, and any other
    // sized variable the bytes its text addresses.
    bytes = zorim::struct_block_bytes(target);
    if (bytes) bytes.size = std::min(bytes.size, static_cast<size_t>(std::max(target->size, 0)));
  } else if (target && target->type == ZORIM_VAR_FIELD) {
    bytes = member_variable_place(target, Access::Write).bytes;
  } else if (target && target->size > 0) {
    const int64_t address = address_value(target->val);
    if (address > 0) bytes = zorim::resolve(static_cast<uint64_t>(address), static_cast<uint64_t>(target->size), Access::Write);
  }
  // An empty place, or a name that gives none of these, fails and clears nothing.
  if (!bytes || bytes.size == 0) return w.fail(zorim::msg::kVariableNotFound, "struct clear", w[2]);
  std::memset(bytes.data, 0, bytes.size);
  return ZORIM_OK;
}

int32_t struct_create(Words& w) {
  // "struct create name fields".
  if (w.exactly(4)) return create_struct(w, w[2], 0, w[3]);
  // "struct create name size fields".
  if (w.exactly(5)) return create_struct(w, w[2], dec_to_int32(w[3], nullptr), w[4]);
  if (w.exactly(3)) return w.wrong_count();
  // With more words the last is the fields word and the rest between are ignored.
  return create_struct(w, w[2], 0, w[w.count() - 1]);
}

int32_t struct_short_form(Words& w) {
  // An unknown subcommand word is the struct's name: "struct pt {x 4}" creates pt.
  if (w.exactly(3)) return create_struct(w, w[1], 0, w[2]);
  // "struct name size fields".
  if (w.exactly(4)) return create_struct(w, w[1], dec_to_int32(w[2], nullptr), w[3]);
  return create_struct(w, w[1], 0, w[w.count() - 1]);
}

// struct subcommand ?word ...?
int32_t zorimCommandStruct(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Every form needs a subcommand or name and at least one more word.
  if (!w.at_least(3)) return w.wrong_count();
  enum Sub { kUnset, kSize, kElements, kOfaddressb, kDump, kSet, kSetb, kItem, kCopy, kClear, kCreate };
  // Subcommands match in any case; no match falls to the short create form.
  switch (w.which(1, {"unset", "size", "elements", "ofaddressb", "dump", "set", "setb", "item", "copy", "clear", "create"},
                  Case::Any)) {
    case kUnset: return struct_unset(w);
    case kSize: return struct_size(w);
    case kElements: return struct_elements(w);
    case kOfaddressb: return forward(w, zorimCommandOfAddressb);
    case kDump: return forward(w, zorim::zorimCommandDump);
    // "struct set pt.x" with no value reads the member; with a value it writes.
    case kSet: return forward(w, w.exactly(3) ? zorimCommandStructItem : zorimCommandStructPut);
    case kSetb:
      // setb needs a value word after the pointer.
      if (w.exactly(3)) return w.wrong_count();
      return forward(w, zorimCommandSetb);
    case kItem: return forward(w, zorimCommandStructItem);
    case kCopy: return struct_copy(w);
    case kClear: return struct_clear(w);
    case kCreate: return struct_create(w);
    // The index past the list means no subcommand matched.
    default: return struct_short_form(w);
  }
}

}  // namespace

namespace zorim {

namespace {

const CommandEntry kStructCommands[] = {
    {"struct", zorimCommandStruct},
    {"=>", zorimCommandStructPut},
    {"->", zorimCommandStructItem},
    {"=>>", zorimCommandStructDereference},
    {"new", zorimCommandNew},
    {"sizeof", zorimCommandSizeof},
    {"addressof", zorimCommandAddressOf},
    {"strptr", zorimCommandAddressOfb},
    {"addressofb", zorimCommandAddressOfb},
    {"ofaddress", zorimCommandOfAddress},
    {"ofaddressb", zorimCommandOfAddressb},
    {"setb", zorimCommandSetb},
};

}  // namespace

void register_struct_commands(CommandBatch& batch) {
  batch.add(kStructCommands);
  // The core's member hook reads members through the same handler as `->`.
  core_hooks().member_item = zorimCommandStructItem;
}

}  // namespace zorim
