#include "viewer_owner_windows.h"

namespace dragtrace {
namespace {

// NT SERVICE\TrustedInstaller: a service SID, S-1-5-80 and the SHA-1 of the
// service's name in capitals, which no well-known SID type names.
bool is_trusted_installer(PSID sid) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID installer = nullptr;
  if (!AllocateAndInitializeSid(&nt, 6, SECURITY_SERVICE_ID_BASE_RID, 956008885, 3418522649,
                                1831038044, 1853292631, 2271478464, 0, 0, &installer)) {
    return false;
  }
  const bool same = EqualSid(sid, installer) != FALSE;
  FreeSid(installer);
  return same;
}

}  // namespace

bool trusted_owner(PSID owner, PSID user) {
  return IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
         IsWellKnownSid(owner, WinLocalSystemSid) || is_trusted_installer(owner) ||
         (user != nullptr && EqualSid(owner, user));
}

}  // namespace dragtrace
