// Reading regular files in chunks: never blocks on FIFOs or devices, never loads the whole file.
#ifndef ZORIM_PLATFORM_REGULAR_FILE_H
#define ZORIM_PLATFORM_REGULAR_FILE_H

#include <cstddef>

using regular_file_sink = void (*)(void* ctx, const unsigned char* bytes, size_t n);

// Hands the file's bytes to sink chunk by chunk. 1 when the whole file was read; 0 when it could
// not be opened, is not a regular file (directory, FIFO, device), or a read failed part way.
int platform_read_regular_file(const char* path, regular_file_sink sink, void* ctx);

#endif
