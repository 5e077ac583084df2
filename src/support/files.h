/* Files and folders: existence and kind tests, sizes and disk space, folders made and files moved,
   whole files read and written, a line reader for streams, links, and unique temporary files.
   Path arguments are path texts ('\' or '/'); paths handed back are native '/' texts. */
#ifndef ZORIM_SUPPORT_FILES_H
#define ZORIM_SUPPORT_FILES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "support/paths.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Existence and kind. */
short file_exists(const char* name);
short is_directory(const char* path);
short is_directory_probe(const char* path);
short is_directory_name(const char* path);
int get_drive_type(const char* path);
short is_drive(const char* path);
short stream_is_valid(FILE* stream);

/* Sizes and space. */
int64_t file_size64(const char* name);
uint32_t file_size(const char* name);
uint32_t file_size_low(const char* name);
int64_t file_size_seek(const char* name);
int64_t stream_length(FILE* stream);
int64_t disk_free_bytes(const char* path);
int64_t disk_total_size(const char* path);

/* Folders and moves. out holds ZORIM_MAX_PATH + 1 bytes; get_exe_dir returns a heap string. */
char* full_path(const char* name, char* out);
int make_dirs(const char* path);
short relocate_file(const char* source, const char* target, short overwrite);
char* get_exe_dir(void* module);

/* Whole files and lines. Buffers and lines handed out are malloc'd; the caller frees them. */
int write_file(const char* path, const void* data, size_t n, int overwrite);
int64_t read_file(const char* path, char** holder, int64_t max, const char* mode, int retries);
int read_file_lines(const char* path, char*** out, short* status, const char* mode, const char* skip_prefix,
                    int keep_empty, int retries);
int fgetstr(FILE* stream, char* buffer, int n, int tab_spaces, int discard_rest);

/* Shortcuts are symbolic links; resolve_shortcut returns a heap string. size counts out's bytes. */
char* resolve_shortcut(const char* path);
short get_shortcut_target(const char* path, char* out, int size);
char* BrowseForFolder(void* owner, uint32_t flags, const char* initial_folder, const char* title);

/* Creates a new empty file with a random name and returns the name (static buffer) or null. */
char* make_temp_filename(const char* folder, const char* extension, int length, int create_folder, int kind);

#ifdef __cplusplus
}
#endif

#endif
