// The end of a data file: white space and Ctrl-Z behind the last record,
// appending behind them, failed writes, the writers' lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>

#include "datafile/appender.h"
#include "datafile/datafile.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/cases.h"
#include "support/child.h"
#include "support/harness.h"
#include "support/lockholder.h"
#include "support/program_fixture.h"

namespace zk {
namespace {

using Fields = std::vector<std::string>;
using test::inChildWithSizeLimit;

const Fields anna = {"Anna Schmidt", "01.05.2024", "  40", "20.5", "80", "Regen, kalt"};
const Fields bernd = {"Bernd Meier", "02.05.2024", " 100", "35.0", "99", "flach"};
const Fields neu = {"Peter Neu", "03.05.2024", "  12", "18.0", "70", "neu"};
// neu as a saved file holds it.
const std::string neuBytes = "\"Peter Neu\",\"03.05.2024\",\"  12\",\"18.0\",\"70\",\"neu\"\r\n";

// A record as saverecord writes it, without its line end.
std::string line(const Fields& f) {
  std::string r = encodeRecord(f);
  return r.substr(0, r.size() - 2);
}

// Every record of a file, read as the evaluation reads it.
std::vector<Fields> readRecords(const Disk& disk, std::string_view name) {
  InFile f(disk, name);
  std::vector<Fields> out;
  while (!atend(f)) out.push_back(readrecord(f, 6));
  return out;
}

struct EndCase {
  const char* what;
  std::string bytes;            // the file before the save
  std::string kept;             // its bytes that stay as they are
  std::string added;            // written before the new record
  bool mark;                    // a Ctrl-Z follows the new record
  std::vector<Fields> records;  // the whole records the file held
  int refused = 0;              // the error that refuses the save, leaving the file alone
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }
};

const std::string unquoted = "Anna Schmidt,01.05.2024,40,20.5,80,Regen";
const Fields unquotedFields = {"Anna Schmidt", "01.05.2024", "40", "20.5", "80", "Regen"};
// A remark holding a Ctrl-Z, as a file from elsewhere may have it.
const Fields withMarkInside = {"Anna Schmidt", "01.05.2024", "  40", "20.5", "80", "Regen\x1A kalt"};

const EndCase endCases[] = {
    {"ends_in_ctrl_z",
     line(anna) + "\r\n" + line(bernd) + "\r\n\x1A",
     line(anna) + "\r\n" + line(bernd) + "\r\n",
     "",
     true,
     {anna, bernd}},
    {"no_final_crlf",
     line(anna) + "\r\n" + line(bernd),
     line(anna) + "\r\n" + line(bernd),
     "\r\n",
     false,
     {anna, bernd}},
    {"lone_lf",
     line(anna) + "\n" + line(bernd) + "\n",
     line(anna) + "\n" + line(bernd) + "\n",
     "",
     false,
     {anna, bernd}},
    {"two_blank_lines",
     line(anna) + "\r\n" + line(bernd) + "\r\n\r\n\r\n",
     line(anna) + "\r\n" + line(bernd) + "\r\n",
     "",
     false,
     {anna, bernd}},
    {"blanks_and_tab_in_unquoted_last_field",
     unquoted + "  \t",
     unquoted + "  \t",
     "\r\n",
     false,
     {{"Anna Schmidt", "01.05.2024", "40", "20.5", "80", "Regen  "}}},
    {"cr_only",
     line(anna) + "\r" + line(bernd) + "\r",
     line(anna) + "\r" + line(bernd) + "\r",
     "",
     false,
     {anna, bernd}},
    {"blanks_and_ctrl_z_without_line_end", line(anna) + "  \x1A\r\n", line(anna) + "  ", "\r\n", true, {anna}},
    {"ctrl_z_then_blank_lines", line(anna) + "\r\n \r\n\x1A\r\n\r\n", line(anna) + "\r\n", "", true, {anna}},
    {"empty", "", "", "", false, {}},
    {"only_white_space", " \r\n\t\r\n  ", "", "", false, {}},
    {"only_white_space_and_ctrl_z", "\r\n\x1A", "", "", true, {}},
    // The last field unquoted: only a CR ends it, a line feed is dropped.
    {"unquoted_last_record_ended_by_lf", unquoted + "\n", unquoted + "\n", "\r\n", false, {unquotedFields}},
    {"unquoted_lf_then_ctrl_z", unquoted + "\n\x1A", unquoted + "\n", "\r\n", true, {unquotedFields}},
    {"unquoted_ended_by_crlf", unquoted + "\r\n\r\n", unquoted + "\r\n", "", false, {unquotedFields}},
    // A Ctrl-Z inside quotes is part of the field, not the end.
    {"ctrl_z_inside_quotes", line(withMarkInside) + "\r\n", line(withMarkInside) + "\r\n", "", false, {withMarkInside}},
    {"ctrl_z_inside_quotes_and_at_the_end",
     line(withMarkInside) + "\r\n\x1A",
     line(withMarkInside) + "\r\n",
     "",
     true,
     {withMarkInside}},
    // Files that end inside a field or a record are not guessed at.
    {"trailing_comma", line(anna) + ",\r\n", "", "", false, {anna}, err::endsInRecord},
    {"trailing_comma_then_ctrl_z", line(anna) + ",\x1A", "", "", false, {anna}, err::endsInRecord},
    {"unclosed_quote", line(anna) + "\r\n\"Bernd Meier\",\"02.05", "", "", false, {anna}, err::endsInRecord},
    {"unclosed_quote_swallowing_the_mark",
     line(anna) + "\r\n\"Bernd\x1A\r\n",
     "",
     "",
     false,
     {anna},
     err::endsInRecord},
    {"cut_inside_a_record",
     line(anna) + "\r\n\"Bernd Meier\",\"02.05.2024\"",
     "",
     "",
     false,
     {anna},
     err::endsInRecord},
    {"short_last_line",
     line(anna) + "\r\n\"Bernd Meier\",\"02.05.2024\"\r\n",
     "",
     "",
     false,
     {anna},
     err::endsInRecord},
    {"lf_ended_unquoted_lines_run_together",
     unquoted + "\n" + unquoted + "\n",
     "",
     "",
     false,
     {{"Anna Schmidt", "01.05.2024", "40", "20.5", "80", "RegenAnna Schmidt"}},
     err::endsInRecord},
};

class FileEnd : public ::testing::TestWithParam<EndCase> {
 protected:
  test::TempDir dir;
  Disk disk{dir.path};
};

TEST_P(FileEnd, EveryRecordIsReadAndNothingElse) {
  const auto& c = GetParam();
  dir.write("T.TRA", c.bytes);
  // A file that ends inside a record stops its reader there (error 62).
  InFile f(disk, "T.TRA");
  std::vector<Fields> got;
  test::runTimeErrorOf([&] {
    while (!atend(f)) got.push_back(readrecord(f, 6));
  });
  EXPECT_EQ(got, c.records);
}

TEST_P(FileEnd, AppendedRecordIsReadBehindUnchangedRecordsOrTheSaveIsRefused) {
  const auto& c = GetParam();
  dir.write("T.TRA", c.bytes);
  if (c.refused != 0) {
    EXPECT_RUNTIME_ERROR(c.refused, saverecord(disk, "T.TRA", neu));
    EXPECT_EQ(dir.read("T.TRA"), c.bytes);
    return;
  }
  saverecord(disk, "T.TRA", neu);
  const std::string after = dir.read("T.TRA");
  EXPECT_EQ(after.substr(0, c.kept.size()), c.kept);
  EXPECT_EQ(after, c.kept + c.added + neuBytes + (c.mark ? "\x1A" : ""));
  auto want = c.records;
  want.push_back(neu);
  EXPECT_EQ(readRecords(disk, "T.TRA"), want);
  // And the next one goes behind it in the same way.
  saverecord(disk, "T.TRA", anna);
  want.push_back(anna);
  EXPECT_EQ(readRecords(disk, "T.TRA"), want);
  // One mark at most, at the very end; a Ctrl-Z inside quotes stays where it was.
  const std::string last = dir.read("T.TRA");
  const auto marks = [](const std::string& t) { return std::count(t.begin(), t.end(), '\x1A'); };
  EXPECT_EQ(marks(last), marks(c.kept) + (c.mark ? 1 : 0));
  EXPECT_EQ(last.back() == '\x1A', c.mark);
}

TEST_P(FileEnd, FailedWriteLeavesTheFileAsItWas) {
  const auto& c = GetParam();
  dir.write("T.TRA", c.bytes);
  // The limit lies inside the new record.
  int error = inChildWithSizeLimit(c.bytes.size() + 3, [&] { saverecord(disk, "T.TRA", neu); });
  EXPECT_EQ(error, c.refused != 0 ? c.refused : err::diskFull);
  EXPECT_EQ(dir.read("T.TRA"), c.bytes);
}

// Each appender leaves the end of the file as the reader finds it, and the
// next one handed that end appends as one that reads the file would: a
// run without records (as a check before appending), then two records.
TEST_P(FileEnd, EndLeftForTheNextAppenderIsTheEndTheReaderFinds) {
  const auto& c = GetParam();
  if (c.refused != 0) return;
  dir.write("T.TRA", c.bytes);
  std::optional<AppendedFile> left;
  for (const Fields* record : {static_cast<const Fields*>(nullptr), &neu, &anna}) {
    RecordAppender out(dir.path / "T.TRA", left ? &*left : nullptr);
    if (record) out.append(encodeRecord(*record));
    out.finish();
    left = out.left();
    ASSERT_TRUE(left);
    InFile in(disk, "T.TRA");
    EXPECT_EQ(left->end, dataEnd(in));
    struct stat st {};
    ASSERT_EQ(::stat((dir.path / "T.TRA").c_str(), &st), 0);
    EXPECT_EQ(left->stamp, stampOf(st));
  }
  EXPECT_EQ(dir.read("T.TRA"), c.kept + c.added + neuBytes + encodeRecord(anna) + (c.mark ? "\x1A" : ""));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FileEnd, ::testing::ValuesIn(endCases), test::CaseName());

// An end left by an appender is not taken once another writer changed the
// file: appended to it, or wrote it anew in the same size.
TEST(RecordAppender, EndLeftIsReadAgainAfterAnotherWriter) {
  test::TempDir dir;
  Disk disk(dir.path);
  const auto path = dir.path / "T.TRA";
  auto appended = [&](const Fields& f, const std::optional<AppendedFile>& known) {
    RecordAppender out(path, known ? &*known : nullptr);
    out.append(encodeRecord(f));
    out.finish();
    return out.left();
  };
  dir.write("T.TRA", line(anna) + "\r\n");
  std::optional<AppendedFile> left = appended(neu, std::nullopt);
  saverecord(disk, "T.TRA", bernd);
  appended(anna, left);
  EXPECT_EQ(readRecords(disk, "T.TRA"), (std::vector<Fields>{anna, neu, bernd, anna}));

  left = appended(neu, std::nullopt);
  // The same size, the last record now behind the end mark, the time of
  // the change a second earlier.
  std::string rewritten = line(anna) + "\r\n\x1A";
  rewritten.resize(dir.read("T.TRA").size(), ' ');
  dir.write("T.TRA", rewritten);
  const timespec times[2] = {{0, UTIME_OMIT}, {left->stamp.modified / 1000000000 - 1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  appended(bernd, left);
  EXPECT_EQ(dir.read("T.TRA"), line(anna) + "\r\n" + encodeRecord(bernd) + "\x1A");
}

TEST(RecordAppender, FailedSecondRecordKeepsTheFirstAndTheMark) {
  test::TempDir dir;
  Disk disk(dir.path);
  const std::string before = line(anna) + "\r\n\r\n\x1A";
  dir.write("T.TRA", before);
  const std::string first = line(anna) + "\r\n" + neuBytes + "\x1A";
  int error = inChildWithSizeLimit(first.size() + 10, [&] {
    RecordAppender out(disk.resolve("T.TRA"));
    out.append(encodeRecord(neu));
    out.append(encodeRecord(bernd));
  });
  EXPECT_EQ(error, err::diskFull);
  EXPECT_EQ(dir.read("T.TRA"), first);
}

TEST(RecordAppender, NewFileOnAFullDiskIsNotLeftBehind) {
  test::TempDir dir;
  Disk disk(dir.path);
  for (rlim_t limit : {0, 10}) {
    EXPECT_EQ(inChildWithSizeLimit(limit, [&] { saverecord(disk, "NEU.TRA", neu); }), err::diskFull) << limit;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "NEU.TRA")) << limit;
  }
  // An empty file that was there stays.
  dir.write("LEER.TRA", "");
  EXPECT_EQ(inChildWithSizeLimit(10, [&] { saverecord(disk, "LEER.TRA", neu); }), err::diskFull);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "LEER.TRA"));
}

