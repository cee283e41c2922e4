// The dialogue and its input, end to end: how values may be typed, what is
// refused and how, the command line, and input shared between runs.
#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "end_to_end.h"
#include "viewer_launch.h"
#ifndef _WIN32
#include "process_state.h"
#endif

namespace {

using namespace std::chrono_literals;
using namespace end_to_end;

TEST(Dragtrace, TheSameValuesTypedAnyWay) {
  const Ran one_line = run(dragtrace, "0 0 10 0.1 45 0.1 1\n");
  for (const char* input : {"0\n0\n10\n0.1\n45\n0.1\n1\n", "0\r\n0\r\n10\r\n0.1\r\n45\r\n0.1\r\n1\r\n",
                            "  0\t0\n\n10 0.1\n45 0.1 1 and more text", "0 0 10 0.1 45 0.1 1"}) {
    const Ran r = run(dragtrace, input);
    EXPECT_EQ(r.outcome.status, 0) << input;
    EXPECT_EQ(r.outcome.out, one_line.outcome.out) << input;
    EXPECT_EQ(r.outcome.err, one_line.outcome.err) << input;
    EXPECT_EQ(r.file, one_line.file) << input;
  }
}

// A launch file saved by an editor that starts it with a UTF-8 byte-order
// mark runs as the same file without it, for both programs.
TEST(BothPrograms, AByteOrderMarkAtTheStartIsSkipped) {
  for (const std::string* program : {&dragtrace, &arctrace}) {
    const std::string launch = program == &dragtrace ? "0 0 10 0.1 45 0.1 1\r\n" : "0 0 10 0.5 45\r\n";
    const Ran plain = run(*program, launch);
    const Ran marked = run(*program, "\xEF\xBB\xBF" + launch);
    EXPECT_EQ(marked.outcome.status, 0) << name_of(program);
    EXPECT_EQ(marked.outcome.out, plain.outcome.out) << name_of(program);
    EXPECT_EQ(marked.outcome.err, plain.outcome.err) << name_of(program);
    EXPECT_EQ(marked.file, plain.file) << name_of(program);
    EXPECT_FALSE(marked.file.empty()) << name_of(program);
  }
}

TEST(BothPrograms, ShareTheFirstFivePrompts) {
  EXPECT_EQ(drag_prompts.substr(0, arc_prompts.size()), arc_prompts);
  EXPECT_EQ(run(arctrace, "").outcome.out, "Koordinata X0 ");
  EXPECT_EQ(run(dragtrace, "1 2 3 4 5").outcome.out, arc_prompts + "Dissipation");
}

// The prompts up to and including the one for value i.
std::string prompts_through(std::size_t i) {
  static const char* const prompts[] = {"Koordinata X0 ", "Koordinata Y0 ", "Velocity V0 ",
                                        "Shag po vremeni ", "ugol ", "Dissipation", "massa"};
  std::string shown;
  for (std::size_t k = 0; k <= i; ++k) shown += prompts[k];
  return shown;
}

// The first bytes of an input, in hexadecimal, to name a failing case.
std::string hex_start(const std::string& input) {
  std::string hex;
  for (std::size_t i = 0; i < input.size() && i < 16; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X ", static_cast<unsigned char>(input[i]));
    hex += byte;
  }
  return hex + "(" + std::to_string(input.size()) + " bytes)";
}

struct BadInput {
  const std::string* program;
  std::string input;
  std::size_t prompt;   // the value that is missing: 0 for "Koordinata X0"
  std::string message;  // after "<program>: "
};

std::vector<BadInput> bad_inputs() {
  const std::string x0 = "\"Koordinata X0\"", y0 = "\"Koordinata Y0\"";
  const std::string megabytes_of_a(5 << 20, 'a'), megabytes_of_1(5 << 20, '1');
  const std::string cap_of_0(4096, '0');
  const std::string too_long_0 =
      x0 + " needs a number of at most 4096 characters, got \"" + std::string(40, '0') + "...\"";
  std::vector<BadInput> cases = {
      {&dragtrace, "", 0, "input ended before a value for " + x0},
      {&dragtrace, "abc", 0, x0 + " needs a number, got \"abc\""},
      {&dragtrace, "1 2 abc", 2, "\"Velocity V0\" needs a number, got \"abc\""},
      {&dragtrace, "1e999", 0, x0 + " needs a number within the range of a double, got \"1e999\""},
      {&dragtrace, "-1e999", 0, x0 + " needs a number within the range of a double, got \"-1e999\""},
      {&dragtrace, "1 2 3 4 5 1e x", 5, "\"Dissipation\" needs a number, got \"1e\""},
      {&dragtrace, "1e+", 0, x0 + " needs a number, got \"1e+\""},
      {&dragtrace, "12abc", 0, x0 + " needs a number, got \"12abc\""},
      {&dragtrace, "0x1A", 0, x0 + " needs a number, got \"0x1A\""},
      {&dragtrace, "nan", 0, x0 + " needs a number, got \"nan\""},
      {&dragtrace, "inf 1", 0, x0 + " needs a number, got \"inf\""},
      {&dragtrace, "-inf", 0, x0 + " needs a number, got \"-inf\""},
      {&arctrace, "1,5", 0, x0 + " needs a number, got \"1,5\""},
      // A number ends where its text ends, at the first, a middle and the
      // last prompt.
      {&dragtrace, "1kg 0 10 0.1 45 0.1 1", 0, x0 + " needs a number, got \"1kg\""},
      {&dragtrace, "0 0 10 0,1 45 0.1 1", 3, "\"Shag po vremeni\" needs a number, got \"0,1\""},
      {&arctrace, "0 0 10 0.1 0.1.5", 4, "\"ugol\" needs a number, got \"0.1.5\""},
      {&dragtrace, "0 0 10 0.1 45 0.1 1,5", 6, "\"massa\" needs a number, got \"1,5\""},
      {&dragtrace, "0 0 10 0.1 45 0x10 1", 5, "\"Dissipation\" needs a number, got \"0x10\""},
      {&dragtrace, "+ 1", 0, x0 + " needs a number, got \"+\""},
      {&dragtrace, "-", 0, x0 + " needs a number, got \"-\""},
      {&dragtrace, "--1", 0, x0 + " needs a number, got \"--1\""},
      {&arctrace, "+-1", 0, x0 + " needs a number, got \"+-1\""},
      {&dragtrace, "\x07\x1b[31m", 0, x0 + " needs a number, got \"\\x07\\x1B[31m\""},
      {&dragtrace, std::string("1\0" "5 3", 5), 0, x0 + " needs a number, got \"1\\x005\""},
      {&dragtrace, "\xff\xfe", 0, x0 + " needs a number, got \"\\xFF\\xFE\""},
      // A byte-order mark is skipped at the very start of the input only.
      {&dragtrace, "1 \xEF\xBB\xBF" "2", 1, y0 + " needs a number, got \"\\xEF\\xBB\\xBF2\""},
      {&dragtrace, " \xEF\xBB\xBF" "1", 0, x0 + " needs a number, got \"\\xEF\\xBB\\xBF1\""},
      {&arctrace, "\xEF\xBB" "1", 0, x0 + " needs a number, got \"\\xEF\\xBB1\""},
      {&arctrace, "\xEF\xBB\xBF\xEF\xBB\xBF" "1", 0,
       x0 + " needs a number, got \"\\xEF\\xBB\\xBF1\""},
      // The start of a mark that is not one is the start of the word: the
      // first byte alone or before a digit, a blank or a whole mark, two
      // bytes alone, three that differ in the last.
      {&arctrace, "\xEF", 0, x0 + " needs a number, got \"\\xEF\""},
      {&dragtrace, "\xEF" "0 0 10 0.1 45 0.1 1", 0, x0 + " needs a number, got \"\\xEF" "0\""},
      {&arctrace, "\xEF 0 0 10 0.5 45", 0, x0 + " needs a number, got \"\\xEF\""},
      {&dragtrace, "\xEF\xEF\xBB\xBF" "1", 0,
       x0 + " needs a number, got \"\\xEF\\xEF\\xBB\\xBF" "1\""},
      {&arctrace, "\xEF\xBB", 0, x0 + " needs a number, got \"\\xEF\\xBB\""},
      {&dragtrace, "\xEF\xBB\xBE" "1", 0, x0 + " needs a number, got \"\\xEF\\xBB\\xBE" "1\""},
      {&arctrace, "\xD9\xA1\xD9\xA2", 0, x0 + " needs a number, got \"\\xD9\\xA1\\xD9\\xA2\""},
      {&dragtrace, "1 \xEF\xBC\x91", 1, y0 + " needs a number, got \"\\xEF\\xBC\\x91\""},
      {&dragtrace, megabytes_of_a, 0,
       x0 + " needs a number, got \"" + std::string(40, 'a') + "...\""},
      {&arctrace, megabytes_of_1, 0,
       x0 + " needs a number of at most 4096 characters, got \"" + std::string(40, '1') + "...\""},
      // The length is the word's, whatever its digits are followed by.
      {&arctrace, cap_of_0 + "." + std::string(100000, '7') + " 0 10 0.5 45", 0, too_long_0},
      {&arctrace, cap_of_0 + "e" + std::string(100000, '7') + " 0 10 0.5 45", 0, too_long_0},
      {&dragtrace, cap_of_0 + "k 0 10 0.5 45", 0, too_long_0},
      {&dragtrace, "1 -" + cap_of_0, 1, y0 + " needs a number of at most 4096 characters, got \"-" +
                                          std::string(39, '0') + "...\""},
  };
  // The end of input at every prompt.
  const char* names[] = {"Koordinata X0", "Koordinata Y0", "Velocity V0", "Shag po vremeni",
                         "ugol", "Dissipation", "massa"};
  for (std::size_t i = 0; i < 7; ++i) {
    std::string typed;
    for (std::size_t k = 0; k < i; ++k) typed += "1\n";
    const std::string message = "input ended before a value for \"" + std::string(names[i]) + "\"";
    cases.push_back({&dragtrace, typed, i, message});
    if (i < 5) cases.push_back({&arctrace, typed, i, message});
  }
  return cases;
}

// Each case: status 1 at once, one line naming the program and the prompt,
// no more than the prompts on the console, the old file as it was, and
// little memory.
TEST(BothPrograms, BadInputStopsAtOnceAndLeavesTheFileAlone) {
  for (const BadInput& c : bad_inputs()) {
    const std::string name = name_of(c.program);
    const std::string shown = name + " given " + hex_start(c.input);
    ScratchDir dir;
    write_file(dir / "myfile.txt", "old plot");
    // A bad value typed at the keyboard, the line ended with Return, comes
    // through a pipe left open: the program must not wait for more. An
    // input that ends, or one too large for a pipe, comes from a file.
    const bool typed = c.input.size() < 4096 && c.message.rfind("input ended", 0) != 0;
    testing_support::RunOptions options;
    options.keep_input_open = typed;
    options.measure_memory = memory_is_measured;
    const Ran r = run(*c.program, typed ? c.input + "\n" : c.input, dir, options);
    EXPECT_EQ(r.outcome.status, 1) << shown;
    EXPECT_EQ(r.outcome.out, prompts_through(c.prompt)) << shown;
    EXPECT_EQ(r.outcome.err, name + ": " + c.message + "\n") << shown;
    EXPECT_EQ(r.file, "old plot") << shown;
    if (memory_is_measured) {
      EXPECT_GT(r.outcome.peak_kib, 0) << shown;
      EXPECT_LT(r.outcome.peak_kib, 8 * 1024) << shown;
    }
  }
}

TEST(BothPrograms, CommandLine) {
  for (const std::string* program : {&dragtrace, &arctrace}) {
    const std::string name = name_of(program);
    testing_support::RunOptions help, version, values;
    help.arguments = {"--help"};
    version.arguments = {"--version"};
    const Ran helped = run(*program, "", help);
    EXPECT_EQ(helped.outcome.status, 0);
    EXPECT_EQ(helped.outcome.out.rfind("Usage: " + name + "\n", 0), 0u);
    for (const char* line : {"  Koordinata X0     horizontal start coordinate, m\n",
                             "  ugol              elevation above the horizontal, degrees\n"}) {
      EXPECT_NE(helped.outcome.out.find(line), std::string::npos) << line;
    }
#ifndef _WIN32  // the man page is not in the Windows ZIP
    EXPECT_NE(helped.outcome.out.find("See " + name + "(1)."), std::string::npos);
#endif
    EXPECT_EQ(helped.outcome.err, "");

    const Ran told = run(*program, "", version);
    EXPECT_EQ(told.outcome.status, 0);
    EXPECT_EQ(told.outcome.out, name + " " + DRAGTRACE_VERSION + "\n");

    // Anything but one of the options alone is refused, naming the first
    // argument too many.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
        {{"0", "0", "10"}, "0"}, {{"--help", "extra"}, "extra"}, {{"--version", "--bogus"}, "--bogus"}};
    for (const auto& [arguments, named] : refusals) {
      ScratchDir dir;
      write_file(dir / "myfile.txt", "old plot");
      values.arguments = arguments;
      const Ran refused = run(*program, "0 0 10 0.1 45 0.1 1\n", dir, values);
      EXPECT_EQ(refused.outcome.status, 2) << named;
      EXPECT_EQ(refused.outcome.out, "") << named;
      EXPECT_EQ(refused.outcome.err,
                name + ": unexpected argument \"" + named +
                    "\"; it asks for its values at the prompts (see --help)\n");
      EXPECT_EQ(refused.file, "old plot") << named;
    }
  }
}

