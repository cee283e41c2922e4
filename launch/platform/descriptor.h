// What the channels and the dialogue need of the platform's file
// descriptors: writes that report how far they got, reads of one byte, and
// what kind of place a descriptor leads to.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/stops.h"

namespace launch {

// Whether lines of text end in CR LF on this platform (Windows) rather than
// in LF alone. The channels put the CR in themselves and write bytes as
// they are, so that they know every byte that reached a file.
inline constexpr bool lines_end_in_cr_lf = DRAGTRACE_LINES_END_IN_CR_LF != 0;

// Writes some of the bytes, as they are: how many, or -1 with errno set
// (EINTR when a signal interrupted the write before anything was written).
long write_some(int fd, const char* data, std::size_t size);

// Once a stop has been asked for, a reader that leaves a write waiting this
// long has stopped reading.
inline constexpr int stalled_reader_ms = 300;
// What write_unless_stalled gives for such a reader.
inline constexpr long reader_stalled = -2;

// As write_some, but once stop is set (before or during the write), a
// reader that takes nothing for stalled_reader_ms is not waited for:
// reader_stalled. (On Windows the bytes may still reach it later, whole,
// while the program ends.)
long write_unless_stalled(int fd, const char* data, std::size_t size, const StopFlag& stop);

// Whether fd is a regular file, which can be cut back to a length.
bool is_regular_file(int fd);

// Cuts the regular file fd back to its first `size` bytes, where the next
// write then goes; false with errno set if it cannot.
bool cut_file(int fd, long long size);

// Where the next write to fd goes, or -1.
long long write_position(int fd);

// Whether fd is a console that a person watches: a terminal, or on Windows
// a real console (not NUL, a file or a pipe).
bool is_console(int fd);

// Whether fd and other lead to the same console, so that what one writes
// continues the line the other left open.
bool same_console(int fd, int other);

// Whether input waits to be read from fd, at a terminal a whole line typed
// (false where the platform cannot tell).
bool input_waiting(int fd);

// Why the C runtime's last write to a stream failed, as errno: on Windows
// it says "Invalid argument" for a pipe whose reader has gone, where the
// system's error tells.
int stream_write_error();

// Drops what stream holds and has not written: a console given up for a
// stop would otherwise be waited for again when the program exits.
void drop_pending_output(std::FILE* stream);

// Whether the rest of the line the dialogue last read from fd is the
// dialogue's to take: on Windows a console in line mode hands a typed line
// over whole, and its rest (at least the LF after the CR that ended the
// last number) would answer the question asked before the window closes.
// A terminal keeps the rest for whoever reads next.
bool rest_of_line_taken(int fd);

// Makes fd give its bytes as they are. On Windows, in text mode, the C
// runtime reads one byte past a lone CR, to see whether an LF follows, and
// the next program reading the same pipe misses it.
void read_as_bytes(int fd);

inline constexpr int input_ended = -1;
inline constexpr int input_failed = -3;

struct ByteRead {
  int byte;  // 0 to 255, input_ended, or input_failed with errno set
  // Ended by Windows's Ctrl-Z (0x1A), which a console takes with Return.
  bool ended_line = false;
};

// Reads one byte; a read interrupted by a signal is made again. What is
// not read stays there for whoever reads next, on a pipe as on a file.
ByteRead read_byte(int fd);

// The most a write to a pipe or a terminal takes whole, so that a reader
// never sees part of one.
inline constexpr std::size_t atomic_write_max = 4096;

}  // namespace launch
