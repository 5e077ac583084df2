/* The rights the process runs with: -1 (true) or 0, as the system-information routines answer. */
#ifndef ZORIM_SUPPORT_ACCOUNT_RIGHTS_H
#define ZORIM_SUPPORT_ACCOUNT_RIGHTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* -1 when the process runs with the system's full rights (effective user root), else 0. */
int16_t is_process_elevated(void);
/* -1 when the account may take full rights (root, or a member of sudo, wheel or admin), else 0. */
int16_t is_user_admin(void);

#ifdef __cplusplus
}
#endif

#endif
