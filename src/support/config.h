/* Configuration files in INI form: one key of one section, read afresh on every lookup. */
#ifndef ZORIM_SUPPORT_CONFIG_H
#define ZORIM_SUPPORT_CONFIG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The key's value (at most 255 bytes) in a static buffer that the next lookup overwrites; null
   when the file, the section or the key is missing. Names compare without regard to ASCII case. */
char* ini_get_string(const char* path, const char* section, const char* key);
/* 1 when the key was found; *out is 1 for yes/true/1, else 0. */
int ini_get_bool(const char* path, const char* section, const char* key, int32_t* out);

#ifdef __cplusplus
}
#endif

#endif
