#include "channels.h"

#include <algorithm>
#include <cerrno>

#include "block.h"
#include "descriptor.h"
#include "interruption.h"

namespace launch {

using detail::file_block;
using detail::trace_block;
using detail::trace_on_console;

namespace {

constexpr int console_fd = 1;
constexpr int error_fd = 2;

// Messages go out whole, like the trace, and the same way it does once a
// stop has been asked for: not to a reader that has stopped reading.
constexpr std::size_t message_max = 4096;
Block message_block(message_max, WhenStopping::give_up_a_stalled_reader, error_fd);
Failure console_failure;
bool file_opened = false;

// Whether the console's last line is still open (a prompt, the report's
// last item, the echo of a value typed without Return) on the console
// that messages go to: a message then starts with a line end of its own.
bool console_line_open = false;

bool messages_share_the_console() {
  static const bool shared = same_console(console_fd, error_fd);
  return shared;
}

// A call interrupted by a stop (a write to a console that does not take
// it, an open that waits for a FIFO's reader) failed because of the stop,
// not because of the channel.
void note_failure(Failure& failure, int error) {
  if (error == EINTR && interruption != 0) {
    failure.give_up();
  } else {
    failure.note(error);
  }
}

void note_console_failure(std::FILE* console, int error) {
  note_failure(console_failure, error);
  if (console_failure.given_up()) drop_pending_output(console);
}

// Each line of the text is taken on its own, so that the block ends it as
// the platform's lines end. A message that cannot be written cannot be
// told about either.
void write_message(std::string_view text) {
  while (!text.empty()) {
    const std::size_t line_end = text.find('\n');
    const std::size_t line_size = line_end == std::string_view::npos ? text.size() : line_end + 1;
    const std::size_t size = std::min(line_size, message_max);  // a longer one is cut
    char* room = message_block.room();
    std::memcpy(room, text.data(), size);
    room[size - 1] = '\n';
    message_block.taken(room + size);
    text.remove_prefix(line_size);
  }
  message_block.drain();
}

// How many records the file kept, for the message that says it failed.
std::string records_kept() {
  if (!file_opened) return {};
  const std::uint64_t kept = file_block.lines_written();
  const std::string records = kept == 0 ? "no records" : "the first " + counted(kept, "record");
  std::string said = file_block.is_file() ? "; it holds " + records : "; " + records + " reached it";
  if (file_block.torn()) said += ", and part of the next";
  return said;
}

// "what: reason", if it failed (and was not given up); true if it works.
bool tell_failure(const char* program, const Failure& failure, const std::string& what,
                  const std::string& after = {}) {
  if (failure.failed() && !failure.given_up()) tell(program, what + ": " + std::strerror(failure.error()) + after);
  return !failure.failed();
}

}  // namespace

namespace detail {

Block trace_block(Line::capacity, WhenStopping::give_up_a_stalled_reader);
// The records are never given up: a stop waits until they are written.
Block file_block(Line::capacity, WhenStopping::wait_until_written);
bool trace_on_console = false;

void show_trace_line() {
  file_block.drain();
  trace_block.drain();
  console_line_open = false;
}

}  // namespace detail

void to_console(std::FILE* console, std::string_view text, bool flush) {
  // Given up for a stop while it did not take a write: the next one would
  // wait for it again.
  if (console_failure.given_up()) return;
  // A line-buffered stream (a terminal) counts the text as written when
  // the write of its line fails; only the stream's error says so.
  const bool written =
      std::fwrite(text.data(), 1, text.size(), console) == text.size() && !std::ferror(console);
  if (!written || (flush && std::fflush(console) != 0)) note_console_failure(console, errno);
  if (console == stdout && !text.empty()) {
    console_line_open = text.back() != '\n' && messages_share_the_console();
  }
}

void console_line_left(bool open) { console_line_open = open; }

Trace::Trace() {
  trace_on_console = is_console(error_fd);
  trace_block.bind(error_fd);
}

Trace::~Trace() { trace_block.drain(); }

bool TrajectoryFile::open() {
  // The report's last item has no line end: it must reach the console, and
  // a console that cannot take it is seen here, before the re-binding.
  if (!console_failure.given_up() && std::fflush(stdout) != 0) note_console_failure(stdout, errno);
  // A stop that came before (during the report, or while its last part
  // waited for the console) leaves the old file as it was.
  if (interruption != 0) {
    file_block.failure.give_up();
    return false;
  }
  if (std::freopen(name, "w", stdout) == nullptr) {
    note_failure(file_block.failure, errno);
    return false;
  }
  file_opened = true;
  // The block is the buffer: it goes to the descriptor whole.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  file_block.bind(fileno(stdout));
  return true;
}

std::uint64_t TrajectoryFile::records() const { return file_block.lines_written(); }

bool TrajectoryFile::close() {
  file_block.drain();
  file_block.unbind();
  if (std::fclose(stdout) != 0) file_block.failure.note(errno);
  return !file_block.failure.failed();
}

std::string counted(unsigned long long count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void tell(const char* program, std::string_view message) {
  trace_block.drain();
  std::string line = console_line_open ? "\n" : "";
  console_line_open = false;
  line += program;
  line += ": ";
  line += message;
  line += '\n';
  write_message(line);
}

void finish_trace() { trace_block.drain(); }

bool tell_channel_failures(const char* program) {
  trace_block.drain();  // its last lines may fail too
  const bool console = tell_failure(program, console_failure, "cannot write to standard output");
  const bool trace = tell_failure(program, trace_block.failure, "cannot write the trace");
  const bool written = tell_failure(program, file_block.failure,
                                    std::string("cannot write ") + TrajectoryFile::name,
                                    records_kept());
  return console && trace && written;
}

}  // namespace launch
