// Help the platform's way: -h as --help on both platforms, /? too on
// Windows, whose help speaks of Windows only.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

using testing_support::Outcome;
using testing_support::ScratchDir;

Outcome asked(const char* program, const char* argument) {
  ScratchDir dir;
  testing_support::RunOptions options;
  options.arguments = {argument};
  return testing_support::run_program(program, "", dir.path(), options);
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Help, ThePlatformsWaysOfAskingGiveTheSameHelp) {
  for (const char* program : {DRAGTRACE_PATH, ARCTRACE_PATH}) {
    const Outcome help = asked(program, "--help");
    ASSERT_EQ(help.status, 0) << program;
    ASSERT_TRUE(help.out.starts_with("Usage: ")) << program;
#ifdef _WIN32
    const char* const ways[] = {"-h", "/?"};
#else
    const char* const ways[] = {"-h"};
#endif
    for (const char* way : ways) {
      const Outcome other = asked(program, way);
      EXPECT_EQ(other.status, 0) << program << " " << way;
      EXPECT_EQ(other.out, help.out) << program << " " << way;
      EXPECT_EQ(other.err, "") << program << " " << way;
    }
#ifdef _WIN32
    // No manual pages and no signals on Windows: its statuses are the
    // console's events.
    for (const char* linux_only : {"(1)", "SIGHUP", "SIGINT", "SIGTERM", "143", "iconv"}) {
      EXPECT_FALSE(has(help.out, linux_only)) << program << ": " << linux_only;
    }
    EXPECT_TRUE(has(help.out, "129 the console window closed, logoff or\r\nshutdown; "
                              "130 Ctrl-C or Ctrl-Break.\r\n"))
        << help.out;
#else
    EXPECT_TRUE(has(help.out, "129, 130 or 143 stopped by SIGHUP, SIGINT or\nSIGTERM.\n"));
    const Outcome refused = asked(program, "/?");
    EXPECT_EQ(refused.status, 2) << program << ": /? is a path on Linux";
#endif
  }
}

}  // namespace
