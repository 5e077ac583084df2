// Listings of the interpreter's state for a person at the console, and script assertions. The
// listings only read: they change no variable, and raw memory is read only through the block
// registry, whole span checked first.

#include "interp/commands/listings.h"

#include "interp/classify.h"
#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/expressions.h"
#include "interp/list_text.h"
#include "interp/report.h"
#include "interp/commands/script_commands.h"
#include "interp/addresses.h"
#include "interp/switches.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/heapstr.h"
#include "support/kv_list.h"
#include "support/stack.h"
#include "support/strsearch.h"

#include <cerrno>
#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zorim {
namespace {

// Console foreground colours; kGrey is what each listing puts back after a coloured part.
constexpr int kGrey = 7;
constexpr int kGreen = 10;
constexpr int kCyan = 11;
constexpr int kRed = 12;
constexpr int kMagenta = 13;
constexpr int kYellow = 14;
constexpr int kBlue = 9;

// A rule of 75 dashes under each listing's heading.
void print_rule() { console_printf("%s\n", std::string(75, '-').c_str()); }

// The frame of exactly that level (negative is 0), or null when the call stack holds none.
zorimCallFrame* frame_at(zorimInterpreter* interp, int32_t level) {
  // zorimGetCallFrame may hand back a frame of another level, and the level check turns that into
  // null: "-level 9" in a stack three deep finds nothing.
  zorimCallFrame* frame = zorimGetCallFrame(interp, std::max<int32_t>(0, level));
  return frame && frame->level == std::max<int32_t>(0, level) ? frame : nullptr;
}

// Either the record's flag or its type marks a constant; vars, walk and dump all test it this way.
bool is_constant(const zorimVar* var) { return var->is_constant || var->type == ZORIM_VAR_CONST; }

// ---- assert ----

struct AssertOptions {
  // The temporary variable holding the lvalue while the rvalue runs; has_rvalue tells a given
  // rvalue from the derived default.
  std::string var = "_";
  std::string rvalue;
  bool has_rvalue = false;
  bool has_line = false;
  long line = 0;
  bool verbose = false, crlf = false, trace = false, unescape = false;
};

AssertOptions read_assert_options(const Words& w) {
  AssertOptions o;
  // Options start at word 2; the first other word is the rvalue and later ones are ignored, and
  // "-var" or "-line" without a following word is ignored too.
  for (int32_t i = 2; i < w.count(); ++i) {
    switch (w.which(i, {"-var", "-line", "-v", "-crlf", "-trace", "-unescape"})) {
      case 0:
        if (w.has(i + 1)) o.var = w[++i];
        break;
      case 1:
        if (w.has(i + 1)) {
          o.has_line = true;
          o.line = static_cast<long>(w.int64_or(++i, 0));
        }
        break;
      case 2: o.verbose = true; break;
      case 3: o.crlf = true; break;
      case 4: o.trace = true; break;
      case 5: o.unescape = true; break;
      default:
        if (!o.has_rvalue) {
          o.rvalue = w[i];
          o.has_rvalue = true;
        }
    }
  }
  // With no rvalue and var "_", `assert $x` runs the command `!= $_ 0`, which passes when its
  // result is 1, that is, when the lvalue is not 0.
  if (!o.has_rvalue) o.rvalue = "!= $" + o.var + " 0";
  return o;
}

// zorimUnescape works in place, so it gets a NUL-terminated copy of the text.
std::string unescaped(std::string text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return zorimUnescape(buffer.data());
}

// assert lvalue ?rvalue? ?-var name? ?-line n? ?-v? ?-crlf? ?-trace? ?-unescape?
int32_t zorimCommandAssert(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // With the ndebug switch set, assert runs nothing and leaves the result as it was.
  if (switches().ndebug) return ZORIM_OK;
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  AssertOptions o = read_assert_options(w);
  std::string lvalue = w[1];
  if (o.unescape) {
    lvalue = unescaped(lvalue);
    o.rvalue = unescaped(o.rvalue);
  }
  if (o.trace) {
    host_printf("assert trace: lvalue '%.40s'...\r\n", lvalue.c_str());
    host_printf("assert trace: setting var '%.40s'... to lvalue\r\n", o.var.c_str());
  }
  // An existing variable of that name is never overwritten, since the unset below would destroy
  // it.
  if (const zorimVar* old = zorimGetVar(interp, o.var.c_str(), -1)) {
    return is_constant(old) ? w.fail("%s: Local constant '%s' already exists\r\n", w.name(), o.var.c_str())
                            : w.fail("%s: Local variable '%s' already exists\r\n", w.name(), o.var.c_str());
  }
  if (set_var(interp, o.var.c_str(), lvalue.c_str(), -1) != 0)
    return w.fail("%s: Failed to set local variable '%s'\r\n", w.name(), o.var.c_str());
  if (o.trace) host_printf("assert trace: rvalue '%.40s'...\r\n", o.rvalue.c_str());
  // The result is copied before the unset, which replaces interp->result.
  const int32_t code = call_handler(interp, zorimCommandEval, WordVector{"eval", o.rvalue});
  const std::string result = interp->result ? interp->result : "";
  if (o.crlf) host_printf("\r\n");
  // The temporary is removed before anything is judged, so it never outlives the assertion, even
  // when the rvalue failed.
  if (call_command(interp, WordVector{"unset", o.var, "-nocomplain"}) != ZORIM_OK) {
    return code != ZORIM_OK ? w.fail("assert: Failed to unset temporary variable '%s'\r\n", o.var.c_str())
                            : w.fail("assert: Failed to unset temporary var '%s'\r\n", o.var.c_str());
  }
  if (code != ZORIM_OK) {
    const std::string at = o.has_line ? " at line " + std::to_string(o.line) : "";
    return w.fail("assert: Failed to evaluate '%s'%s\n", o.rvalue.c_str(), at.c_str());
  }
  // Only the exact text "1" passes; "2" or "true" count as failures.
  if (result == "1") {
    if (o.verbose) {
      console_set_fore(kGreen);
      host_printf("assert: ");
      if (o.has_line) host_printf("Line %li: ", o.line);
      host_printf("PASS '%s'\r\n", o.rvalue.c_str());
      console_set_fore(kGrey);
    }
    set_result_text(interp, "1", 1);
    return ZORIM_OK;
  }
  // A failure is printed in red and then also returned as an error.
  console_set_fore(kRed);
  if (o.has_line) {
    host_printf("%s: Line %li: Assertion failed: '%s' != '%s'\r\n", w.name(), o.line, lvalue.c_str(),
                   o.rvalue.c_str());
  } else {
    host_printf("%s: Assertion failed: '%s' != '%s'\r\n", w.name(), lvalue.c_str(), o.rvalue.c_str());
  }
  console_set_fore(kGrey);
  return ZORIM_ERROR;
}

// ---- checkheap, explain, expand ----

// explain word ?word ...?
int32_t zorimCommandExplain(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The words are joined with single spaces into one expression text.
  std::string joined = w[1];
  for (int32_t i = 2; i < argc; ++i) joined.append(" ").append(w[i]);
  // Folding stays off for this decomposition, and NoFolding restores it on every return path
  // below.
  NoFolding no_folding;  // put back on every exit
  // True and False are handed to the decomposition as the constants 1 and 0.
  kv_list constants;
  constants.set_str("True", "1");
  constants.set_str("False", "0");
  HeapText text(strdup(joined.c_str()));
  if (!text) return ZORIM_ERROR;
  // aop may replace the buffer, so it gets the raw pointer and HeapText takes back whichever
  // buffer aop left, to free it.
  char* raw = text.release();
  const int16_t kind = aop(&raw);
  text.reset(raw);
  // aop's code 1 is the sign-combination fault; any other nonzero code is a failed decomposition.
  if (kind == 1) return w.fail("%s: Improper combination of + or - in '%s'\r\n", w.name(), joined.c_str());
  if (kind != 0) return w.fail("%s: Failed to decompose expression '%s'\r\n", w.name(), joined.c_str());
  char* out = nullptr;
  // A failed decomposition frees any partial output and fails without a message.
  if (DecomposeExpression(text.get(), &out, &constants) != 0) {
    std::free(out);
    return ZORIM_ERROR;
  }
  HeapText prefix(out);
  set_result_copy(interp, prefix ? prefix.get() : "");
  return ZORIM_OK;
}

// expand list
// Runs the list held in the word as the words of one command.
int32_t zorimCommandExpand(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The list is prefixed with "{*}" and run as a script, so the command's result and code are
  // zorimEval's.
  const std::string script = std::string("{*}") + w[1];
  return zorimEval(interp, script.c_str(), 0, 0);
}

// ---- vars and walk ----

enum class VarsMode { Auto, Const, All };

// Defaults list the non-constants of the current frame, shown truncated.
struct VarsOptions {
  VarsMode mode = VarsMode::Auto;
  const char* pattern = nullptr;
  bool has_level = false;
  int32_t level = 0;
  bool wide = false, list = false, quiet = false;
};

VarsOptions read_vars_options(const Words& w) {
  VarsOptions o;
  for (int32_t i = 1; i < w.count(); ++i) {
    // Options match in any case; the last mode given wins, as does the last word not starting with
    // '-', which becomes the pattern, and "-level" is clamped to 0 or more.
    switch (w.which(i, {"-auto", "-const", "-all", "-level", "-wide", "-list", "-q"}, Case::Any)) {
      case 0: o.mode = VarsMode::Auto; break;
      case 1: o.mode = VarsMode::Const; break;
      case 2: o.mode = VarsMode::All; break;
      case 3:
        if (w.has(i + 1)) {
          o.has_level = true;
          o.level = std::max<int32_t>(0, w.int32_or(++i, 0));
        }
        break;
      case 4: o.wide = true; break;
      case 5: o.list = true; break;
      case 6: o.quiet = true; break;
      default:
        if (w[i][0] != '-') o.pattern = w[i];
    }
  }
  return o;
}

// The classifier writes its kind into buffer and the result may point there, so buffer must
// outlive the returned text.
const char* kind_of(const zorimVar* var, char* buffer) {
  switch (var->type) {
    case ZORIM_VAR_STRUCT: return "struct";
    case ZORIM_VAR_ARRAY: return "array";
    case ZORIM_VAR_STACK: return "stack";
    default:
      if (!zorimClassifyValue(var->val ? var->val : "", buffer, ZORIM_CLASSIFY_BUFFER)) return "string";
      return buffer;
  }
}

// Any kind not listed, "string" included, is grey.
int colour_of(std::string_view kind) {
  if (kind == "struct") return kRed;
  if (kind == "array") return kCyan;
  if (kind == "integer") return kGreen;
  if (kind == "int64") return kMagenta;
  if (kind == "float") return kYellow;
  if (kind == "list") return kBlue;
  return kGrey;
}

// Auto shows the non-constants, Const only constants, All every record.
bool fits(const zorimVar* var, VarsMode mode) {
  switch (mode) {
    case VarsMode::Auto: return !is_constant(var);
    case VarsMode::Const: return is_constant(var);
    case VarsMode::All: return true;
  }
  return true;
}

// A row is the kind in 8 columns with '*' for a pointer, then the name in 20 (a 25-character name
// shows 19 characters and ".."), then the value in 48 (longer ones cut to 46 and "..").
void show_var(const zorimVar* var, const char* kind, bool wide) {
  const int colour = colour_of(kind);
  console_set_fore(colour);
  console_printf("%-8.8s%s", kind, var->is_pointer ? "* " : "  ");
  console_set_fore(is_constant(var) ? kRed : kGrey);
  const char* name = var->name ? var->name : "";
  if (wide) {
    console_printf("%s ", name);
  } else if (std::strlen(name) > 20) {
    console_printf("%-19.19s..", name);
  } else {
    console_printf("%-20.20s ", name);
  }
  console_set_fore(colour);
  // Containers show their kind in place of a value; their contents are not walked.
  if (var->type == ZORIM_VAR_ARRAY || var->type == ZORIM_VAR_STRUCT || var->type == ZORIM_VAR_STACK) {
    console_printf("<%s>", kind);
  } else if (!var->val || !*var->val) {
    console_printf("<empty>");
  } else {
    console_flush();
    if (std::strlen(var->val) < 48) {
      zorimPrintShowingControls('.', "%-48.48s", var->val);
    } else {
      zorimPrintShowingControls('.', "%-46.46s..", var->val);
    }
  }
  console_printf("\r\n");
  console_set_fore(kGrey);
}

// vars ?pattern? ?-auto|-const|-all? ?-level n? ?-wide? ?-list? ?-q?
int32_t zorimCommandVars(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const VarsOptions o = read_vars_options(w);
  // Without -level the current frame is listed; a level not on the stack gives null.
  zorimCallFrame* frame = o.has_level ? frame_at(interp, o.level) : interp->callframe;
  char buffer[ZORIM_CLASSIFY_BUFFER];
  // "-list" prints nothing: the matching names are joined into a list as the result, with trailing
  // spaces trimmed.
  if (o.list) {
    std::vector<char*> names;
    if (frame) {
      for (zorimVar* var = frame->vars; var; var = var->next) {
        if (!var->name || (o.pattern && !wildcard_match(var->name, o.pattern, 1)) || !fits(var, o.mode)) continue;
        names.push_back(var->name);
      }
    }
    HeapText joined(names.empty() ? nullptr : zorimJoinList(names.data(), static_cast<int>(names.size()), 0));
    std::string text = joined ? joined.get() : "";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    set_result_copy(interp, text);
    return ZORIM_OK;
  }
  // With no frame the result is 0 and nothing is printed.
  if (!frame) {
    set_result_int(interp, 0);
    return ZORIM_OK;
  }
  if (!o.quiet) {
    console_reset_colour();
    console_printf("\r\nDefined %s", o.mode == VarsMode::Const ? "constants " : "variables ");
    if (o.pattern) console_printf("matching '%s' ", o.pattern);
    console_printf("at level %i\r\n", static_cast<int>(frame->level));
    print_rule();
  }
  // Matches are counted with "-q" too, so the count is the result either way.
  int64_t count = 0;
  for (zorimVar* var = frame->vars; var; var = var->next) {
    if (!var->name || (o.pattern && !wildcard_match(var->name, o.pattern, 1)) || !fits(var, o.mode)) continue;
    if (!o.quiet) {
      zorim::link_catch_up(var);  // a write through a link leaves its copy to the next reader
      show_var(var, kind_of(var, buffer), o.wide);
    }
    ++count;
  }
  if (count == 0 && !o.quiet) {
    console_printf("<no matches found>");
    if (o.mode != VarsMode::Const) console_printf(" (try: %s -const)", w.name());
    console_printf("\r\n");
  }
  set_result_int(interp, count);
  return ZORIM_OK;
}

// walk ?count? ?-level n?
int32_t zorimCommandWalk(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int64_t count = 0;
  // A first word not starting with '-' caps the rows; negatives become 0, and 0 lists every
  // record.
  if (w.has(1) && w[1][0] != '-') count = std::max<int64_t>(0, w.int64_or(1, 0));
  zorimCallFrame* frame = interp->callframe;
  // "-level" naming no frame makes walk fail with no message.
  if (const int32_t at = w.find("-level", Case::Any); at && w.has(at + 1))
    frame = frame_at(interp, w.int32_or(at + 1, 0));
  if (!frame) return ZORIM_ERROR;
  console_set_fore(kYellow);
  console_printf("%s: Level %li\r\n\r\n", w.name(), static_cast<long>(frame->level));
  console_printf("    Type Address   Name                    Value\r\n");
  print_rule();
  int64_t shown = 0;
  // shown counts rows printed, so "walk 5" stops after five records.
  for (zorimVar* var = frame->vars; var && (count == 0 || shown < count); var = var->next, ++shown) {
    const char* name = var->name ? var->name : "";
    if (is_constant(var)) {
      console_printf("   const");
    } else {
      console_printf("%8s", zorimTypeName(var->type));
    }
    // Records have no registry number: the listing numbers them by their place in the frame.
    console_printf(" 0x%" PRIx64 " ", static_cast<uint64_t>(shown + 1));
    if (std::strlen(name) > 22) {
      console_printf("%-20.20s...", name);
    } else {
      console_printf("%-22.22s ", name);
    }
    zorim::link_catch_up(var);  // a write through a link leaves its copy to the next reader
    console_printf("'%-.35s'\r\n", var->val ? var->val : "");
  }
  console_printf("\r\n");
  console_set_fore(kGrey);
  return ZORIM_OK;
}

// ---- dumpmem ----

// Bytes shown as themselves in the memory listing; CR and LF get their marks.
std::string shown_char(unsigned char c) {
  if (c == '\r') return console_glyph(0x11);
  if (c == '\n') return console_glyph(0xD9);
  if (c < 0x10 || c > 0x7F) return ".";
  return std::string(1, static_cast<char>(c));
}

// dumpmem address ?count?
int32_t zorimCommandDumpmem(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* text = w[1];
  char* end = nullptr;
  errno = 0;
  // Base 10 only; the address must start with a digit and use the whole word without overflow, so
  // "0x10" or "-5" is rejected.
  const uint64_t address = std::strtoull(text, &end, 10);
  const bool address_ok = *text >= '0' && *text <= '9' && end && *end == 0 && errno == 0;
  // The count defaults to 1; INT64_MIN is refused since negating it overflows, and any other
  // negative uses its size, so -16 reads 16 bytes.
  int64_t count = w.has(2) ? w.int64_or(2, 1) : 1;
  if (count == INT64_MIN) return w.fail("\n%s: Invalid memory access at %s\r\n", w.name(), text);
  if (count < 0) count = -count;
  // The address itself must name a live byte, also when no byte is to be shown.
  const Resolved found = address_ok ? resolve(address, static_cast<uint64_t>(count), Access::Read) : Resolved{};
  // A count of 0 still needs one live byte at the address; the dump then prints only its frame.
  if (!found || (count == 0 && !resolve(address, 1, Access::Read)))
    return w.fail("\n%s: Invalid memory access at %s\r\n", w.name(), text);
  // Only the span the registry resolved is read.
  const std::span<const unsigned char> bytes(found.data, found.size);
  const char* dashes = "--------------------------------\r\n";
  console_printf("%s-- Memory Dump at @0x%" PRIx64 " --\r\n%sAddress  0  1  2  3  4  5  6  7\r\n", dashes, address,
                 dashes);
  // Rows of 8: count 10 gives rows at offsets 0 and 8, the second with 2 bytes and 6 blanks.
  for (size_t row = 0; row < bytes.size(); row += 8) {
    console_printf(row == 0 ? "%" PRIx64 "\t" : "\r\n%" PRIx64 "\t", address + row);
    std::string chars;
    for (size_t i = row; i < row + 8; ++i) {
      if (i < bytes.size()) {
        console_printf("%2.2x ", bytes[i]);
        chars += shown_char(bytes[i]);
      } else {
        console_printf("   ");
        chars += ' ';
      }
    }
    console_printf("  %s", chars.c_str());
  }
  console_printf("\r\n%s", dashes);
  return ZORIM_OK;
}

// ---- dump ----

// Records and texts are shown by whether they are there, never by their address.
unsigned shown(const void* p) { return p ? 1u : 0u; }

// The kind word at the head of a dump; non-containers are "pvar" or "var" by the pointer flag.
const char* dump_kind(const zorimVar* var) {
  if (var->type == ZORIM_VAR_ARRAY) return "array";
  if (var->type == ZORIM_VAR_STRUCT) return "struct";
  if (var->type == ZORIM_VAR_STACK) return "stack";
  return var->is_pointer ? "pvar" : "var";
}

// Whole rows of 16; bytes past the data are blanks, never read.
void print_hex_table(std::span<const unsigned char> data, uint64_t base) {
  // A key typed between rows stops the table; the first row is always printed.
  console_printf("\r\n Address    0  1  2  3  4  5  6  7    8  9  A  B  C  D  E  F  ASCII\r\n");
  console_printf(" --------  -----------------------   -----------------------  ----------------\r\n");
  for (size_t row = 0; row < data.size(); row += 16) {
    if (row > 0 && console_key_typed()) break;
    console_printf(" %8.8" PRIx64 "  ", base + row);
    for (size_t i = row; i < row + 16; ++i) {
      if (i < data.size()) {
        console_printf("%2.2X ", data[i]);
      } else {
        console_printf("   ");
      }
      if (i == row + 7) console_printf("- ");
    }
    console_printf(" ");
    for (size_t i = row; i < row + 16; ++i) {
      if (i >= data.size()) {
        console_printf(" ");
        continue;
      }
      const unsigned char c = data[i];
      if (c == '\r') {
        console_printf("%s", console_glyph(0x11));
      } else if (c == '\n') {
        console_printf("%s", console_glyph(0xD9));
      } else if (c == 0) {
        // A zero byte shows as a red dot, apart from other unprintable bytes.
        console_set_fore(kRed);
        console_printf(".");
        console_set_fore(kGrey);
      } else if (c >= 0x20 && c <= 0x7F) {
        console_printf("%c", c);
      } else {
        console_printf(".");
      }
    }
    console_printf("\r\n");
  }
}

// Walks from the record through its parent links, printing each level's name, type, constant flag
// and value.
void print_parents(const zorimVar* var) {
  if (!var->parent) {
    console_printf("\r\n * Var %i::'%s' has no parents\n", var->level, var->name ? var->name : "");
    return;
  }
  console_printf("\r\n %s Parents of %i::'%s' (0x%x / %u):\r\n", console_glyph(0xDA), var->level,
                 var->name ? var->name : "", shown(var), shown(var));
  console_printf(" %s Value: '%-.65s'\r\n", console_glyph(0xC3), var->val ? var->val : "");
  console_printf(" %s\r\n", console_glyph(0xB3));
  console_printf(" %s Lvl::Variable Name           This       -> Parent      Type    Const\r\n", console_glyph(0xB3));
  console_printf(" %s %s\r\n", console_glyph(0xB3), std::string(68, '-').c_str());
  // A link chain is finite and acyclic (links are made to existing records only); the bound
  // keeps a damaged chain from looping.
  int guard = 0;
  // At most 10000 rows are printed.
  for (const zorimVar* at = var; at && guard < 10000; at = at->parent, ++guard) {
    console_printf(" %s %3i::%-20.20s\t0x%8.8x -> 0x%8.8x  %-.10s   %s\r\n", console_glyph(0xC3), at->level,
                   at->name ? at->name : "", shown(at), shown(at->parent), zorimTypeName(at->type),
                   is_constant(at) ? "True" : "False");
    console_printf(" %s  Value: '%-.65s'\r\n", console_glyph(at->parent ? 0xC3 : 0xC0), at->val ? at->val : "");
  }
  console_printf("\r\n");
}

// One row per listed member: its place in the list, name, address and size.
void print_member_rows(const kv_list* members) {
  // Only nodes whose tag's low six bits are KV_INT hold members; the position counts those members
  // alone.
  if (!members) return;
  int position = 0;
  for (const kv_node* node = members->head; node; node = node->next) {
    if ((node->key_tag & 63) != KV_INT) continue;
    const auto* member = reinterpret_cast<const zorimVar*>(node->key);
    ++position;
    const char* text = member->val ? member->val : "";
    // A value text starting with a digit is read as the member's address; any other text shows 0.
    const uint64_t address = *text >= '0' && *text <= '9' ? std::strtoull(text, nullptr, 10) : 0;
    console_printf(" %s %i:'->%s'\t=> %" PRIu64 " (0x%" PRIx64 ") %li byte(s)\r\n", console_glyph(node->next ? 0xC3 : 0xC0),
                   position, member->name ? member->name : "", address, address, static_cast<long>(member->size));
  }
}

// "-echo" returns the loaded program as the result; otherwise it is split at LF, a trailing CR
// dropped, and listed, so text ending in LF gives a last empty line.
int32_t dump_program(Words& w, bool echo, bool crlf) {
  if (!zorimProgramLoaded || !zorimLoadedProgram) return w.fail("No script loaded\r\n");
  if (echo) {
    set_result_copy(w.interp(), zorimLoadedProgram);
    return ZORIM_OK;
  }
  std::vector<std::string> lines;
  std::string_view text = zorimLoadedProgram;
  for (;;) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  std::vector<char*> pointers;
  // The pointers point into lines, which must stay unchanged until zorimListProgram returns.
  for (std::string& line : lines) pointers.push_back(line.data());
  zorimListProgram(w.interp(), pointers.data(), static_cast<int>(pointers.size()), crlf ? 1 : 0, 0);
  return ZORIM_OK;
}

}  // namespace

