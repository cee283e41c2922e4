/*
 * Decides from the arguments whether a run goes on. No arguments, or only allowed run options,
 * give nothing. A lone help or version request prints its text to standard output and gives
 * exit_success. Anything else is reported and gives exit_bad_argument. Help texts carry @name@
 * placeholders, which with_facts replaces with the exit-status constants and the caller's step
 * limit just before printing.
 */
#include "command_line/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "number_reader/number_reader.h"
#include "platform/help.h"
#include "run_end/exit_status.h"

namespace launch {

// Only with_facts fills in these placeholders, so each @name@ here must match an entry of its
// table exactly or it is printed as it stands.
const char* const help_statuses =
    R"(
Exit status: @exit_success@ a run that ended by itself with every record finite and
every channel written; @exit_failure@ bad input, input that cannot be read, a channel
that cannot be written, a time step too small to make progress, a flight
not landed after @step_limit@ steps (records), or a record that is not
finite; @exit_bad_argument@ a bad argument; )";

namespace {

// A number the help states, by the name its texts give it, as the
// documents' templates do.
struct Fact {
  const char* name;
  std::uint64_t value;
};

// The texts with every number they name filled in: the constants the
// programs act on, and the step limit the program passes.
std::string with_facts(std::string text, std::uint64_t step_limit) {
  const Fact facts[] = {{"@step_limit@", step_limit},
                        {"@exit_success@", exit_success},
                        {"@exit_failure@", exit_failure},
                        {"@exit_bad_argument@", exit_bad_argument},
                        {"@exit_hangup@", exit_hangup},
                        {"@exit_interrupt@", exit_interrupt},
                        {"@exit_quit@", exit_quit},
                        {"@exit_terminate@", exit_terminate},
                        {"@exit_signal_base@", exit_signal_base}};
  for (const Fact& fact : facts) {
    const std::string digits = std::to_string(fact.value);
    // The search resumes after the inserted digits, so they are never searched again;
    // "@step_limit@ of @step_limit@" with a limit of 5000 becomes "5000 of 5000".
    for (std::size_t at = text.find(fact.name); at != std::string::npos;
         at = text.find(fact.name, at + digits.size())) {
      text.replace(at, std::strlen(fact.name), digits);
    }
  }
  return text;
}

bool asks_for_help(const char* argument) {
  return asks_for_help_natively(argument) || std::strcmp(argument, "--help") == 0 ||
         std::strcmp(argument, "-h") == 0;
}

// The first argument that is not a run option, or one given before.
const char* first_unexpected(int argc, char** argv,
                             std::initializer_list<const char*> run_options) {
  // An argument fails if it is not a run option or if the same text already appeared before it.
  // With run_options {"--a"}, "prog --a --a" returns the second "--a"; with no run options the
  // first argument is returned.
  for (int i = 1; i < argc; ++i) {
    const auto same = [&](const char* other) { return std::strcmp(argv[i], other) == 0; };
    if (std::none_of(run_options.begin(), run_options.end(), same) ||
        std::any_of(argv + 1, argv + i, same)) {
      return argv[i];
    }
  }
  return nullptr;
}

}  // namespace

std::optional<int> answer_command_line(int argc, char** argv, Output& out, const char* help,
                                       std::uint64_t step_limit,
                                       std::initializer_list<const char*> run_options) {
  const char* const program = out.program();
  // With no arguments the dialogue starts at once.
  if (argc < 2) return std::nullopt;
  const bool asks_help = asks_for_help(argv[1]);
  const bool asks_version = std::strcmp(argv[1], "--version") == 0;
  if (argc == 2 && (asks_help || asks_version)) {
    const std::string text = asks_help ? with_facts(help, step_limit)
                                       : std::string(program) + " " + DRAGTRACE_VERSION + "\n";
    out.to_console(stdout, text, true);
    return out.finish(exit_success);
  }
  // Help and version are answered only as the sole argument; with anything after them, argv[2] is
  // reported instead, so "prog --help x" fails on "x".
  const char* unexpected =
      asks_help || asks_version ? argv[2] : first_unexpected(argc, argv, run_options);
  if (unexpected == nullptr) return std::nullopt;
  std::string message = "unexpected argument \"";
  message += printable_excerpt(unexpected);
  message += "\"; it asks for its values at the prompts (see --help)";
  out.tell(message);
  return out.finish(exit_bad_argument);
}

// Every argument is compared exactly, so an option with a value attached, such as "--opt=1", does
// not count as given.
bool given(int argc, char** argv, const char* option) {
  return std::any_of(argv + 1, argv + argc,
                     [&](const char* argument) { return std::strcmp(argument, option) == 0; });
}

}  // namespace launch
