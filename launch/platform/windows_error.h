// The C runtime's errno for a Windows error, for a message: the Windows
// platform files share it.
#pragma once

namespace launch {

int errno_of(unsigned long error);

}  // namespace launch
