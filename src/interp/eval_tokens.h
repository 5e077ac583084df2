// The token path: a script run token by token, each token substituted into a word piece, pieces
// joined into words, {*} words expanded, each complete command dispatched by its name. Every
// script's first run takes it, and so does everything while the quick paths are off; the executor
// hands it the commands whose words it cannot gather.
#pragma once

#include "interp/eval_internal.h"
#include "interp/eval_words.h"
#include "support/heapstr.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zorim {

// Makes the piece of one token of a program as the token path substitutes it (variables read,
// brackets run), keeping what it had to copy until the next piece.
class TokenPieces {
 public:
  // `hints`: the program's, once it has run before (null: none).
  TokenPieces(zorimInterpreter* interp, const Program& program, TokenHint* hints, bool keep_vars = false)
      : interp_(interp), program_(program), hints_(hints), keep_vars_(keep_vars) {}
  // The piece of token `index`; false when the evaluation ends, code() saying how (the result and
  // the reports as the failure leaves them).
  bool piece_of(size_t index, std::string_view& piece);
  int code() const { return code_; }
  void set_hints(TokenHint* hints) { hints_ = hints; }

 private:
  bool variable_piece(const Token& t, std::string_view& piece);
  bool indirect_piece(const Token& t, std::string_view text, std::string_view& piece);
  bool bracket_piece(size_t index, std::string_view& piece);
  bool fail_variable();

  zorimInterpreter* interp_;
  const Program& program_;
  TokenHint* hints_;
  bool keep_vars_;
  int code_ = ZORIM_OK;
  HeapText owned_;       // storage of a piece handed back as a heap text
  std::string scratch_;  // storage of a piece built here
};

// The text of the plain `$name` at token `t` as a word takes it (`scratch` holds it when made here);
// false, with the result empty, after reporting a missing variable. `var`, when given, is the record
// already found for it (null: looked up here).
bool plain_var_text(zorimInterpreter* interp, const Program& program, const Token& t, TokenHint* hints,
                    std::string_view& piece, std::string& scratch, zorimVar* var = nullptr);

// One run of the token path over a parsed script.
class Evaluation {
 public:
  Evaluation(zorimInterpreter* interp, const Program& program, bool subst_only, bool keep_vars,
             TokenHint* hints = nullptr)
      : interp_(interp),
        program_(program),
        subst_only_(subst_only),
        pieces_(interp, program, hints, keep_vars),
        hints_(hints) {}

  // The whole program: its code.
  int run() {
    int code = ZORIM_OK;
    run_tokens(0, program_.tokens.size(), code);
    return code;
  }
  // Runs tokens [from, to) of the program: true when the evaluation goes on after them, false
  // when it ends with `result`.
  bool run_tokens(size_t from, size_t to, int& result);
  // The script as one word: `$` variables substituted, every other token as written.
  int substitute_vars(std::string& out);

 private:
  void add_piece(size_t index, int type, std::string_view piece);
  void expand(std::string_view piece);
  void finish_subst_only();

  zorimInterpreter* interp_;
  const Program& program_;
  bool subst_only_;
  TokenPieces pieces_;
  TokenHint* hints_;
  WordList words_;
  long command_token_ = -1;  // the token that is the whole command word, when one is
  int prev_ = PT_EOL;
  bool expand_ = false;
  bool word_open_ = false;  // an adjacent piece may join the last word
  bool assembling_ = false;
  int code_ = ZORIM_OK;
};

}  // namespace zorim