// checkheap ?line? ?-v?
// The current set makes no heap check: the command only says where it was asked for.
int32_t zorimCommandCheckheap(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Any word starting "-v" prints the note; the line comes from word 1 and a negative line shows
  // as 0.
  for (int32_t i = 1; i < argc; ++i) {
    if (std::strncmp(w[i], "-v", 2) == 0) {
      const int64_t line = w.int64_or(1, 0);
      console_printf("%s: Checking heap at line %" PRId64 "\r\n", w.name(), line < 0 ? 0 : line);
      break;
    }
  }
  return ZORIM_OK;
}

// dump ?-echo? ?-crlf?
// dump var ?-crlf?
int32_t zorimCommandDump(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  bool echo = false, crlf = false;
  const char* name = nullptr;
  // Options may stand anywhere; the first word without '-' names the variable, and unknown options
  // are ignored.
  for (int32_t i = 1; i < argc; ++i) {
    if (w[i][0] == '-') {
      echo = echo || w.is(i, "-echo", Case::Any);
      crlf = crlf || w.is(i, "-crlf", Case::Any);
    } else if (!name) {
      name = w[i];
    }
  }
  // With no variable named, dump lists or returns the loaded program.
  if (!name) return dump_program(w, echo, crlf);
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (!var) return w.fail("%s: Variable '%-.60s' not found\r\n", w.name(), name);
  const bool is_struct = var->type == ZORIM_VAR_STRUCT;
  std::span<const unsigned char> data;
  uint64_t base = 0;
  // A struct shows its owner's block, cut to the variable's size; a size of 0 or less shows no
  // bytes.
  if (is_struct) {
    // The block the struct owns, never a number its value text may hold.
    zorimVar* owner = var_target(var);
    const Resolved block = struct_block_bytes(owner);
    if (!block) return w.fail("%s: Struct '%-.60s' has NULL %saddress\r\n", w.name(), name, "block-");
    base = struct_block_of(owner);
    data = std::span<const unsigned char>(block.data, std::min<size_t>(block.size, var->size > 0 ? var->size : 0));
  } else {
    // Any other record shows its value text without the NUL, at base 0.
    if (!var->val) return w.fail("%s: Struct '%-.60s' has NULL %saddress\r\n", w.name(), name, "");
    data = std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(var->val), std::strlen(var->val));
  }
  console_printf("\r\n %s '%s' level %i (0x%x) data @%" PRIu64 " (0x%" PRIx64 ")\n ", dump_kind(var), name,
                 var->level, shown(var), base, base);
  console_printf("%s\t%li byte(s)", console_glyph(0xB3), static_cast<long>(data.size()));
  if (is_struct) {
    const kv_list* members = var_target(var)->list;
    // A struct without a member list reports -1 members.
    console_printf(", %li member(s)\r\n", static_cast<long>(members ? members->count : -1));
    print_member_rows(members);
  } else if (var->type == ZORIM_VAR_DICTIONARY) {
    console_printf(" (Dictionary data not shown. Use: dict walk dictname)\r\n");
  } else if (var->type == ZORIM_VAR_ARRAY) {
    console_printf(" (Array data not shown. Use: array walk arrayname)\r\n");
  } else if (var->type == ZORIM_VAR_STACK && var->stack) {
    console_printf("%li size, %li item(s)\r\n\r\n", static_cast<long>(var->stack->size()),
                   static_cast<long>(var->stack->count()));
  } else {
    console_printf("\r\n");
  }
  print_hex_table(data, base);
  print_parents(var);
  return ZORIM_OK;
}

namespace {

const CommandEntry kStateListingCommands[] = {
    {"assert", zorimCommandAssert},
    {"checkheap", zorimCommandCheckheap, kCurrentSet},  // the older sets' runs the heap check too
    {"explain", zorimCommandExplain},
    {"expand", zorimCommandExpand},   {"vars", zorimCommandVars},           {"walk", zorimCommandWalk},
    {"dumpmem", zorimCommandDumpmem}, {"dump", zorimCommandDump},
};

}  // namespace

// vars is also installed as the core's hook, so the core can produce this listing.
void register_state_listing_commands(CommandBatch& batch) {
  batch.add(kStateListingCommands);
  core_hooks().vars = zorimCommandVars;
}

}  // namespace zorim
