/*
 * Checks that launch::is_console accepts only a real terminal: the Windows NUL device passes
 * _isatty yet must be refused, /dev/null is refused, and the terminal end of a pseudo-terminal is
 * accepted.
 */
#include "platform/descriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <pty.h>
#include <unistd.h>
#endif

namespace {

// The trace is written line by line only where a person watches it.
TEST(Channels, OnlyAConsoleCountsAsOne) {
#ifdef _WIN32
  const int null = _open("NUL", _O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_NE(_isatty(null), 0) << "the C runtime's view, which the trace must not take";
  EXPECT_FALSE(launch::is_console(null));
  _close(null);
#else
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_FALSE(launch::is_console(null));
  close(null);
  int controller = -1, terminal = -1;
  // Both ends stay open until the check is done, so the terminal side is live when it is tested.
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(launch::is_console(terminal));
  close(controller);
  close(terminal);
#endif
}

}  // namespace
