// What --help says of the records' label, whose code page each platform
// names its own way.
#pragma once

namespace arctrace {

extern const char* const label_help;

}  // namespace arctrace
