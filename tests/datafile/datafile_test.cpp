// The data-file syntax: reading fields, appending records, numbers, names.
#include "datafile/datafile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <limits>
#include <ostream>
#include <random>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "support/cases.h"
#include "support/harness.h"
#include "support/records.h"

namespace zk {
namespace {

using Fields = std::vector<std::string>;

// Reads every field of a byte fixture until atend; the error number that
// stopped it (0 when none) goes to *error, and without `error` none may stop it.
Fields readAll(std::string_view bytes, int* error = nullptr) {
  // Writes the fixture to a fresh temporary file and reads it back through the same disk and file
  // calls the program uses.
  test::TempDir dir;
  dir.write("T.TRA", bytes);
  Disk disk(dir.path);
  InFile f(disk, "T.TRA");
  Fields out;
  // runTimeErrorOf returns the run-time error number raised inside the lambda, so a stopping error
  // ends the loop and leaves the fields read so far in out.
  const int stopped = test::runTimeErrorOf([&] {
    while (!atend(f)) out.push_back(readfield(f));
  });
  // With no pointer, any error fails the calling test instead of being reported back.
  if (error)
    *error = stopped;
  else
    EXPECT_EQ(stopped, 0) << "run-time error";
  return out;
}

struct FieldCase {
  const char* what;
  std::string bytes;
  Fields fields;
  // Lets gtest print the case by its description rather than dumping the raw bytes.
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }
};

class ReadFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReadFieldTest, ReadsFields) {
  const auto& c = GetParam();
  EXPECT_EQ(readAll(c.bytes), c.fields) << c.what;
}

// Together the cases fix the reading rules. Quoted fields keep commas, CR and LF. Unquoted fields
// lose leading blanks, LF and tab, but keep inner and trailing blanks. Ctrl-Z ends the file. White
// space after the last record is no field, though a blank line between records is an empty one.
// The 20000-blank runs check reading across refills of the read buffer.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadFieldTest,
    ::testing::Values(
        FieldCase{"quoted with comma, CR and LF inside", "\"a,b\",\"x\r\ny\"\r\n", {"a,b", "x\r\ny"}},
        FieldCase{"unquoted keeps inner and trailing blanks", "  ab c  ,d\r\n", {"ab c  ", "d"}},
        FieldCase{"unquoted drops LF and tab", "a\tb\nc,d\r\n", {"abc", "d"}},
        FieldCase{"lone LF after quoted fields", "\"a\",\"b\"\n\"c\",\"d\"\n", {"a", "b", "c", "d"}},
        FieldCase{"lone LF runs unquoted fields on", "a,b\nc,d\r\n", {"a", "bc", "d"}},
        FieldCase{"blanks, tabs and LF after the quote", "\"a\" \t\n ,\"b\"", {"a", "b"}},
        FieldCase{"other character after the quote starts the next field", "\"a\"b,c", {"a", "b", "c"}},
        FieldCase{"CR takes only one LF", "a\r\n\nb\r\n", {"a", "b"}},
        FieldCase{"unclosed quote ends at the end of the file", "\"abc", {"abc"}},
        FieldCase{"Ctrl-Z after the last record is the end", "\"a\",\"b\"\r\n\x1A garbage", {"a", "b"}},
        FieldCase{"Ctrl-Z ends an unquoted field and stays", "ab\x1A", {"ab"}},
        FieldCase{"empty unquoted field between commas", "a,,b", {"a", "", "b"}},
        FieldCase{"umlauts unchanged", "\"M\x81ller\",\x84\x94\r\n", {"M\x81ller", "\x84\x94"}},
        FieldCase{"empty file", "", {}},
        FieldCase{"blank lines and blanks after the last record", "\"a\",\"b\"\r\n\r\n \t\r\n  ", {"a", "b"}},
        FieldCase{"blank lines before Ctrl-Z", "\"a\"\r\n\r\n\x1A\r\nx", {"a"}},
        FieldCase{"only white space", " \r\n\t\n", {}},
        FieldCase{"blank line between records is still a field", "\"a\"\r\n\r\n\"b\"\r\n", {"a", "", "b"}},
        FieldCase{"blanks at the end of an unquoted last field belong to it", "a,b  ", {"a", "b  "}},
        FieldCase{"white space longer than the read buffer, then the end",
                  "\"a\"\r\n" + std::string(20000, ' ') + "\r\n",
                  {"a"}},
        FieldCase{"white space longer than the read buffer, then a field",
                  "\"a\"\r\n" + std::string(20000, ' ') + "\"b\"" + std::string(9000, '\n'),
                  {"a", "b"}}),
    test::CaseName());