TEST(RecordAppender, ShortLastRecordIsRefusedAtTheFirstRecordOfARun) {
  test::TempDir dir;
  const std::string before = line(anna) + "\r\n\"Bernd Meier\",\"02.05.2024\"\r\n";
  dir.write("T.TRA", before);
  RecordAppender out(dir.path / "T.TRA");  // the record's width is not known yet
  EXPECT_RUNTIME_ERROR(err::endsInRecord, out.append(encodeRecord(neu)));
  out.finish();
  EXPECT_EQ(dir.read("T.TRA"), before);
}

TEST(RecordAppender, RunWithoutRecordsChangesNothing) {
  test::TempDir dir;
  const std::string before = line(anna) + "  \r\n\r\n \x1A\r\n";
  dir.write("T.TRA", before);
  {
    RecordAppender out(dir.path / "T.TRA");
    out.finish();
  }
  { RecordAppender unwound(dir.path / "T.TRA"); }
  EXPECT_EQ(dir.read("T.TRA"), before);
}

TEST(RecordAppender, ManyRecordsInOneRunEndWithOneMark) {
  test::TempDir dir;
  Disk disk(dir.path);
  dir.write("T.TRA", line(anna) + "\x1A\r\n");
  {
    RecordAppender out(disk.resolve("T.TRA"));
    for (int i = 0; i < 50; ++i) out.append(encodeRecord(bernd));
    // Left without finish(), as when an error unwinds: the records stay.
  }
  const std::string after = dir.read("T.TRA");
  EXPECT_EQ(std::count(after.begin(), after.end(), '\x1A'), 1);
  EXPECT_EQ(after.back(), '\x1A');
  EXPECT_EQ(readRecords(disk, "T.TRA").size(), 51u);
}

