// Elevation and administrator rights over the platform's account queries.
#include "support/account_rights.h"

#include "platform/environment.h"

extern "C" {

int16_t is_process_elevated(void) { return zplat::process_elevated() ? -1 : 0; }

int16_t is_user_admin(void) { return zplat::user_in_admin_group() ? -1 : 0; }

}  // extern "C"
