// The 32-bit x86 Linux build: the programs under test must be 32-bit x86
// ones, built as the 32-bit Windows programs are, or their tests prove
// nothing about that arithmetic. This program is built with the same flags.
#include <elf.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "run_program.h"

namespace {

TEST(X86_32Build, HasTheTypesOfThe32BitWindowsPrograms) {
  EXPECT_EQ(sizeof(long), 4u);
  EXPECT_EQ(sizeof(std::size_t), 4u);
  EXPECT_EQ(sizeof(void*), 4u);
#ifdef __SIZEOF_INT128__
  ADD_FAILURE() << "128-bit integers: the formatter's portable path is not built";
#endif
}

TEST(X86_32Build, DoublesAreSse2Doubles) {
  EXPECT_EQ(FLT_EVAL_METHOD, 0);
#ifndef __SSE2_MATH__
  ADD_FAILURE() << "double arithmetic is not SSE2";
#endif
  // 1e308 * 10 overflows a double; x87's wider exponent would keep it, and
  // give back 1e308 after the division.
  volatile double big = 1e308;
  EXPECT_TRUE(std::isinf(big * 10 / 10));
}

TEST(X86_32Build, TheProgramsAre32BitX86) {
  const std::string emulator = EMULATOR_PATH;
  std::printf("the programs under test run %s\n",
              emulator.empty() ? "natively" : ("under " + emulator).c_str());
  for (const char* program : {DRAGTRACE_PATH, ARCTRACE_PATH}) {
    const std::string bytes = testing_support::read_file(program);
    ASSERT_GE(bytes.size(), sizeof(Elf32_Ehdr)) << program;
    Elf32_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0) << program;
    EXPECT_EQ(header.e_ident[EI_CLASS], ELFCLASS32) << program;
    EXPECT_EQ(header.e_machine, EM_386) << program;
  }
}

}  // namespace