#ifndef _WIN32  // the shell's pipes and loops
// Each program takes one launch and leaves the rest of its input to the
// next reader: two programs on one pipe and on one file, and a loop over a
// file of three launches, each run getting its own.
TEST(BothPrograms, TakeOneLaunchAndLeaveTheRest) {
  ScratchDir dir;
  write_file(dir / "launches.txt", "0 0 10 0.1 0 0.1 1\n0 0 10 0.5 45\n");
  const std::string drag_file = "0.900000 -0.098000 \n";  // worked by hand above
  const std::string arc_file = arc_model(0, 0, 10, 0.5, 45);
  const std::string pair = "D=\"" + dragtrace + "\" A=\"" + arctrace + "\"; ";
  for (const char* shape : {"cat launches.txt | { \"$D\" >/dev/null 2>&1; mv myfile.txt d.txt; "
                            "\"$A\" >/dev/null; }",
                            "{ \"$D\" >/dev/null 2>&1; mv myfile.txt d.txt; \"$A\" >/dev/null; } "
                            "< launches.txt"}) {
    testing_support::RunOptions shell;
    shell.arguments = {"-c", pair + shape};
    const Ran r = run("/bin/sh", "", dir, shell);
    EXPECT_EQ(r.outcome.status, 0) << shape;
    EXPECT_EQ(read_file(dir / "d.txt"), drag_file) << shape;
    EXPECT_EQ(r.file, arc_file) << shape;
  }

  write_file(dir / "three.txt", "0 0 10 0.1 0 0.1 1\n0 10 10 0.5 0 0 1\n0 0 10 0.1 0 0.1 1 x\n");
  testing_support::RunOptions loop;
  loop.arguments = {"-c", pair + "i=0; while \"$D\" >/dev/null 2>&1; do i=$((i + 1)); "
                                 "cp myfile.txt run-$i.txt; done < three.txt; echo $i"};
  const Ran r = run("/bin/sh", "", dir, loop);
  EXPECT_EQ(r.outcome.out, "3\n");
  EXPECT_EQ(read_file(dir / "run-1.txt"), drag_file);
  EXPECT_EQ(read_file(dir / "run-2.txt"),
            "5.000000 7.550000 \n10.000000 2.650000 \n15.000000 -4.700000 \n");
  EXPECT_EQ(read_file(dir / "run-3.txt"), drag_file);
}
#endif

