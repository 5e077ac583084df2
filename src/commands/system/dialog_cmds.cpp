// Dialog, clipboard and sound commands: `msgbox`, `inputbox`, `get_folder`, `get_fileopen`,
// `get_filesave`, `clipboard`, `play_wav`, `stop_wav` and `beep`. The dialogs are the terminal's own (support/dialogs.h);
// sound goes through a player program when one is installed.
#include "commands/system/dialog_cmds.h"

#include "interp/command_kit.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "support/base64.h"
#include "support/dialogs.h"
#include "support/files.h"
#include "support/numtext.h"
#include "support/sound.h"
#include "support/strsearch.h"
#include "support/system_info.h"
#include "support/console.h"
#include "platform/clock.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

struct HeapText {
  void operator()(char* p) const { std::free(p); }
};
using OwnedText = std::unique_ptr<char, HeapText>;

void set_result_owned(zorimInterpreter* interp, char* text) {
  OwnedText owned(text);
  set_result_copy(interp, owned ? owned.get() : "");
}

// msgbox text ?title? ?flags?
int32_t zorimCommandMsgbox(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* title = w.has(2) && !w.is(2, "-") ? w[2] : "";
  uint32_t flags = w.has(3) ? static_cast<uint32_t>(dec_to_int64(w[3], nullptr)) : 0x10040;
  set_result_int(interp, message_box(w[1], title, flags));
  return ZORIM_OK;
}

// inputbox ?prompt? ?title? ?default? ?-x n? ?-y n? ?-w n? ?-h n? ?-password?
int32_t zorimCommandInputbox(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const char* plain[3] = {"Enter input:", "Input", ""};
  int place[4] = {-1, -1, -1, -1};  // x, y, w, h
  bool password = false;
  int next_plain = 0;
  for (int32_t i = 1; i < argc; ++i) {
    const char* word = w[i];
    if (word[0] != '-') {
      if (next_plain < 3) plain[next_plain++] = word;
      continue;
    }
    if (w.is(i, "-password", Case::Any)) {
      password = true;
      continue;
    }
    int which = w.which(i, {"-x", "-y", "-w", "-h"});
    if (which < 0 || i + 1 >= argc) return w.fail(zorim::msg::kUnknownOption, w.name(), word);
    place[which] = w.int32_or(++i, -1);
  }
  set_result_owned(interp, InputBox(nullptr, plain[0], plain[2], plain[1], place[0], place[1], place[2], place[3], -1,
                                    password ? 1 : 0));
  return ZORIM_OK;
}

// get_folder ?-flags n? ?-initdir folder? ?-title text?
int32_t zorimCommandGetFolder(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  uint32_t flags = 0;
  const char* initial = nullptr;
  const char* title = nullptr;
  // Each option takes the word after it, and that word is tested as an option too.
  for (int32_t i = 1; i + 1 < argc; ++i) {
    if (w.is(i, "-flags")) flags = static_cast<uint32_t>(dec_to_int64(w[i + 1], nullptr));
    else if (w.is(i, "-initdir")) initial = w[i + 1];
    else if (w.is(i, "-title")) title = w[i + 1];
  }
  set_result_owned(interp, BrowseForFolder(nullptr, flags, initial, title));
  return ZORIM_OK;
}

// get_fileopen ?filter? ?title? ?folder? ?flags?
// get_filesave ?filter? ?title? ?folder? ?flags? ?default?
// get_fileopen and get_filesave: the command word decides.
int32_t zorimCommandGetFile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  auto given = [&](int32_t i) { return w.has(i) && !w.is(i, "-"); };
  const char* filter = given(1) ? w[1] : "*.*";
  const char* title = given(2) ? w[2] : "Select File";
  const char* folder = given(3) ? w[3] : nullptr;
  int64_t flags = given(4) ? dec_to_int64(w[4], nullptr) : 0;
  if (flags & 0x8000) flags = 0;
  uint32_t low = static_cast<uint32_t>(flags & 0xFFFF);
  if (stricmp_ascii(w.name(), "get_fileopen") == 0)
    set_result_owned(interp, OpenFileDialog(nullptr, filter, title, folder, low));
  else
    set_result_owned(interp, SaveFileDialog(nullptr, filter, title, folder, given(5) ? w[5] : nullptr, low));
  return ZORIM_OK;
}

