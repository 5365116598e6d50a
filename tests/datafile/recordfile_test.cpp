// The records of a data file as the correction lists them: where each one
// stands, read again when wanted, and the search for a text in them.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "datafile/recordfile.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk {
namespace {

// Builds one quoted record of six fields ending in CR LF; the third field is i modulo 100, so
// ride(1234, "") carries "34", and the remark goes in as given.
std::string ride(int i, std::string_view remark) {
  return "\"Fahrer " + std::to_string(i) + "\",\"01.05.2024\",\"" + std::to_string(i % 100) + "\",\"20\",\"80\",\"" +
         std::string(remark) + "\"\r\n";
}

struct RecordFileTest : ::testing::Test {
  test::TempDir dir;
  std::filesystem::path write(const std::string& bytes) { return dir.write("LOG.TRA", bytes); }
};

TEST_F(RecordFileTest, RecordsAcrossTheReadersBlocksAreFoundWhereTheyStand) {
  // Far more than one block of the reader, with records of every length.
  std::string bytes;
  // The remark length cycles from 0 to 36 through i % 37, so i = 40 gets three x's and
  // neighbouring records differ in length.
  for (int i = 0; i < 5000; ++i) bytes += ride(i, std::string(static_cast<std::size_t>(i % 37), 'x'));
  // The Ctrl-Z after the last record is not counted as a record: size() below is still 5000.
  bytes += "\x1A";
  int calls = 0;
  // The callback only has to have run at least once by the time the constructor returns; the test
  // asserts nothing about how often.
  RecordFile file(write(bytes), 6, [&] { ++calls; });
  ASSERT_EQ(file.size(), 5000u);
  EXPECT_GT(calls, 0);
  for (int i : {0, 1, 1234, 2999, 4999}) {
    const StoredRecord r = file.record(static_cast<std::size_t>(i));
    EXPECT_EQ(r.bytes, ride(i, std::string(static_cast<std::size_t>(i % 37), 'x')));
    EXPECT_EQ(r.fields[0], "Fahrer " + std::to_string(i));
  }
  std::vector<std::string> names;
  // Ten records are asked for from 4997, but only the three that exist are passed; the callback
  // returns true each time so the walk is never stopped early.
  file.forEach(4997, 10, [&](std::size_t, std::span<const std::string_view> f) {
    names.emplace_back(f[0]);
    return true;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Fahrer 4997", "Fahrer 4998", "Fahrer 4999"}));
}

TEST_F(RecordFileTest, AnEmptyFileHasNoRecords) {
  // A blank line followed by Ctrl-Z holds no record, and find on such a file returns nullopt
  // rather than raising.
  RecordFile file(write("\r\n\x1A"), 6);
  EXPECT_EQ(file.size(), 0u);
  EXPECT_EQ(file.find(0, "x"), std::nullopt);
}

TEST_F(RecordFileTest, AFileEndingInsideARecordIsError62) {
  // The second record stops after two of its six fields, so building the list raises
  // err::inputPastEnd instead of keeping only the first record.
  EXPECT_RUNTIME_ERROR(err::inputPastEnd, RecordFile(write(ride(1, "a") + "\"Fahrer 2\",\"x\"\r\n"), 6));
}

TEST_F(RecordFileTest, AMissingFileIsError53) {
  EXPECT_RUNTIME_ERROR(err::fileNotFound, RecordFile(dir.path / "NONE.TRA", 6));
}

struct FindCase {
  const char* what;
  std::size_t after;
  const char* term;
  std::optional<std::size_t> found;
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.what; }
};

// The search starts behind after and wraps around: "fahrer" from 0 finds 1, not 0, and "regen"
// from 3 finds 0; the record at after is tried last, so "müller" from 2 returns 2.
const FindCase findCases[] = {
    {"next_after_the_cursor", 0, "fahrer", 1},
    {"small_letters_find_capitals_and_umlauts", 0, "MüLLER", 2},
    {"n_tilde_is_raised_as_in_the_tour_search", 0, "españa", 3},
    {"goes_on_at_the_first_behind_the_last", 3, "regen", 0},
    {"the_record_itself_last", 2, "müller", 2},
    {"trailing_blanks_of_the_term_do_not_count", 0, "Regen   ", 0},
    {"inner_blanks_count", 0, "r 3", 3},
    {"nothing", 1, "Alpen", std::nullopt},
    {"an_empty_term_finds_nothing", 1, "   ", std::nullopt},
};

struct Find : RecordFileTest, ::testing::WithParamInterface<FindCase> {};

TEST_P(Find, TheNextRecordHoldingTheText) {
  RecordFile file(write(ride(0, "Regen") + ride(1, "Sonne") + ride(2, "Jürgen Müller"_cp) + ride(3, "ESPAÑA"_cp)), 6);
  // The term goes through cp437::fromUtf8, so it is compared with the file's bytes in the same
  // code page.
  EXPECT_EQ(file.find(GetParam().after, cp437::fromUtf8(GetParam().term)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(RecordFile, Find, ::testing::ValuesIn(findCases), test::CaseName());

}  // namespace
}  // namespace zk