#ifndef _WIN32  // the shell's pipes, terminals
// An endless word of digits, after as many digits as a number may have and
// a point, is refused as soon as it is too long, in little memory: the
// program does not wait for the end of the stream.
TEST(BothPrograms, AnEndlessWordIsRefusedAtOnce) {
  ScratchDir dir;
  const std::string measure = memory_is_measured ? "/usr/bin/time -f %M -o peak " : "";
  RunOptions shell;
  shell.arguments = {"-c", "{ printf '%04096d.' 0; yes 7 | tr -d '\\n'; } | " + measure + "\"" +
                               arctrace + "\" >/dev/null"};
  const Ran r = run("/bin/sh", "", dir, shell);
  EXPECT_EQ(r.outcome.status, 1);
  EXPECT_EQ(r.outcome.err, "arctrace: \"Koordinata X0\" needs a number of at most 4096 "
                           "characters, got \"" + std::string(40, '0') + "...\"\n");
  if (memory_is_measured) {
    // The last line; GNU time puts one about the status before it.
    const std::string report = read_file(dir / "peak");
    const long peak_kib = std::atol(report.substr(report.rfind('\n', report.size() - 2) + 1).c_str());
    EXPECT_GT(peak_kib, 0);
    EXPECT_LT(peak_kib, 8 * 1024);
  }
}

