// Help the platform's way: -h as --help on both platforms, /? too on
// Windows, whose help speaks of Windows only. What it says of the exit
// statuses and the step limit is tested against their constants, with the
// documents', by tests/facts_test.py.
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
    for (const char* linux_only : {"(1)", "SIGHUP", "SIGINT", "SIGTERM", "iconv"}) {
      EXPECT_EQ(help.out.find(linux_only), std::string::npos) << program << ": " << linux_only;
    }
#else
    const Outcome refused = asked(program, "/?");
    EXPECT_EQ(refused.status, 2) << program << ": /? is a path on Linux";
#endif
  }
}

}  // namespace
