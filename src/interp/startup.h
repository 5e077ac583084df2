/* Start-up of a host: the predefined variables a script sees, the console title that names the
   running script, the help box of the programs, and the command line's shared state. Valid C. */
#ifndef ZORIM_INTERP_STARTUP_H
#define ZORIM_INTERP_STARTUP_H

#include <stdint.h>

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Set while `run` runs its program or a typed `source` line runs; the command line clears it. */
extern int zorimScriptRunning;
/* The command line's prompt template (at most 255 characters); `prompt` changes it. */
#define ZORIM_PROMPT_TEMPLATE_SIZE 256
extern char zorimPromptTemplate[ZORIM_PROMPT_TEMPLATE_SIZE];
#define ZORIM_PROMPT_TEMPLATE_DEFAULT "$u@$h$s$k$g"
/* The host text the prompt shows for $h; no program of this system fills it. */
#define ZORIM_HOST_TEXT_SIZE 256
extern char zorimHostText[ZORIM_HOST_TEXT_SIZE];

/* Publishes argv, argc, argv0, exe_name, env and the built-in constants in the current frame.
   list: entry 0 a name the host chooses, entry 1 the program path, then the arguments (count
   entries; null with 0). Returns the code of the last store. */
int zorimSetPredefinedVars(zorimInterpreter* interp, int count, char** list);

/* Titles the console "Zorim" with the account's rights or name, " - " and the script path (its
   first 80 characters) or "<No file>". */
void zorimSetConsoleTitle(const char* script_path);

/* Shows lines in the paged viewer with the first as a header, gives the console its product
   title back and ends the process with 0. */
void zorimShowHelpAndExit(char** lines, int count, int header_colour, int text_colour, int16_t paged,
                          int16_t header);

#ifdef __cplusplus
}

#include <string>

namespace zorim {
/* The account's login name for titles and prompts: "" when unknown or longer than limit. */
std::string user_name_within(size_t limit);
}  // namespace zorim
#endif

#endif
