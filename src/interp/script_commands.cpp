// Script commands: eval joins its words into one script and runs it.
#include "interp/script_commands.h"

#include "interp/command_kit.h"
#include "interp/eval.h"
#include "support/strsearch.h"

#include <string>
#include <string_view>

extern "C" int32_t zorimCommandEval(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // One word that is no braced group is the script as it stands.
  if (argc == 2 && argv[1][0] != '{') return zorimEval(interp, argv[1], 0, 0);
  std::string text;
  for (int32_t i = 1; i < argc; ++i) {
    std::string_view piece = argv[i];
    if (!piece.empty() && piece[0] == '{') {
      // Only what the matching brace encloses; nothing without a match.
      const int close = match_bracket_or_zero(argv[i], '{', '}');
      piece = close > 1 ? piece.substr(1, static_cast<size_t>(close) - 2) : std::string_view();
    }
    if (piece.empty()) continue;
    if (!text.empty()) text += ' ';
    text += piece;
  }
  if (text.empty()) {
    zorimSetResult(interp, "", 0);
    return ZORIM_OK;
  }
  return zorimEval(interp, text.c_str(), 0, 0);
}

namespace {

const zorim::CommandEntry kScriptCommands[] = {
    {"eval", zorimCommandEval},
};

}  // namespace

void zorim::register_script_commands(CommandBatch& batch) { batch.add(kScriptCommands); }
