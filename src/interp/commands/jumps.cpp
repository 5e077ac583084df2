// Jumps: goto leaves its label with code 7; goto_block runs labelled blocks in order and follows
// the jumps their bodies and its own "goto"/"gosub" blocks make.
#include "interp/commands/jumps.h"

#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/commands/script_commands.h"
#include "support/heapstr.h"
#include "support/strsearch.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Caps the pending gosub return positions; a gosub made when 1000 are already pending fails with
// "gosub stack overflow" instead of growing the stack without end.
constexpr size_t kGosubDepth = 1000;

// One label/body pair from goto_block's list; a block labelled "goto" or "gosub" runs no script,
// and its body names the block to jump to.
struct Block {
  std::string label;
  std::string body;
};

// The position of the block labelled `label`, or -1.
int64_t find_label(const std::vector<Block>& blocks, const char* label, bool any_case) {
  // Linear scan, so with duplicate labels the first block wins; any_case is used for jumps a body
  // asks for, exact case for the "goto"/"gosub" blocks.
  for (size_t i = 0; i < blocks.size(); ++i) {
    const char* own = blocks[i].label.c_str();
    if (any_case ? stricmp_ascii(own, label) == 0 : std::strcmp(own, label) == 0) return static_cast<int64_t>(i);
  }
  return -1;
}

// goto label
int32_t zorimCommandGoto(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorim::set_result_copy(interp, argv[1]);
  return ZORIM_GOTO;
}

// goto_block {label body ?label body ...?}
int32_t zorimCommandGotoBlock(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::vector<Block> blocks;
  {
    zorim::SplitItems words;
    // The list word splits into label/body pairs, so an odd count, or fewer than two items, fails
    // before any block runs.
    words.adopt(zorimSplitArgs(argv[1], words.holder(), 0, 0));
    const int n = words.size();
    if (n < 2 || n % 2 != 0) return w.fail(zorim::msg::kInvalidArgument, argv[0]);
    blocks.reserve(static_cast<size_t>(n / 2));
    for (int i = 0; i < n; i += 2) {
      Block b{words[i], words[i + 1]};
      if (!b.label.empty()) {
        // A non-empty label is substituted once, here; if substitution gives null, the label stays
        // as written.
        if (char* label = zorimSubstTemplate(interp, b.label.c_str(), 1, 0, 0)) {
          b.label = label;
          std::free(label);
        }
      }
      blocks.push_back(std::move(b));
    }
  }
  // Positions of the gosub blocks still waiting for a return; from_gosub is set only between a
  // gosub's jump and the end of the block it reached.
  std::vector<size_t> returns;
  bool from_gosub = false;
  size_t current = 0;
  int32_t code = ZORIM_OK;
  // Where the block after a finished one is: past a gosub's jump block, or the next one.
  auto next_after = [&](size_t at) {
    if (!from_gosub) return at + 1;
    from_gosub = false;
    if (returns.empty()) return at + 1;
    const size_t back = returns.back();
    returns.pop_back();
    return back + 1;
  };
  // The loop ends once current passes the last block, and the last body's code is the command's
  // code.
  while (current < blocks.size()) {
    const Block& block = blocks[current];
    const bool is_goto = block.label == "goto";
    if (is_goto || block.label == "gosub") {
      const int64_t target = find_label(blocks, block.body.c_str(), false);
      if (target < 0) return w.fail("goto: label '%s' not found\r\n", block.body.c_str());
      if (is_goto) {
        from_gosub = false;
      } else {
        if (returns.size() >= kGosubDepth) return w.fail("goto_block: gosub stack overflow\r\n");
        returns.push_back(current);
        from_gosub = true;
      }
      current = static_cast<size_t>(target);
      continue;
    }
    if (block.body.empty()) {
      zorimSetResult(interp, "", 0);
      code = ZORIM_OK;
    } else {
      // Each body with a label sees it in the variable `this`.
      if (!block.label.empty()) set_var(interp, "this", block.label.c_str(), -1);
      code = zorim::call_handler(interp, zorimCommandEval, zorim::WordVector{"eval", block.body});
    }
    switch (code) {
      case ZORIM_ERROR:
      case ZORIM_EXIT:
      case ZORIM_STOP:
        return code;
      case ZORIM_GOTO: {
        const std::string label = interp->result ? interp->result : "";
        // An empty label repeats the block just run, because current is left unchanged.
        if (label.empty()) continue;  // the same block again
        const int64_t target = find_label(blocks, label.c_str(), true);
        if (target < 0) return w.fail("goto: label '%s' not found\r\n", label.c_str());
        current = static_cast<size_t>(target);
        continue;
      }
      case ZORIM_BREAK:
        return ZORIM_OK;
      case ZORIM_RETURN:
        // A return outside a gosub ends the whole goto_block successfully; inside one it goes back
        // past the gosub block.
        if (!from_gosub) return ZORIM_OK;
        code = ZORIM_OK;
        current = next_after(current);
        continue;
      // OK, continue and any other code move on to the following block.
      default:
        current = next_after(current);
    }
  }
  return code;
}

const zorim::CommandEntry kJumpCommands[] = {
    {"goto", zorimCommandGoto},
    {"goto_block", zorimCommandGotoBlock},
};

}  // namespace

void zorim::register_jump_commands(CommandBatch& batch) { batch.add(kJumpCommands); }
