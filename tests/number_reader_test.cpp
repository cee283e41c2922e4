/*
 * Tests launch::read_number on an InputBytes over a string or, off Windows, a descriptor. Each
 * case builds a fresh InputBytes, reads once, and checks the status, the value or shown text, and
 * what rest_of still finds unread. That last check pins down where a number stops consuming input
 * as closely as its value. Further cases cover skip_rest_of_line, read errors and the length
 * limit.
 */
#include "number_reader/number_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using launch::InputBytes;
using launch::ReadStatus;

// Consumes the input by peeking and advancing until peek returns InputBytes::end, so it must be
// the last call on `in`.
std::string rest_of(InputBytes& in) {
  std::string rest;
  for (; in.peek() != InputBytes::end; in.advance()) rest.push_back(static_cast<char>(in.peek()));
  return rest;
}

// Numbers formatted extraction accepts; the value each should give is the
// compiler's own reading of the same number as a literal.
TEST(NumberReader, ReadsWhatExtractionReads) {
  struct Case {
    const char* input;
    double value;
    const char* rest;  // what is left for the next read
  };
  const Case cases[] = {
      {"42", 42, ""},
      {"  \t\r\n -3.5 next", -3.5, " next"},
      {"+7", 7, ""},
      {".5", .5, ""},
      {"5.", 5., ""},
      {"+.25e+2", .25e+2, ""},
      {"1E-3", 1E-3, ""},
      {"3\r\n", 3, "\r\n"},
      {"0.1000000000000000055511151231257827", 0.1000000000000000055511151231257827, ""},
      {"2.4703282292062328e-324", 2.4703282292062328e-324, ""},
      {"1.7976931348623157e308", 1.7976931348623157e308, ""},
      {"9007199254740993", 9007199254740993.0, ""},  // halfway: to even
  };
  for (const Case& c : cases) {
    InputBytes in{std::string_view(c.input)};
    const auto read = launch::read_number(in);
    ASSERT_EQ(read.status, ReadStatus::number) << c.input;
    // Exact equality. For example, 9007199254740993 is 2^53 + 1, midway between the doubles 2^53
    // and 2^53 + 2, so it must give the even 2^53.
    EXPECT_EQ(read.value, c.value) << c.input;
    EXPECT_EQ(rest_of(in), c.rest) << c.input;
  }
}

TEST(NumberReader, UnderflowGivesSignedZero) {
  // "2e-324" lies below half the least subnormal (about 2.47e-324), so it rounds to zero.
  // "0.0000001e-330" checks that leading fraction zeros count toward the exponent.
  for (const char* text : {"1e-400", "0.0000001e-330", "-1e-400", "2e-324"}) {
    InputBytes in{std::string_view(text)};
    const auto read = launch::read_number(in);
    ASSERT_EQ(read.status, ReadStatus::number) << text;
    EXPECT_EQ(read.value, 0.0) << text;
    // The sign must survive the underflow: "-1e-400" gives -0.
    EXPECT_EQ(std::signbit(read.value), text[0] == '-') << text;
  }
}

TEST(NumberReader, RejectsWhatExtractionRejects) {
  struct Case {
    const char* input;
    ReadStatus status;
    const char* shown;
  };
  // The shown text is the token up to white space, so "1e+ 5" shows "1e+". A bad shape wins over
  // range, as "1e999x" shows. Control bytes, quote, backslash and bytes above 0x7e are shown as
  // uppercase \xHH.
  const Case cases[] = {
      {"", ReadStatus::ended, ""},
      {" \n\t ", ReadStatus::ended, ""},
      {"abc def", ReadStatus::not_a_number, "abc"},
      {"1e", ReadStatus::not_a_number, "1e"},
      {"1e+ 5", ReadStatus::not_a_number, "1e+"},
      {"-", ReadStatus::not_a_number, "-"},
      {"--1", ReadStatus::not_a_number, "--1"},
      {".", ReadStatus::not_a_number, "."},
      {"inf", ReadStatus::not_a_number, "inf"},
      {"nan", ReadStatus::not_a_number, "nan"},
      {",5", ReadStatus::not_a_number, ",5"},
      // A number ends where its text ends: nothing but white space after it.
      {"0,5 2", ReadStatus::not_a_number, "0,5"},
      {"1kg", ReadStatus::not_a_number, "1kg"},
      {"0x10", ReadStatus::not_a_number, "0x10"},
      {"12abc\n", ReadStatus::not_a_number, "12abc"},
      {"0.1.5", ReadStatus::not_a_number, "0.1.5"},
      {"1e5.3", ReadStatus::not_a_number, "1e5.3"},
      {"1e999x", ReadStatus::not_a_number, "1e999x"},
      {"1e999", ReadStatus::out_of_range, "1e999"},
      {"-1e999", ReadStatus::out_of_range, "-1e999"},
      {"\x01\"\\\xff", ReadStatus::not_a_number, "\\x01\\x22\\x5C\\xFF"},
  };
  for (const Case& c : cases) {
    InputBytes in{std::string_view(c.input)};
    const auto read = launch::read_number(in);
    EXPECT_EQ(read.status, c.status) << c.input;
    // Checked for every status, including ended, where nothing is shown.
    EXPECT_EQ(read.text, c.shown) << c.input;
  }
}