// play_wav file ?-loop? ?-var name?
int32_t zorimCommandPlayWav(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool loop = w.find("-loop", Case::Any, 2) != 0;
  int32_t var_at = w.find("-var", Case::Any, 2);
  const char* name = var_at && w.has(var_at + 1) ? w[var_at + 1] : nullptr;
  OwnedText image;
  int n = 0;
  if (name) {
    zorimVar* var = zorimGetVar(interp, name, -1);
    if (!var || var->type != ZORIM_VAR_AUTO || !var->val)
      return w.fail("%s: Invalid variable '%s'\r\n", w.name(), name);
    char* bytes = nullptr;
    n = var->val[0] ? DecodeString64(var->val, &bytes) : 0;
    image.reset(bytes);
    if (n <= 0) return w.fail("%s: Invalid variable contents '%s'\r\n", w.name(), name);
  }
  if (sound::player_path().empty()) {
    sound::stop();
    set_result_int(interp, 0);
    zorimReportError(interp, "%s: Sound not available: no player installed\r\n", w.name());
    return ZORIM_OK;
  }
  bool started = name ? sound::play_image(reinterpret_cast<const uint8_t*>(image.get()), static_cast<size_t>(n), loop)
                      : sound::play_file(w[1], loop);
  set_result_int(interp, started ? 1 : 0);
  return ZORIM_OK;
}

// clipboard get|clear|isempty|gettext ?-append?|set text ?-append?
// The clipboard is this user's Zorim store (sets also reach the terminal): text other programs
// copied cannot be read back, so an empty store is reported rather than passed over in silence.
int32_t zorimCommandClipboard(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  switch (w.which(1, {"get", "clear", "isempty", "printscreen", "gettext"}, Case::Any)) {
    case 0: {
      OwnedText text(clipboard_get_text());
      if (!text) return w.fail("%s get: No text on the Zorim clipboard\r\n", w.name());
      set_result_copy(interp, text.get());
      return ZORIM_OK;
    }
    case 1:
      if (!clipboard_is_empty()) clipboard_clear();
      return ZORIM_OK;
    case 2:
      set_result_int(interp, clipboard_is_empty() ? 1 : 0);
      return ZORIM_OK;
    case 3:
      return w.fail("%s printscreen: Not available in a terminal\r\n", w.name());
    case 4: {
      OwnedText screen(console_read_screen());
      set_result_copy(interp, screen ? screen.get() : "");
      if (!screen || !*screen) return ZORIM_OK;
      return clipboard_set_text(screen.get(), w.is(2, "-append", Case::Any) ? 1 : 0) ? ZORIM_OK : ZORIM_ERROR;
    }
    default:
      if (!w.has(2)) return w.wrong_count();
      set_result_int(interp, clipboard_set_text(w[2], w.is(3, "-append", Case::Any) ? 1 : 0) ? 1 : 0);
      zplat::sleep_millis(10);
      return ZORIM_OK;
  }
}

// stop_wav
int32_t zorimCommandStopWav(zorimInterpreter* interp, int32_t, char**, void*) {
  sound::stop();
  set_result_int(interp, 1);
  return ZORIM_OK;
}

// beep ?freq? ?ms?
int32_t zorimCommandBeep(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int freq = w.has(1) && !w.is(1, "-") ? w.int32_or(1, 700) : 700;
  int ms = w.has(2) && !w.is(2, "-") ? w.int32_or(2, 200) : 200;
  sound::beep(freq, ms);
  set_result_copy(interp, "");
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kDialogCommands[] = {
    {"msgbox", zorimCommandMsgbox},
    {"inputbox", zorimCommandInputbox},
    {"get_folder", zorimCommandGetFolder},
    {"get_fileopen", zorimCommandGetFile},
    {"get_filesave", zorimCommandGetFile},
    {"clipboard", zorimCommandClipboard},
    {"play_wav", zorimCommandPlayWav},
    {"stop_wav", zorimCommandStopWav},
    {"beep", zorimCommandBeep},
};

}  // namespace

namespace zorim {

void register_dialog_commands(CommandBatch& batch) { batch.add(kDialogCommands); }

}  // namespace zorim
