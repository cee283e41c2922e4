/* The simplest fast way to write a run's bytes again, timed beside
 * output_floor so that a slow floor shows: both files read into memory
 * first, then written in blocks of at most 64 KiB that end at whole lines,
 * the trace to standard error and the records to a new "myfile.txt", the
 * channel further behind writing next. Prints the seconds of the writing.
 *   plain_writer TRACE RECORDS
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { block_size = 1 << 16 };

struct channel {
  char *bytes;
  size_t size;
  size_t next;
  int fd;
};

/* The buffer is zero-filled before the read, so that every page has been
 * touched before the clock starts (bench/README.md). */
static int read_whole(const char *path, struct channel *channel) {
  struct stat status;
  size_t got = 0;
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  if (fstat(fd, &status) != 0 || !(channel->bytes = malloc((size_t)status.st_size + 1))) {
    close(fd);
    return 0;
  }
  memset(channel->bytes, 0, (size_t)status.st_size);
  while (got < (size_t)status.st_size) {
    const ssize_t n = read(fd, channel->bytes + got, (size_t)status.st_size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return 0;
    }
    if (n == 0) break;
    got += (size_t)n;
  }
  close(fd);
  channel->size = got;
  return 1;
}

static int write_all(int fd, const char *bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    bytes += n;
    size -= (size_t)n;
  }
  return 1;
}

static int done(const struct channel *channel) { return channel->next == channel->size; }

static double progress(const struct channel *channel) {
  return channel->size == 0 ? 1.0 : (double)channel->next / (double)channel->size;
}

/* The end of the next block: after its last line end, or a whole block
 * where no line ends within it. */
static size_t block_end(const struct channel *channel) {
  const size_t end = channel->next + block_size;
  size_t line_end = end;
  if (end >= channel->size) return channel->size;
  while (line_end > channel->next && channel->bytes[line_end - 1] != '\n') line_end--;
  return line_end > channel->next ? line_end : end;
}

static int write_block(struct channel *channel) {
  const size_t end = block_end(channel);
  const int written = write_all(channel->fd, channel->bytes + channel->next, end - channel->next);
  channel->next = end;
  return written;
}

static double seconds_since(const struct timespec *start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)(now.tv_sec - start->tv_sec) + (double)(now.tv_nsec - start->tv_nsec) / 1e9;
}

static int cannot_read(const char *path) {
  fprintf(stderr, "plain_writer: cannot read %s: %s\n", path, strerror(errno));
  return 1;
}

int main(int argc, char **argv) {
  struct channel trace = {0}, records = {0};
  struct timespec start;
  double took;
  int written = 1;
  if (argc != 3) {
    fprintf(stderr, "plain_writer: usage: plain_writer TRACE RECORDS\n");
    return 2;
  }
  if (!read_whole(argv[1], &trace)) return cannot_read(argv[1]);
  if (!read_whole(argv[2], &records)) return cannot_read(argv[2]);
  clock_gettime(CLOCK_MONOTONIC, &start);
  trace.fd = STDERR_FILENO;
  records.fd = open("myfile.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (records.fd < 0) {
    perror("plain_writer: myfile.txt");
    return 1;
  }
  while (written && !(done(&trace) && done(&records))) {
    const int trace_next = !done(&trace) && progress(&trace) <= progress(&records);
    written = write_block(trace_next ? &trace : &records);
  }
  written = close(records.fd) == 0 && written;
  took = seconds_since(&start);
  if (!written) {
    perror("plain_writer: write");
    return 1;
  }
  printf("%.6f\n", took);
  return 0;
}
