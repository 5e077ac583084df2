/* Dialogs on the terminal: the message box, the input box, the open/save file pickers and the
   folder picker, drawn with the console layer's boxes, keys and colours and taken off the screen
   again from the screen model. Off a terminal each asks with a prompt on standard output and
   reads a line of standard input. Texts handed back are heap strings the caller frees. */
#ifndef ZORIM_SUPPORT_DIALOGS_H
#define ZORIM_SUPPORT_DIALOGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Message box: type flags & 0xF (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
   4 Yes/No, 5 Retry/Cancel, 6 Cancel/Try Again/Continue), default button (flags >> 8) & 3.
   Answers OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7, Try Again 10, Continue 11;
   0 for an empty text or a type above 6. */
int message_box(const char* text, const char* title, uint32_t flags);

/* The input box; x, y, width, height in pixels (-1: centred, default size). Null when cancelled
   or accepted empty by Enter; "" when OK is pressed on an empty field. */
char* InputBox(void* owner, const char* prompt, const char* default_text, const char* title, int x, int y,
               int width, int height, int background, int password);

/* The pickers; flags 0x1000 (the file must exist) and 0x800 (the path must exist) ask again,
   0x2 asks before a save overwrites. Absolute paths; null when cancelled (save: the default
   name, null when it is empty). */
char* OpenFileDialog(void* owner, const char* filter, const char* title, const char* folder, uint32_t flags);
char* SaveFileDialog(void* owner, const char* filter, const char* title, const char* folder,
                     const char* default_name, uint32_t flags);

#ifdef __cplusplus
}

#include <string>
#include <vector>

namespace dialogs {

struct Rect {
  int x, y, width, height;
};

/* The input box's size and place in pixels over a desktop of desk_w x desk_h. */
Rect inputbox_geometry(int x, int y, int width, int height, int desk_w, int desk_h);

/* The filter text: a '|' list as given, or a comma list of masks each written twice; "All Files
   (*.*)|*.*||" follows while the text is below 239 characters; past 260 it is cut at the last
   whole description|pattern pair. Null or empty: the All Files entry alone. */
std::string build_filter(const char* filter);
/* The patterns of a filter text, in order. */
std::vector<std::string> filter_patterns(const std::string& filter);

/* Dialog text made safe to show: C0 controls, DEL, ESC, C1 controls and invalid UTF-8 become '?'
   (keep_lf keeps line feeds); cut to at most max_bytes at a whole character (0: no limit). */
std::string safe_text(const char* text, bool keep_lf, size_t max_bytes = 0);

/* The folder picker behind BrowseForFolder: folders only; Space takes the folder shown. */
char* pick_folder(const char* title, const char* initial_folder);

}  // namespace dialogs
#endif

#endif