struct AfterMarkCase {
  const char* what;
  std::string bytes;
};

TEST(RecordAppender, DataBehindTheMarkRefusesTheSave) {
  const AfterMarkCase cases[] = {
      {"record", line(anna) + "\r\n\x1A" + line(bernd) + "\r\n"},
      {"letter after blank lines", line(anna) + "\r\n\x1A\r\n\r\n  x"},
      {"NUL", line(anna) + "\r\n\x1A" + std::string(1, '\0')},
      {"second mark then text", "\x1A\x1A\r\nx"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    Disk disk(dir.path);
    dir.write("T.TRA", c.bytes);
    EXPECT_RUNTIME_ERROR(err::dataAfterEnd, saverecord(disk, "T.TRA", neu)) << c.what;
    EXPECT_EQ(dir.read("T.TRA"), c.bytes) << c.what;
  }
}

TEST(RecordAppender, LockHeldByAnotherProgramIsWaitedForThenError77) {
  test::TempDir dir;
  Disk disk(dir.path);
  const std::string before = line(anna) + "\r\n\r\n\x1A";
  dir.write("T.TRA", before);
  test::LockHolder other(dir.path / "T.TRA");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_RUNTIME_ERROR(err::fileInUse, saverecord(disk, "T.TRA", neu));
  // It waited for the other program before giving up.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(dir.read("T.TRA"), before);
}

TEST(RecordAppender, LockLetGoWhileWaitingLetsTheSaveThrough) {
  test::TempDir dir;
  Disk disk(dir.path);
  dir.write("T.TRA", line(anna) + "\r\n");
  test::LockHolder other(dir.path / "T.TRA", 300);
  saverecord(disk, "T.TRA", neu);
  EXPECT_EQ(readRecords(disk, "T.TRA"), (std::vector<Fields>{anna, neu}));
}

TEST(RecordAppender, TwoProgramsAppendingAtOnceLeaveEveryRecordWhole) {
  test::TempDir dir;
  Disk disk(dir.path);
  dir.write("T.TRA", line(anna) + "\r\n\r\n\x1A");
  auto writer = [&](const std::string& who) {
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int code = test::runTimeErrorOf([&] {
      for (int i = 0; i < 200; ++i) {
        saverecord(disk, "T.TRA", {who, std::to_string(i), "1", "2", "3", "x"});
        ::usleep(2000);  // a user's pace, so the other writer gets its turns in between
      }
    });
    ::_exit(code);
  };
  pid_t a = writer("A"), b = writer("B");
  for (pid_t p : {a, b}) {
    int status = 0;
    ::waitpid(p, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const auto records = readRecords(disk, "T.TRA");
  ASSERT_EQ(records.size(), 401u);
  EXPECT_EQ(records[0], anna);
  int next[2] = {0, 0};
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto& r = records[i];
    ASSERT_TRUE(r[0] == "A" || r[0] == "B") << r[0];
    int& n = next[r[0] == "B"];
    EXPECT_EQ(r, (Fields{r[0], std::to_string(n), "1", "2", "3", "x"}));
    ++n;
  }
  const std::string after = dir.read("T.TRA");
  EXPECT_EQ(std::count(after.begin(), after.end(), '\x1A'), 1);
}

// Files ending in blank lines, as a text editor leaves them, evaluated from
// the main menu: every record shows and no error window replaces them.
struct WholeProgram : test::ProgramFixture {
  const std::string blankLines = "\r\n  \r\n\r\n";
  void expectNoErrorWindow(const test::ProgramRun& r) {
    EXPECT_FALSE(shows(r, "Datei unvollständig")) << r.screenAtStop;
    EXPECT_FALSE(shows(r, "F E H L E R")) << r.screenAtStop;
  }
};

TEST_F(WholeProgram, TrainingFileEndingInBlankLinesShowsEveryRecordAndTheTotals) {
  dir.write("log.tra", encodeRecord({"Anna Schmidt", "01.05.2024", "  40", "20.5", "80", "Regen"}) +
                           encodeRecord({"Bernd Meier", "01.05.2024", " 100", "35.0", "99", "fremd"}) +
                           encodeRecord({"Anna Schmidt", "02.05.2024", "  20", "22.5", "90", "Wind"}) + "\r\n\r\n");
  auto r =
      run(" adaAnna Schmidt{Enter}"
          "efl{Enter}{Enter}x"
          "{Esc}{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  expectNoErrorWindow(r);
  EXPECT_TRUE(shows(r, "01.05.2024    40.0          20.5        80   Regen")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "02.05.2024    20.0          22.5        90   Wind")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "                 60.0          21.5        85")) << r.screenAtStop;  // the totals
  EXPECT_TRUE(shows(r, "Bitte eine Taste für weiter"));
}

TEST_F(WholeProgram, TourFileEndingInBlankLinesIsSearchedToItsEnd) {
  std::vector<std::string> tour(15, "x");
  tour[0] = "Frankreich";
  std::vector<std::string> other = tour;
  other[0] = "Italien";
  dir.write("reise.tou", encodeRecord(tour) + encodeRecord(other) + blankLines);
  // the first tour shows; going on, the search reaches the end of the file
  auto r =
      run(" arslFrankreich{Enter}"
          "efl{Enter}{Enter}x"
          "{Esc}{Right}{Enter}"
          "j");
  ASSERT_TRUE(r.keysRanOut);
  expectNoErrorWindow(r);
  EXPECT_TRUE(shows(r, "Kein entsprechender (mehr)")) << r.screenAtStop;
}

TEST_F(WholeProgram, ChecklistEndingInBlankLinesLoadsAllSixtyFiveFields) {
  std::string fields;
  for (int i = 1; i <= 65; ++i) fields += "\"F" + std::to_string(i) + "\"\r\n";
  dir.write("pack.lst", fields + blankLines);
  auto r =
      run(" ar{Up}{Up}{Enter}"
          "efl{Enter}{Enter}x"
          "{Esc}{Right}{Enter}"
          "{Enter}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  expectNoErrorWindow(r);
  EXPECT_TRUE(shows(r, "Liste :   F1")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "F62")) << r.screenAtStop;  // item 60, the last one shown
}

TEST_F(WholeProgram, RecordEnteredIntoAFileEndingInCtrlZShowsInTheEvaluation) {
  const std::string first = encodeRecord({"Anna Schmidt", "01.05.2024", "  40", "20.5", "80", "Regen"});
  dir.write("log.tra", first + "\r\n\x1A\r\n");
  auto r =
      run(" ade"
          "efslog{Enter}{Esc}{Right}{Enter}"
          "Anna Schmidt{Enter}03.05.2024{Enter}60{Enter}25.5{Enter}90{Enter}Sonne{Esc}"
          "jj"
          "adaAnna Schmidt{Enter}"
          "efl{Enter}{Enter}x"
          "{Esc}{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  expectNoErrorWindow(r);
  EXPECT_TRUE(shows(r, "01.05.2024    40.0          20.5        80   Regen")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "03.05.2024    60.0          25.5        90   Sonne")) << r.screenAtStop;
  const std::string after = dir.read("log.tra");
  EXPECT_EQ(after.substr(0, first.size()), first);
  EXPECT_EQ(after.back(), '\x1A');
}

}  // namespace
}  // namespace zk
