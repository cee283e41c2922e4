#include "output/output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/descriptor.h"
#include "platform/trajectory_file.h"
#include "run_end/exit_status.h"

namespace launch {
namespace {

constexpr int console_fd = 1;
constexpr int error_fd = 2;

// A longer message line is cut.
constexpr std::size_t message_max = 4096;

}  // namespace

Output::Output(const char* program)
    : program_(program),
      trace_(Line::capacity, trace_lines_at_once, WhenStopping::give_up_a_stalled_reader, stop_),
      // The records are never given up: a stop waits until they are written.
      file_(Line::capacity, 1, WhenStopping::wait_until_written, stop_),
      messages_(message_max, 1, WhenStopping::give_up_a_stalled_reader, stop_, error_fd) {}

bool Output::messages_share_the_console() {
  if (shares_console_ < 0) shares_console_ = same_console(console_fd, error_fd) ? 1 : 0;
  return shares_console_ == 1;
}

// A call interrupted by a stop (a write to a console that does not take
// it, an open that waits for a FIFO's reader) failed because of the stop,
// not because of the channel.
void Output::note_failure(Failure& failure, int error) const {
  if (error == EINTR && stop_asked()) {
    failure.give_up();
  } else {
    failure.note(error);
  }
}

void Output::note_console_failure(std::FILE* console, int error) {
  note_failure(console_failure_, error);
  if (console_failure_.given_up()) drop_pending_output(console);
}

void Output::to_console(std::FILE* console, std::string_view text, bool flush) {
  // Given up for a stop while it did not take a write: the next one would
  // wait for it again.
  if (console_failure_.given_up()) return;
  // A line-buffered stream (a terminal) counts the text as written when
  // the write of its line fails; only the stream's error says so.
  const bool written =
      std::fwrite(text.data(), 1, text.size(), console) == text.size() && !std::ferror(console);
  if (!written || (flush && std::fflush(console) != 0)) {
    note_console_failure(console, stream_write_error());
  }
  if (console == stdout && !text.empty()) {
    console_line_open_ = text.back() != '\n' && messages_share_the_console();
  }
}

void Output::start_trace() {
  trace_on_console_ = is_console(error_fd);
  trace_.bind(error_fd);
}

void Output::show_trace_line() {
  file_.flush();
  trace_.flush();
  console_line_open_ = false;
}

bool Output::open_file() {
  // The report's last item has no line end: it must reach the console, and
  // a console that cannot take it is seen here, before the re-binding.
  if (!console_failure_.given_up() && std::fflush(stdout) != 0) {
    note_console_failure(stdout, stream_write_error());
  }
  // A stop that came before (during the report, or while its last part
  // waited for the console) leaves the old file as it was.
  if (stop_asked()) {
    file_.failure.give_up();
    return false;
  }
  // What the console did not take cannot reach it any more, and must not
  // reach the file.
  drop_pending_output(stdout);
  std::clearerr(stdout);
  const FileOpening opening = open_for_this_run(file_name);
  if (!opening.refused.empty()) {
    file_trouble_ = opening.refused;
    return false;
  }
  if (opening.error != 0) {
    note_failure(file_.failure, opening.error);
    return false;
  }
  file_keeper_ = opening.keeper;
  file_opened_ = true;
  // The block is the buffer: it goes to the descriptor whole.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  file_.bind(fileno(stdout));
  return true;
}

// A file that another process emptied, shortened, made longer or replaced
// during the run does not hold the run's records, whatever the writes
// said. Its size tells; bytes overwritten in place would need the file
// read back, which a run of gigabytes cannot afford.
void Output::look_at_the_file() {
  const FileNow now = file_now(file_name);
  const std::string name = file_name;
  if (!now.same_file) {
    file_trouble_ = name + " is no longer the file this run wrote: another process replaced, " +
                    "moved or removed it during the run";
  } else if (now.size >= 0 && static_cast<std::uint64_t>(now.size) != file_.bytes_written()) {
    const auto size = static_cast<std::uint64_t>(now.size);
    const bool shorter = size < file_.bytes_written();
    file_trouble_ = name + " holds " + counted(size, "byte") + (shorter ? ", fewer" : ", more") +
                    " than the " + std::to_string(file_.bytes_written()) +
                    " this run wrote: another process " +
                    (shorter ? "emptied or shortened it" : "wrote to it") + " during the run";
  }
}

bool Output::close_file() {
  file_.flush();
  file_.unbind();
  if (!file_.failure.failed()) look_at_the_file();
  if (std::fclose(stdout) != 0) file_.failure.note(errno);
  let_go(file_keeper_);
  file_keeper_ = -1;
  return !file_failed();
}

// Each line of the text is taken on its own, so that the block ends it as
// the platform's lines end. A message that cannot be written cannot be
// told about either.
void Output::write_message(std::string_view text) {
  while (!text.empty()) {
    const std::size_t line_end = text.find('\n');
    const std::size_t line_size = line_end == std::string_view::npos ? text.size() : line_end + 1;
    const std::size_t size = std::min(line_size, message_max);
    char* room = messages_.reserve();
    std::memcpy(room, text.data(), size);
    room[size - 1] = '\n';
    messages_.commit(messages_.end_line(room + size));
    text.remove_prefix(line_size);
  }
  messages_.flush();
}

void Output::tell(std::string_view message) {
  trace_.flush();
  // A terminal given up for a stop may have taken part of a trace line:
  // the message starts a line of its own after it, once.
  const bool trace_line_open = trace_.torn() && !torn_trace_ended_;
  torn_trace_ended_ = trace_.torn();
  std::string line = console_line_open_ || trace_line_open ? "\n" : "";
  console_line_open_ = false;
  line += program_;
  line += ": ";
  line += message;
  line += '\n';
  write_message(line);
}

void Output::tell_stop(std::string_view message) {
  tell(message);
  stop_told_ = true;
}

// How many records the file kept, for the message that says it failed.
std::string Output::records_kept() const {
  if (!file_opened_) return {};
  const std::uint64_t kept = file_.lines_written();
  const std::string records = kept == 0 ? "no records" : "the first " + counted(kept, "record");
  std::string said = file_.is_file() ? "; it holds " + records : "; " + records + " reached it";
  if (file_.torn()) said += ", and part of the next";
  return said;
}

// "what: reason", if it failed (and was not given up); true if it works.
bool Output::tell_failure(const Failure& failure, const std::string& what,
                          const std::string& after) {
  if (failure.failed() && !failure.given_up()) {
    tell(what + ": " + std::strerror(failure.error()) + after);
  }
  return !failure.failed();
}

int Output::finish(int status, std::string_view stop_message) {
  trace_.flush();  // its last lines may fail too
  if (!failures_told_) {
    failures_told_ = true;
    const bool console = tell_failure(console_failure_, "cannot write to standard output");
    const bool trace = tell_failure(trace_.failure, "cannot write the trace");
    const bool file =
        tell_failure(file_.failure, std::string("cannot write ") + file_name, records_kept());
    if (!file_trouble_.empty()) tell(file_trouble_);
    channels_whole_ = console && trace && file && file_trouble_.empty();
  }
  if (stop_asked()) {
    // A stop that came while the messages were told.
    if (!stop_told_ && !stop_message.empty()) tell_stop(stop_message);
    return stop_status(stop_);
  }
  return channels_whole_ ? status : exit_failure;
}

std::string counted(unsigned long long count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace launch
