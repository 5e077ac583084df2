/* Path texts: directory, file name, base name and extension parts, trailing components,
   separators. Pure text work, no disk access: '\' and '/' both count as separators. */
#ifndef ZORIM_SUPPORT_PATHS_H
#define ZORIM_SUPPORT_PATHS_H

#ifdef __cplusplus
#include "platform/fs.h" /* ZORIM_MAX_PATH */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Routines named _static return a buffer that the routine's next call overwrites.
   Output buffers ("out") hold ZORIM_MAX_PATH + 1 bytes; path_directory's holds n + 1, n being
   the longest text it takes (not the buffer's size). A capacity is the buffer's size in bytes. */
char* path_drop_components(char* path, int n);
char* path_add_extension(char* path, const char* ext, int capacity);
char* path_extension(const char* path, char* out);
char* path_extension_static(const char* path);
short path_is_root(const char* path);
char* path_directory(const char* path, char* out, int n);
char* path_directory_static(const char* path);
char* path_base_name(const char* path, char* out);
char* path_file_name(const char* path, char* out);
char* path_file_name_static(const char* path);
short has_wildcard(const char* text);
char* path_add_separator(char* path, char c, int capacity);

#ifdef __cplusplus
}
#endif

#endif
