// Planning: a script that runs a second time is cut into its commands once, each given its kind and
// its words' shapes, texts and interned names (see eval_plan.h).
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/number_words.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

// The array of a word that names an element, `name(...)` with a plain name (`text` is the word or
// its first piece, which holds the "("); else null.
const VarName* element_array(std::string_view text) {
  const size_t open = text.find('(');
  if (open == 0 || open == std::string_view::npos) return nullptr;
  for (size_t i = 0; i < open; ++i) {
    const char c = text[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return nullptr;
  }
  return var_name(text.substr(0, open));
}

// A literal word that may name a variable for its handler (`incr i`, `set x`, `upvar 1 a b`).
const VarName* literal_name(std::string_view text) {
  return text.size() <= kLongestSlotName && text.find_first_of(" \t\r\n$[\\") == std::string_view::npos
             ? var_name(text)
             : nullptr;
}

// The word of a single token, its kind told by its type and text.
PlannedWord word_of(const char* text, const Token& t, uint32_t index) {
  PlannedWord w;
  w.token = index;
  w.start = t.start;
  w.length = t.length;
  w.type = t.type;
  const char first = t.length ? text[t.start] : 0;
  if (t.type == PT_ESC || t.type == PT_STR) {
    w.kind = WordKind::Literal;
  } else if (t.type == PT_VAR && t.sub_start < 0 && first && first != '$' && first != '{') {
    w.kind = WordKind::Var;
    std::string_view name(text + t.start, t.length);
    w.global = name.size() > 2 && name[0] == ':' && name[1] == ':';
    w.name = var_name(w.global ? name.substr(2) : name);
  } else if (element_shaped(text, t)) {
    w.kind = WordKind::Element;
    w.name = var_name({text + t.start, t.length});
    const std::string_view subscript(text + t.sub_start, t.sub_length);
    if (subscript[0] == '$') w.index = var_name(subscript.substr(1));
  } else if (t.type == PT_CMD && t.length && !(first >= '0' && first <= '9')) {
    w.kind = WordKind::Bracket;
  } else {
    w.kind = WordKind::Token;  // a subscript, a name through a name, a value in brackets
  }
  return w;
}

// Whether a word runs code while it is made (a bracket, a subscript that is a script).
bool runs_code(const char* text, const std::vector<Token>& tokens, const PlannedWord& w,
               const std::vector<PlannedWord>& joined) {
  if (w.kind == WordKind::Bracket) return true;
  if (w.kind == WordKind::Token) {
    const Token& t = tokens[w.token];
    return t.type == PT_VAR && t.sub_start >= 0 && !element_shaped(text, t);
  }
  if (w.kind != WordKind::Joined) return false;
  for (uint32_t p = 0; p < w.pieces; ++p)
    if (runs_code(text, tokens, joined[w.literal + p], joined)) return true;
  return false;
}

// Gathers the command words found from token `first` to the end of command at `end` into a planned
// command of kind Call or Value.
class CommandPlanner {
 public:
  CommandPlanner(const char* text, const std::vector<Token>& tokens, Program::Reuse& reuse)
      : text_(text), tokens_(tokens), reuse_(reuse) {}

  // Token `i` of the command being planned; false when the command must run as tokens.
  bool add(size_t i) {
    const Token& t = tokens_[i];
    if (t.type == PT_SEP) return true;
    if (t.type != PT_ESC && t.type != PT_STR && t.type != PT_VAR && t.type != PT_CMD) return false;
    const bool joined = i > first_ && tokens_[i - 1].type != PT_SEP && tokens_[i - 1].type != PT_EOL;
    PlannedWord w = word_of(text_, t, static_cast<uint32_t>(i));
    if (joined) {
      if (words_.empty()) return false;
      join(words_.back(), w);
      return true;
    }
    if (w.kind == WordKind::Literal) {
      w.literal = static_cast<uint32_t>(reuse_.literals.size());
      reuse_.literals.insert(reuse_.literals.end(), text_ + t.start, text_ + t.start + t.length);
      reuse_.literals.resize((reuse_.literals.size() + 8) & ~size_t{7}, 0);
    }
    words_.push_back(w);
    return true;
  }

  void start(size_t first) {
    first_ = first;
    words_.clear();
  }
  bool empty() const { return words_.empty(); }

  // The command planned from the words added.
  PlannedCommand finish(size_t first, size_t end) {
    PlannedCommand c;
    c.first = static_cast<uint32_t>(first);
    c.end = static_cast<uint32_t>(end);
    c.words = static_cast<uint32_t>(reuse_.plan_words.size());
    c.count = static_cast<uint32_t>(words_.size());
    c.all_literal = true;
    c.plain = words_.size() <= kStackWords;
    for (size_t k = 0; k < words_.size(); ++k) {
      const PlannedWord& w = words_[k];
      if (w.kind != WordKind::Literal) c.all_literal = false;
      if (w.kind == WordKind::Var && k < kStackWords) c.var_words |= static_cast<uint8_t>(1u << k);
      else if (w.kind != WordKind::Literal) c.plain = false;
      if (runs_code(text_, tokens_, w, reuse_.joined)) c.last_code = static_cast<uint32_t>(k + 1);
      if (k < kFactWords && w.kind == WordKind::Literal) {
        // The hints never move: the list was sized before the plan is made.
        c.keeps[k] = &reuse_.hints[w.token].keep;
        if (k > 0) c.names[k] = literal_name({text_ + w.start, w.length});
      }
    }
    const PlannedWord& head = words_[0];
    const char* word = head.kind == WordKind::Literal ? reuse_.literals.data() + head.literal : nullptr;
    const bool number = word && is_number_word(word);
    c.kind = number && c.all_literal ? CommandKind::Value : CommandKind::Call;
    c.named = word && !number && !(word[0] == ':' && word[1] == ':');
    c.is_set = word && std::strcmp(word, "set") == 0;
    c.answerable = c.kind == CommandKind::Call && c.plain && c.named;
    unsigned brackets = 0, others = 0;
    for (const PlannedWord& w : words_) {
      brackets += w.kind == WordKind::Bracket;
      others += w.kind != WordKind::Bracket && w.kind != WordKind::Literal;
    }
    c.brackets_first = c.kind == CommandKind::Call && others == 0 && (brackets == 1 || brackets == 2) &&
                       words_.size() <= kStackWords;
    if (c.kind == CommandKind::Call && c.named && brackets == 1 && words_.size() <= kStackWords) {
      size_t at = 0;
      bool plain = true;
      for (size_t k = 0; k < words_.size(); ++k) {
        if (words_[k].kind == WordKind::Bracket) at = k;
        else plain = plain && (words_[k].kind == WordKind::Literal || words_[k].kind == WordKind::Var);
      }
      if (plain) c.bracket_word = static_cast<uint8_t>(at + 1);
    }
    for (size_t k = words_.size(); k-- > 0 && c.brackets_first;) {
      if (words_[k].kind != WordKind::Bracket) continue;
      c.second_bracket = c.first_bracket;
      c.first_bracket = static_cast<uint8_t>(k);
    }
    reuse_.plan_words.insert(reuse_.plan_words.end(), words_.begin(), words_.end());
    return c;
  }

 private:
  // Adds `piece`, a token written right after the last word's last token, to that word.
  void join(PlannedWord& word, const PlannedWord& piece) {
    if (word.kind != WordKind::Joined) {
      PlannedWord first = word;
      if (first.kind == WordKind::Literal) first.literal = 0;  // a piece's text is read in the script
      reuse_.joined.push_back(first);
      word.kind = WordKind::Joined;
      word.literal = static_cast<uint32_t>(reuse_.joined.size() - 1);
      word.pieces = 1;
      word.name = nullptr;
    }
    reuse_.joined.push_back(piece);
    ++word.pieces;
  }

  const char* text_;
  const std::vector<Token>& tokens_;
  Program::Reuse& reuse_;
  size_t first_ = 0;
  std::vector<PlannedWord> words_;
};

// Plans the commands of a program that runs again.
void make_plan(const char* text, const std::vector<Token>& tokens, Program::Reuse& reuse) {
  CommandPlanner planner(text, tokens, reuse);
  size_t first = 0;
  bool gathered = true;
  planner.start(0);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.type == PT_EOF || t.type == Token::kParseError) break;
    if (t.type != PT_EOL) {
      gathered = gathered && planner.add(i);
      continue;
    }
    if (!planner.empty() || !gathered) {
      if (gathered) {
        reuse.plan.push_back(planner.finish(first, i + 1));
      } else {
        PlannedCommand c;
        c.first = static_cast<uint32_t>(first);
        c.end = static_cast<uint32_t>(i + 1);
        reuse.plan.push_back(c);
      }
    }
    first = i + 1;
    gathered = true;
    planner.start(first);
  }
  // What follows the last end of command (the end of the text, a parse error) runs token by token.
  if (first + 1 != tokens.size() || tokens[first].type != PT_EOF) {
    PlannedCommand tail;
    tail.first = static_cast<uint32_t>(first);
    tail.end = static_cast<uint32_t>(tokens.size());
    reuse.plan.push_back(tail);
  }
  // The literals no longer move: the shared word vectors and the quick words can point at them.
  char* literals = reuse.literals.data();
  for (PlannedCommand& c : reuse.plan) {
    if (c.kind != CommandKind::Call) continue;
    c.quick_at = static_cast<uint32_t>(reuse.quick_words.size());
    for (uint32_t k = 0; k < c.count; ++k) {
      const PlannedWord& w = reuse.plan_words[c.words + k];
      QuickWord q;
      if (w.kind == WordKind::Literal) {
        q.text = literals + w.literal;
        q.length = w.length;
        q.has_number = small_decimal(q.text, q.number);
        q.name = k < kFactWords ? c.names[k] : literal_name({q.text, q.length});
        q.keep = &reuse.hints[w.token].keep;
      } else if (w.kind == WordKind::Var && !w.global) {
        q.source = w.name;
      }
      if (!q.name) {
        // `a(5)`, or `a($i)` joined from a literal `a(`, its key and `)`.
        const PlannedWord& head = w.kind == WordKind::Joined ? reuse.joined[w.literal] : w;
        const PlannedWord& tail = w.kind == WordKind::Joined ? reuse.joined[w.literal + w.pieces - 1] : w;
        if ((w.kind == WordKind::Literal || w.kind == WordKind::Joined) && head.kind == WordKind::Literal &&
            tail.kind == WordKind::Literal && tail.length && text[tail.start + tail.length - 1] == ')') {
          q.name = element_array({text + head.start, head.length});
          q.element = q.name != nullptr;
        }
      }
      reuse.quick_words.push_back(q);
    }
    if (!c.all_literal) continue;
    c.shared_at = static_cast<uint32_t>(reuse.shared_words.size());
    for (uint32_t k = 0; k < c.count; ++k) reuse.shared_words.push_back(literals + reuse.plan_words[c.words + k].literal);
    reuse.shared_words.push_back(nullptr);
  }
}

}  // namespace

void install_plan(const Program& program) {
  auto reuse = std::make_unique<Program::Reuse>();
  reuse->hints.resize(program.tokens.size());
  make_plan(program.text, program.tokens, *reuse);
  reuse->commands = reuse->plan.data();
  reuse->count = reuse->plan.size();
  for (PlannedCommand& c : reuse->plan) {
    c.word_list = reuse->plan_words.data() + c.words;
    c.quick_list = reuse->quick_words.data() + c.quick_at;
    c.command_word = c.count && c.word_list[0].kind == WordKind::Literal ? reuse->literals.data() + c.word_list[0].literal
                                                                      : nullptr;
  }
  program.reuse = std::move(reuse);
}

}  // namespace zorim