// An empty file, blanks only, or a lone Ctrl-Z already counts as at the end, so a further
// readfield raises inputPastEnd.
TEST(ReadField, ReadingAtTheEndIsInputPastEnd) {
  for (std::string bytes : {std::string(""), std::string("   "), std::string("\x1A")}) {
    test::TempDir dir;
    dir.write("T.TRA", bytes);
    Disk disk(dir.path);
    InFile f(disk, "T.TRA");
    EXPECT_RUNTIME_ERROR(err::inputPastEnd, readfield(f)) << testing::PrintToString(bytes);
  }
}

// readrecord takes six fields, and atend then reports the end although the trailing CR LF is still
// unread.
TEST(ReadRecord, EmptyLineAfterLastRecordIsTheEndAndIsNotTaken) {
  test::TempDir dir;
  dir.write("T.TRA", "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"\r\n\r\n");
  Disk disk(dir.path);
  InFile f(disk, "T.TRA");
  EXPECT_EQ(readrecord(f, 6), (Fields{"a", "b", "c", "d", "e", "f"}));
  EXPECT_TRUE(atend(f));
  // Asking takes nothing: the empty line is still there to be read.
  EXPECT_EQ(f.peek(), '\r');
  EXPECT_EQ(readfield(f), "");
  EXPECT_RUNTIME_ERROR(err::inputPastEnd, readfield(f)) << "second field of the empty line was read";
}

// The 40000-character quoted field raises stringTooLong before any field is stored, while 32767
// characters still come back whole.
TEST(ReadField, OverlongFieldIsStringTooLong) {
  int error = 0;
  auto got = readAll(std::string(1, '"').append(40000, 'x').append(1, '"'), &error);
  EXPECT_EQ(error, err::stringTooLong);
  EXPECT_TRUE(got.empty());
  // The longest string still fits.
  EXPECT_EQ(readAll(std::string(32767, 'y')), Fields{std::string(32767, 'y')});
}

TEST(EncodeRecord, QuotesEveryFieldAndReplacesQuotes) {
  // Every field gets quotes, including its leading blank, an inner double quote becomes a single
  // one, and the record ends in CR LF.
  EXPECT_EQ(encodeRecord({"Anna", " 12,5", "say \"hi\""}), "\"Anna\",\" 12,5\",\"say 'hi'\"\r\n");
}

TEST(SaveRecord, RoundTripOfRandomTexts) {
  test::TempDir dir;
  Disk disk(dir.path);
  // The fixed seed makes every run write the same 200 records.
  std::mt19937 rng(4711);
  // Printable CP437 without the quote, with blanks and commas made frequent.
  std::vector<char> alphabet;
  // Double quotes are left out because encodeRecord turns them into single quotes, so they could
  // not read back equal.
  for (int c = 32; c < 256; ++c) {
    if (c != '"' && c != 127) alphabet.push_back(static_cast<char>(c));
  }
  for (int k = 0; k < 8; ++k) {
    alphabet.push_back(' ');
    alphabet.push_back(',');
  }
  std::vector<Fields> records;
  for (int r = 0; r < 200; ++r) {
    Fields rec;
    for (int i = 0; i < 6; ++i) {
      // Field lengths run from 0 to 29, so empty fields and fields starting or ending in blanks or
      // commas all occur.
      std::string s(rng() % 30, ' ');
      for (auto& ch : s) ch = alphabet[rng() % alphabet.size()];
      rec.push_back(s);
    }
    saverecord(disk, "RUND.TRA", rec);
    records.push_back(rec);
  }
  InFile f(disk, "RUND.TRA");
  for (const auto& rec : records) {
    ASSERT_FALSE(atend(f));
    EXPECT_EQ(readrecord(f, 6), rec);
  }
  EXPECT_TRUE(atend(f));
}

TEST(SaveRecord, AppendsAndCreates) {
  test::TempDir dir;
  Disk disk(dir.path);
  saverecord(disk, "neu.tra", {"a", "b"});
  // Both names reach the same file regardless of case, and the second record is appended after the
  // first.
  saverecord(disk, "NEU.TRA", {"c", "d"});
  EXPECT_EQ(dir.read("neu.tra"), "\"a\",\"b\"\r\n\"c\",\"d\"\r\n");
}

TEST(SaveRecord, FailedWriteKeepsEarlierRecords) {
  test::TempDir dir;
  Disk disk(dir.path);
  saverecord(disk, "KLEIN.TRA", {"Anna", "01.05.2024"});
  const std::string before = dir.read("KLEIN.TRA");

  // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit tight = old;
  // Ten bytes beyond the existing file leave no room for a record of more than 100 bytes.
  tight.rlim_cur = before.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  const int error = test::runTimeErrorOf([&] { saverecord(disk, "KLEIN.TRA", {"Bernd", std::string(100, 'x')}); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_NE(error, 0);
  // A failed write must leave no partial record behind.
  EXPECT_EQ(dir.read("KLEIN.TRA"), before);
}

struct ValueCase {
  std::string text;
  float value;
};

TEST(FieldValue, Table) {
  // Beyond single precision a value is held at the largest of its sign.
  constexpr float top = std::numeric_limits<float>::max();
  // A comma, an inner blank or a letter ends the number, D works as an exponent mark like E, a
  // bare E is ignored, leading white space is skipped, and text with no number gives 0.
  const ValueCase cases[] = {
      {"  12.5", 12.5f}, {"12,5", 12.0f},  {"     ", 0.0f}, {"", 0.0f},         {"1E3", 1000.0f}, {"-3.5", -3.5f},
      {"abc", 0.0f},     {"\t\n 7", 7.0f}, {".5", 0.5f},    {"2.5e-1x", 0.25f}, {"1D2", 100.0f},  {"3E", 3.0f},
      {"-", 0.0f},       {"12 5", 12.0f},  {"+4", 4.0f},    {"1E99", top},      {"-1E99", -top},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldvalue(c.text), c.value) << '"' << c.text << '"';
}

struct NameCase {
  std::string wanted, stored;
  bool match;
};

TEST(NameMatch, Table) {
  auto p = test::pad;
  // Wanted names are padded to 27 and stored ones to 25. The table shows that only the first 24
  // characters count, that a shorter text counts as blanks past its end ("Anna" matches, "Ann"
  // does not), and that letters match regardless of case.
  const NameCase cases[] = {
      {p("J\x9Argen M\x9ALLER", 27), p("J\x81rgen M\x81ller", 25), true},  // JÜRGEN MÜLLER / Jürgen Müller
      {p("\x8E\x99\x9A\x90\x8F\x80\x92", 27), p("\x84\x94\x81\x82\x86\x87\x91", 25), true},
      {p("ANNA SCHMIDT", 27), p("Anna Schmidt", 25), true},
      {p("Anna Schmidt", 27), p("Anna Schmitt", 25), false},
      {std::string(23, 'a') + "b" + "xyz", std::string(23, 'A') + "c" + "x", false},  // 24th differs
      {std::string(24, 'a') + "bcd", std::string(24, 'A') + "Z", true},               // 25th differs
      {p("Anna", 27), "Anna", true},                                                  // short stored text
      {p("Anna", 27), "Ann", false},
      {"", p("", 25), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(namematch(c.wanted, c.stored), c.match) << '"' << c.wanted << "\" vs \"" << c.stored << '"';
  }
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

TEST(DemoFile, ReadsAsWholeRecords) {
  // Reads the demo data shipped in the source tree, not a temporary fixture.
  Disk disk(std::filesystem::path(ZIRKANO_SOURCE_DIR) / "demo");
  InFile f(disk, "TRAINING.TRA");
  int records = 0, juergen = 0;
  while (!atend(f)) {
    auto rec = readrecord(f, 6);
    ++records;
    // 25 and 26 are the widths of the form's name and remark masks, so each demo record holds
    // full-width, blank-padded fields.
    EXPECT_EQ(rec[0].size(), 25u);
    EXPECT_EQ(rec[5].size(), 26u);
    EXPECT_GT(fieldvalue(rec[2]), 0.0f);
    if (namematch("J\x9ARGEN M\x9ALLER", rec[0])) ++juergen;
  }
  EXPECT_EQ(records, 33);
  EXPECT_EQ(juergen, 14);  // more than one screen page
}

}  // namespace
}  // namespace zk
