/* GUID texts: a new random (version 4) GUID in upper-case hexadecimal without braces. */
#ifndef ZORIM_SUPPORT_GUID_H
#define ZORIM_SUPPORT_GUID_H

#ifdef __cplusplus
extern "C" {
#endif

/* A new heap string "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", or null when none can be made. */
char* zorimGuidString(void);

#ifdef __cplusplus
}
#endif

#endif
