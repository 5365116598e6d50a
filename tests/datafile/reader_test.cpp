// Reading records in place: the same fields whatever the block size, so that
// every field and every field end also lies across a block boundary once.
#include <gtest/gtest.h>

#include <ostream>
#include <span>

#include "datafile/datafile.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/harness.h"

namespace zk {
namespace {

using Fields = std::vector<std::string>;

struct RecordCase {
  const char* name;
  std::string bytes;
  int width;                    // fields per record
  std::vector<Fields> records;  // what is read before the end or the error
  int error = 0;                // the error that stops the reading, if any
  friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

const std::size_t blockSizes[] = {1, 2, 3, 5, 8, 13, 64, InFile::defaultBlock};

// Reads records until atEnd. The views of each record are checked after
// atEnd, which may have read the next block. Returns the error number.
int readAll(InFile& f, int width, std::vector<Fields>& out) {
  return test::runTimeErrorOf([&] {
    RecordReader in(f);
    while (!in.atEnd()) {
      const auto rec = in.read(width);
      Fields copy(rec.begin(), rec.end());
      in.atEnd();
      EXPECT_EQ(Fields(rec.begin(), rec.end()), copy) << "views changed by atEnd";
      out.push_back(copy);
    }
  });
}

class Blocks : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Blocks, SameRecordsForEveryBlockSize) {
  const RecordCase& c = GetParam();
  test::TempDir dir;
  dir.write("T.TOU", c.bytes);
  Disk disk(dir.path);
  for (std::size_t block : blockSizes) {
    InFile f(disk, "T.TOU", block);
    std::vector<Fields> got;
    EXPECT_EQ(readAll(f, c.width, got), c.error) << "block " << block;
    EXPECT_EQ(got, c.records) << "block " << block;
  }
}

TEST_P(Blocks, ReadfieldAgreesWithTheRecordReader) {
  const RecordCase& c = GetParam();
  test::TempDir dir;
  dir.write("T.TOU", c.bytes);
  Disk disk(dir.path);
  InFile f(disk, "T.TOU", 3);
  Fields got;
  const int error = test::runTimeErrorOf([&] {
    while (!atend(f)) got.push_back(readfield(f));
  });
  Fields want;
  for (const auto& rec : c.records) want.insert(want.end(), rec.begin(), rec.end());
  // readfield stops where the record reader stopped, or reads the fields of
  // a record cut short that the reader did not hand out.
  EXPECT_TRUE(got.size() >= want.size() && Fields(got.begin(), got.begin() + static_cast<long>(want.size())) == want);
  if (c.error != err::inputPastEnd) {
    EXPECT_EQ(error, c.error);
  }
}

const std::string longText(32767, 'x');

INSTANTIATE_TEST_SUITE_P(
    Reader, Blocks,
    ::testing::Values(
        RecordCase{"saved_records",
                   "\"Anna\",\" 12,5\",\"\"\r\n\"Bernd\",\"7\",\"x\"\r\n",
                   3,
                   {{"Anna", " 12,5", ""}, {"Bernd", "7", "x"}}},
        RecordCase{"unquoted_with_blanks", "  ab c  ,d\r\ne,f  ", 2, {{"ab c  ", "d"}, {"e", "f  "}}},
        RecordCase{"unquoted_drops_lf_and_tab", "a\tb\nc,d\r\n\t\te\n\nf,g\r\n", 2, {{"abc", "d"}, {"ef", "g"}}},
        RecordCase{"stray_bytes_after_the_quote", "\"a\" \t\n ,\"b\"x,\"c\"\r\r\n", 2, {{"a", "b"}, {"x", "c"}}},
        RecordCase{"cr_takes_one_lf_only", "a\r\n\nb\r\n", 2, {{"a", "b"}}},
        RecordCase{"lone_lf_after_quoted_fields", "\"a\",\"b\"\n\"c\",\"d\"\n", 2, {{"a", "b"}, {"c", "d"}}},
        RecordCase{"quoted_across_lines", "\"x\r\ny\",\"a,b\"\r\n", 2, {{"x\r\ny", "a,b"}}},
        RecordCase{"unclosed_quote_ends_at_the_end", "\"a\",\"bc", 2, {{"a", "bc"}}},
        RecordCase{"ctrl_z_ends_the_file", "\"a\",b\x1A\"c\",\"d\"", 2, {{"a", "b"}}},
        RecordCase{"white_space_then_the_end", "\"a\"\r\n \t\r\n\n  ", 1, {{"a"}}},
        RecordCase{"blank_line_between_records_is_a_field", "\"a\"\r\n\r\n\"b\"\r\n", 1, {{"a"}, {""}, {"b"}}},
        RecordCase{"record_cut_short", "\"a\",\"b\"\r\n\"c\"\r\n", 2, {{"a", "b"}}, err::inputPastEnd},
        RecordCase{"longest_quoted_field", "\"" + longText + "\",\"b\"", 2, {{longText, "b"}}},
        RecordCase{"longest_unquoted_field_after_dropping",
                   longText.substr(1) + "\n\t\ny,b",
                   2,
                   {{longText.substr(1) + "y", "b"}}},
        RecordCase{"quoted_field_too_long", "\"a\",\"" + longText + "x\"", 2, {}, err::stringTooLong},
        RecordCase{"unquoted_field_too_long", "a," + longText + "x,b", 2, {}, err::stringTooLong},
        RecordCase{"unquoted_field_too_long_after_dropping", "a," + longText + "\nx,b", 2, {}, err::stringTooLong},
        RecordCase{"unclosed_quote_too_long", "\"" + longText + "x", 1, {}, err::stringTooLong},
        // Too long already before the first byte that is dropped, wherever
        // the field stands in the block.
        RecordCase{"unquoted_too_long_before_a_line_feed", "a," + longText + "x\n,b", 2, {}, err::stringTooLong},
        RecordCase{"unquoted_too_long_before_a_tab_first", longText + "x\t,b", 2, {}, err::stringTooLong},
        RecordCase{"unquoted_too_long_before_a_line_feed_later",
                   "a,b\r\n" + longText + "x\n,c\r\n",
                   2,
                   {{"a", "b"}},
                   err::stringTooLong}));

TEST(RecordReader, FieldsStayValidWhileTheBufferMovesOn) {
  // Records far longer than the block: every field of a record must come
  // out whole although the buffer was refilled many times while it was read.
  test::TempDir dir;
  std::vector<Fields> want;
  std::string bytes;
  for (int r = 0; r < 50; ++r) {
    Fields rec;
    for (int i = 0; i < 15; ++i)
      rec.push_back(std::string(static_cast<std::size_t>((r * 7 + i * 13) % 60), static_cast<char>('a' + i)));
    bytes += encodeRecord(rec);
    want.push_back(rec);
  }
  dir.write("T.TOU", bytes);
  Disk disk(dir.path);
  InFile f(disk, "T.TOU", 16);
  std::vector<Fields> got;
  EXPECT_EQ(readAll(f, 15, got), 0);
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace zk
