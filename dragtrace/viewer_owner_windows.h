// Whose programs the viewer search may start on Windows.
#pragma once

#include <windows.h>

namespace dragtrace {

// Whether owner is BUILTIN\Administrators, SYSTEM, TrustedInstaller (who
// own what installers and Windows put on the machine) or user, the account
// running this program (null: nobody's own). No other account's program is
// started: any user may make folders at the root of the system drive.
bool trusted_owner(PSID owner, PSID user);

}  // namespace dragtrace