// After the last number, the rest of its line goes, through the LF and
// no further; without an LF, up to the end.
TEST(NumberReader, TheRestOfALineIsSkippedThroughItsLineEnd) {
  const struct {
    const char* input;
    const char* after;
  } cases[] = {
      {"1\r\nnext\n", "next\n"},
      {"1 x y\r\n2\n", "2\n"},
      {"1\n\n", "\n"},
      {"1 2", ""},
      {"1", ""},
  };
  for (const auto& c : cases) {
    InputBytes in{std::string_view(c.input)};
    // The CR after the number is left unread, so skip_rest_of_line must pass it and stop just
    // after the LF: "1\n\n" keeps one "\n".
    EXPECT_EQ(launch::read_number(in).value, 1) << c.input;
    in.skip_rest_of_line();
    EXPECT_EQ(rest_of(in), c.after) << c.input;
  }
}

#ifndef _WIN32
// From a descriptor: a read error is told with its errno, and no byte past
// the one that ends the number is taken, so the rest stays for the next
// reader of the pipe.
TEST(NumberReader, ReadsADescriptorNoFurtherThanNeeded) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "1.5 2\n", 6), 6);
  close(ends[1]);
  InputBytes in(ends[0]);
  EXPECT_EQ(launch::read_number(in).value, 1.5);
  char rest[8] = {};
  // Of the six bytes "1.5 2\n", two remain, so exactly "1.5 " was taken: the number and the one
  // space that ends it.
  EXPECT_EQ(read(ends[0], rest, sizeof rest), 2);
  EXPECT_STREQ(rest, "2\n");
  close(ends[0]);

  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "1 x\nnext", 8), 8);
  close(ends[1]);
  InputBytes line(ends[0]);
  EXPECT_EQ(launch::read_number(line).value, 1);
  line.skip_rest_of_line();
  char next[8] = {};
  // Of the eight bytes "1 x\nnext", four remain: skipping stopped at the LF without reading ahead.
  EXPECT_EQ(read(ends[0], next, sizeof next), 4);
  EXPECT_STREQ(next, "next");
  close(ends[0]);

  // Opening "/" read-only succeeds, but reading it fails with EISDIR, which must come back as
  // unreadable with that errno.
  const int folder = open("/", O_RDONLY);
  ASSERT_GE(folder, 0);
  InputBytes unreadable(folder);
  const auto read = launch::read_number(unreadable);
  EXPECT_EQ(read.status, ReadStatus::unreadable);
  EXPECT_EQ(read.error, EISDIR);
  close(folder);
}
#endif

TEST(NumberReader, LongTextIsShortenedAndBounded) {
  const std::string word(100000, 'w');
  InputBytes word_in{std::string_view(word)};
  // A non-number of any length is shown as its first 40 bytes and "...".
  EXPECT_EQ(launch::read_number(word_in).text, std::string(40, 'w') + "...");

  // One byte past number_length_max gives too_long, although every byte is a digit.
  const std::string digits(launch::number_length_max + 1, '1');
  InputBytes digits_in{std::string_view(digits)};
  const auto read = launch::read_number(digits_in);
  EXPECT_EQ(read.status, ReadStatus::too_long);
  EXPECT_EQ(read.text, std::string(40, '1') + "...");

  // This text is 2 + (number_length_max - 3) + 1 = number_length_max bytes, so the limit is
  // inclusive.
  const std::string longest = "0." + std::string(launch::number_length_max - 3, '0') + "1";
  InputBytes longest_in{std::string_view(longest)};
  EXPECT_EQ(launch::read_number(longest_in).status, ReadStatus::number);
}

}  // namespace
