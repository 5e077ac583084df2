// File-system layer: the one road from a path text to the system. Every routine takes a path
// text ('\' or '/' separators) and turns it into a native path with fs_native first.
#ifndef ZORIM_PLATFORM_FS_H
#define ZORIM_PLATFORM_FS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Longest path text any routine accepts or returns; path buffers hold ZORIM_MAX_PATH + 1 bytes.
#define ZORIM_MAX_PATH 4096

namespace zplat {

// The native path for a path text: each '\' becomes '/'. Empty when the text names nothing
// here: empty, longer than ZORIM_MAX_PATH, a drive form ("c:", "c:\x", "c:x") or a share ("\\srv").
std::string fs_native(std::string_view text);

// Attribute bits of a found entry.
enum : uint32_t { FS_READONLY = 1, FS_HIDDEN = 2, FS_FOLDER = 16, FS_ARCHIVE = 32 };

struct FsEntry {
  std::string name;  // last component
  int64_t size = 0;  // 0 for folders
  int64_t write_time = 0, access_time = 0, creation_time = 0;  // seconds since 1970-01-01 UTC
  uint32_t attributes = 0;
  bool link = false;  // the name itself is a symbolic link (the rest describes its target)
  bool is_folder() const { return (attributes & FS_FOLDER) != 0; }
};

// The entry a path names, following links; a dangling link is itself.
bool fs_stat(std::string_view path, FsEntry& out);

// The whole status of what a path names (links followed): 64-bit sizes and times; ctime is the
// birth time where the file system keeps one, else the last status change.
struct FsStatus {
  int64_t size = 0, atime = 0, mtime = 0, ctime = 0;
  uint64_t dev = 0, ino = 0, rdev = 0;
  uint32_t mode = 0, nlink = 0, uid = 0, gid = 0;
};
bool fs_status(std::string_view path, FsStatus& out);

// Whether the caller may read, write or execute what the path names (bits may be combined).
enum : int { FS_CAN_EXECUTE = 1, FS_CAN_WRITE = 2, FS_CAN_READ = 4 };
bool fs_access(std::string_view path, int wanted);

// Up to n bytes of a regular file from offset, never blocking on a FIFO or device: the count
// read, or -1 when the path names no regular file or cannot be read.
int64_t fs_read_regular(std::string_view path, int64_t offset, void* buffer, size_t n);

// Find-first emulation: wildcards ('*', '?') in the last component only, each name tested with
// `matches` (name, pattern); "*.*" matches every name; never "." or ".."; entries sorted by name.
// Null when nothing matches.
struct FsFind;
using FsNameTest = bool (*)(const char* name, const char* pattern);
FsFind* fs_find_first(std::string_view pattern, FsEntry& out, FsNameTest matches);
bool fs_find_next(FsFind* find, FsEntry& out);
void fs_find_close(FsFind* find);

// Streams, close-on-exec. The retrying form tries up to attempts times, pausing pause_ms between
// tries, but only while the failure is a passing one (interrupted, busy, out of files or memory).
FILE* fs_fopen(std::string_view path, const char* mode);
FILE* fs_fopen_retry(std::string_view path, const char* mode, int attempts, int pause_ms);
bool fs_stream_valid(FILE* stream);
// One try at fs_fopen that tells an access refusal (EACCES, EPERM, or a folder, which is closed
// again) from any other failure.
enum class FsOpenFailure { none, denied, other };
FILE* fs_fopen_stream(std::string_view path, const char* mode, FsOpenFailure& why);
// 64-bit positions: -1 / false when the stream cannot tell or move (origin 0 start, 1 here, 2 end).
int64_t fs_stream_tell(FILE* stream);
bool fs_stream_seek(FILE* stream, int64_t offset, int origin);
int64_t fs_stream_length(FILE* stream);  // flushes first; -1 when it cannot be read

// Space on the path's file system; false when it cannot be asked.
bool fs_space(std::string_view path, int64_t& free_bytes, int64_t& total_bytes);
// Kind of the path's file system as a drive type: 3 fixed, 4 remote, 5 optical, 6 RAM, 1 failure.
int fs_drive_type(std::string_view path);

// The system's text for the last failure of a routine here; "0" when there is none.
std::string fs_error_text();

std::string fs_getcwd();
bool fs_chdir(std::string_view path);
// Lexical absolute path: current folder + text, ".", ".." and doubled separators folded, a
// trailing separator kept; no links resolved and no existence check. Empty on failure.
std::string fs_full_path(std::string_view text);

bool fs_mkdir(std::string_view path, unsigned mode = 0777);
bool fs_rmdir(std::string_view path);
bool fs_remove(std::string_view path);

enum class FsMove { moved, exists, failed };
// Moves without ever replacing unless overwrite is set; with it an existing file target is
// replaced atomically, a folder never. Across file systems a regular file is copied and removed.
FsMove fs_move(std::string_view source, std::string_view target, bool overwrite);
enum class FsCopy { copied, exists, failed };
// Copies a regular file's bytes and mode (a FIFO or device is refused, never opened blocking).
// Without overwrite an existing target (a dangling link too) is kept: `exists`. With it the copy
// goes to a sibling temporary renamed over the target, so a failure leaves the old target whole
// and a link there is replaced, not written through. A file onto itself is never written: kept
// (`exists`) without overwrite, `failed` with it.
FsCopy fs_copy_file(std::string_view source, std::string_view target, bool overwrite);

enum class FsCreate { created, exists, failed };
// Creates an empty file that did not exist (never through a link), readable by the owner only.
FsCreate fs_create_exclusive(std::string_view path);
// A folder for temporary files with a trailing '/': TMPDIR, TEMP, TMP, temp, then /tmp; empty if none.
std::string fs_temp_dir();

// File of this program (null module) or of a loaded library handle; empty when unknown.
std::string fs_exe_path(void* module);
// Absolute target of a symbolic link; empty when the path is no link.
std::string fs_link_target(std::string_view path);

}  // namespace zplat

#endif
