// The command line's editor on a terminal: cursor keys, deletion and recall of this run's lines.
#ifndef ZORIM_SUPPORT_LINE_EDITOR_H
#define ZORIM_SUPPORT_LINE_EDITOR_H

#include <string>

// Reads one edited line from the key source into line, with its "\n"; false at the end of input
// (or Ctrl+D on an empty line). Left, Right, Home, End, Backspace and Delete move and delete whole
// UTF-8 characters; Esc clears the line; Up and Down recall the lines read before.
bool zorim_edit_line(std::string& line);

// Test hook: forget the recalled lines.
void zorim_edit_line_forget();

#endif