// A person types once the program waits for it: once it has taken what was
// typed before (it has waited since waits_before) and waits in a read of
// the terminal again, or has ended. Its waits, for the next answer.
long wait_until_it_reads(pid_t program, long waits_before) {
  using namespace testing_support;
  wait_for([&] {
    return has_ended(program) ||
           (blocked_reading(program, 0) && voluntary_waits(program) > waits_before);
  }, 60s);
  return voluntary_waits(program);
}

// What a person sees at the terminal: the program's output with the echo
// of what was typed (with output_to, standard output goes there instead,
// and only messages and the echo reach the terminal). Each answer is typed
// once the text before it is shown.
std::string at_the_terminal(const std::string& program,
                            const std::vector<std::pair<std::string, std::string>>& answers,
                            const char* output_to = nullptr) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (output_to != nullptr) {
      const int output = open(output_to, O_WRONLY);
      if (output < 0 || dup2(output, 1) < 0) _exit(126);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string screen;
  std::size_t answered = 0;
  long waits_when_typed = -1;
  const auto answer_what_is_shown = [&] {
    while (answered < answers.size() && screen.size() >= answers[answered].first.size() &&
           screen.compare(screen.size() - answers[answered].first.size(),
                          std::string::npos, answers[answered].first) == 0) {
      waits_when_typed = wait_until_it_reads(child, waits_when_typed);
      const std::string& typed = answers[answered++].second;
      if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
        return false;
      }
    }
    return true;
  };
  char chunk[256];
  if (answer_what_is_shown()) {
    for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) {
      screen.append(chunk, static_cast<std::size_t>(got));
      if (!answer_what_is_shown()) break;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  return screen;
}

