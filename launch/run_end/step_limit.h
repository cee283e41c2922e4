// How many passes a run may make: a flight still aloft after that many
// steps (records, for arctrace) is stopped. No plotting program needs more
// points, and it bounds a mistyped time step to a few gigabytes. Included by
// the two programs' entry points, never by the library, so that a test
// build of a program may lower it.
#pragma once

#include <cstdint>

namespace launch {

#ifdef DRAGTRACE_TEST_STEP_LIMIT
inline constexpr std::uint64_t step_limit = DRAGTRACE_TEST_STEP_LIMIT;
#else
inline constexpr std::uint64_t step_limit = 100'000'000;
#endif

}  // namespace launch
