// Variable-name substitution behind $$name and ${...}, and name resolution by indirection.
#include "interp/depth_guard.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/var_store.h"
#include "interp/zorim.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int g_subst_depth = 0;

// Counts one level of name nesting; past the limit it reports (once per refusal) and refuses.
bool nesting_ok(zorimInterpreter* interp, const zorim::DepthGuard& guard) {
  if (!guard.ok()) zorimReportError(interp, "subst: Variable names nested too deeply\r\n");
  return guard.ok();
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '\t' || c == '&' || c == '.' || c == ':' || c == '_' || c == '{' || c == '}';
}

// Index of the '}' matching the '{' at `open`, or the text's length when it is not closed.
size_t matching_brace(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    else if (text[i] == '}' && --depth == 0) return i;
  }
  return text.size();
}

// Substitutes `text` recursively; false when nothing was produced or the depth limit was hit.
bool subst_into(zorimInterpreter* interp, std::string_view text, std::string& out);

std::string subst_text(zorimInterpreter* interp, std::string_view text) {
  std::string out;
  subst_into(interp, text, out);
  return out;
}

// Appends the value of a variable or array element; false when it does not exist.
bool append_value(zorimInterpreter* interp, const std::string& name, std::string& out) {
  size_t open = name.find('(');
  if (open != std::string::npos && open > 0 && name.back() == ')') {
    char* element = zorimArraySubstRef(interp, ("$" + name).c_str());
    if (element) out += element;
    std::free(element);
    return element != nullptr;
  }
  zorimVar* var = zorimGetVar(interp, name.c_str(), -1);
  if (!var) return false;
  if (var->type == ZORIM_VAR_STRUCT) out += "<struct>";
  else if (var->type == ZORIM_VAR_FIELD) out += zorim::member_text(interp, name.c_str());
  else if (var->val) out += var->val;
  return true;
}

bool subst_into(zorimInterpreter* interp, std::string_view text, std::string& out) {
  const zorim::DepthGuard guard(g_subst_depth, zorim::kMaxSubstDepth);
  if (!nesting_ok(interp, guard)) return false;
  const size_t start = out.size();
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '{') {
      size_t close = matching_brace(text, i);
      subst_into(interp, text.substr(i + 1, close - i - 1), out);
      i = close + 1;
    } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
      size_t close = matching_brace(text, i + 1);
      append_value(interp, subst_text(interp, text.substr(i + 2, close - i - 2)), out);
      i = close + 1;
    } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
      append_value(interp, subst_text(interp, text.substr(i + 1)), out);
      break;
    } else if (c == '$') {
      size_t end = i + 1;
      while (end < text.size() && is_name_char(text[end])) ++end;
      std::string name(text.substr(i + 1, end - i - 1));
      if (end < text.size() && text[end] == '(') {
        size_t close = text.find(')', end);
        end = close == std::string_view::npos ? text.size() : close + 1;
        name.assign(text.substr(i + 1, end - i - 1));
      }
      if (!append_value(interp, name, out)) break;
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out.size() > start;
}

// The value a name leads to. A name holding '{' stands for its first brace group's content,
// one level deeper each; `in_group`: `text` runs on from inside a group, which ends at the first
// '}' before any '{' (or at the text's end), so nested groups are read in place, never copied.
const char* resolve_name(zorimInterpreter* interp, std::string_view text, bool in_group) {
  const zorim::DepthGuard guard(g_subst_depth, zorim::kMaxSubstDepth);
  if (!nesting_ok(interp, guard)) return nullptr;
  const size_t at = in_group ? text.find_first_of("{}") : text.find('{');
  if (at != std::string_view::npos && text[at] == '{') return resolve_name(interp, text.substr(at + 1), true);
  if (in_group) text = text.substr(0, at);
  if (!text.empty() && text.front() == '$') {
    const char* value = resolve_name(interp, text.substr(1), false);
    if (!value) return nullptr;
    std::string name(value);
    return zorimSetVarRef(interp, name.c_str(), nullptr, 0) == 0 ? interp->result : nullptr;
  }
  const std::string name(text);
  return zorimSetVarRef(interp, name.c_str(), nullptr, 0) == 0 ? interp->result : nullptr;
}

}  // namespace

extern "C" {

char* zorimSubstVars(zorimInterpreter* interp, const char* text) {
  if (!interp || !text) return nullptr;
  std::string out;
  if (!subst_into(interp, text, out)) return nullptr;
  return zorim::heap_copy(out);
}

char* zorimSubstVarToken(zorimInterpreter* interp, const char* token) {
  if (!interp || !token) return nullptr;
  std::string name = "$" + subst_text(interp, token);
  for (size_t at = 0; (at = name.find("\\ ", at)) != std::string::npos;) name.erase(at, 1);
  std::string out;
  if (!subst_into(interp, name, out)) return nullptr;
  return zorim::heap_copy(out);
}

const char* zorimResolveName(zorimInterpreter* interp, const char* text) {
  if (!interp || !text) return nullptr;
  return resolve_name(interp, text, false);
}

}  // extern "C"