// A message starts on a line of its own: after a prompt left open (the end
// of input typed at it), after the echo of a value typed without Return
// (with or without a prompt on the terminal), and right after the line the
// person ended with Return (no empty line between). The terminal shows
// each line end as CR LF.
TEST(BothPrograms, MessagesStartOnALineOfTheirOwn) {
  const std::string end_of_input = "\x04";  // Ctrl-D at the start of a line
  EXPECT_EQ(at_the_terminal(arctrace, {{"Koordinata X0 ", "0 0 10\n"},
                                       {"Shag po vremeni ", end_of_input}}),
            "Koordinata X0 0 0 10\r\nKoordinata Y0 Velocity V0 Shag po vremeni \r\n"
            "arctrace: input ended before a value for \"Shag po vremeni\"\r\n");
  EXPECT_EQ(at_the_terminal(dragtrace, {{"Koordinata X0 ", "abc\n"}}),
            "Koordinata X0 abc\r\ndragtrace: \"Koordinata X0\" needs a number, got \"abc\"\r\n");
  EXPECT_EQ(at_the_terminal(dragtrace, {{"Koordinata X0 ", "1 2 3 4 5 6 7k\n"}}),
            "Koordinata X0 1 2 3 4 5 6 7k\r\nKoordinata Y0 Velocity V0 Shag po vremeni ugol "
            "Dissipationmassa\r\ndragtrace: \"massa\" needs a number, got \"7k\"\r\n");
  // Ctrl-D twice after typed text: the text is taken, then the input ends.
  const std::string typed_then_ended = "\x04\x04";
  EXPECT_EQ(at_the_terminal(dragtrace, {{"Koordinata X0 ", "\n"},
                                        {"Koordinata X0 \r\n", "abc" + typed_then_ended}}),
            "Koordinata X0 \r\nabc\r\ndragtrace: \"Koordinata X0\" needs a number, got \"abc\"\r\n");
  for (const std::string* program : {&dragtrace, &arctrace}) {
    EXPECT_EQ(at_the_terminal(*program, {{"", "12" + typed_then_ended}}, "/dev/null"),
              "12\r\n" + name_of(program) +
                  ": input ended before a value for \"Koordinata Y0\"\r\n");
  }
}
#endif

}  // namespace
