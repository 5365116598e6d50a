// The ride details beside a training file kept in step with its correction:
// a ride's line re-keyed with its record or removed with it, every other
// byte of the details kept, both files or neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/details.h"
#include "datafile/detailsfile.h"
#include "datafile/recordfile.h"
#include "platform/errors.h"
#include "support/cases.h"
#include "support/child.h"
#include "support/harness.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;

const Fields anna = {"Anna Schmidt", "01.05.2024", "40", "20.5", "80", "Regen"};
const Fields bernd = {"Bernd Meier", "02.05.2024", "100", "35.0", "99", "flach"};
const Fields carla = {"Carla Rossi", "03.05.2024", "55", "22.0", "85", "Wind"};
const Fields annaCorrected = {"Anna Schmidt", "01.05.2024", "42.5", "20.5", "80", "Regen"};

// A ride's line as the importer writes it, under the key of fields.
std::string lineOf(const Fields& fields, std::string_view file) {
  RideDetails d;
  d.start = "2024-05-01T10:00:00+02:00";
  d.elapsed = 7200;
  d.moving = 6900;
  d.ascent = 480;
  d.file = file;
  return encodeRecord(detailFields(recordKey(std::span<const std::string>(fields)), d));
}

std::string records(const std::vector<Fields>& rides) {
  std::string s;
  for (const Fields& r : rides) s += encodeRecord(r);
  return s;
}

// Anna and Carla imported with their details, Bernd typed in; a line
// whose ride was deleted long ago; no line end at the end.
const std::string annaDetails = lineOf(anna, "anna.fit");
const std::string carlaDetails = lineOf(carla, "carla.gpx");
const std::string staleDetails = lineOf({"Old", "01.01.2020", "1", "1", "1", ""}, "alt.fit");
const std::string detailsFile = annaDetails + staleDetails + carlaDetails.substr(0, carlaDetails.size() - 2);

struct InStep : ::testing::Test {
  test::TempDir dir;
  fs::path training() const { return dir.path / "LOG.TRA"; }
  std::string details() const { return dir.read("LOG.TRD"); }
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()));
  }
  // Corrects record i to fields (nothing: deletes it) with the details in step.
  void correct(std::size_t i, const Fields* fields) const {
    RecordFile file(training(), 6);
    RideDetailsInStep companion(dir.path / "LOG.TRD");
    file.keepInStep(&companion);
    const auto outcome = fields ? file.replace(file.record(i), *fields) : file.remove(file.record(i));
    ASSERT_EQ(outcome, RecordFile::Outcome::done);
  }
};

struct Change {
  const char* what;
  std::size_t record;
  const Fields* after;  // nothing: deleted
  std::string details;  // the details file after it
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }
};

const Change changes[] = {
    {"a_ride_with_details_corrected", 0, &annaCorrected,
     lineOf(annaCorrected, "anna.fit") + staleDetails + carlaDetails.substr(0, carlaDetails.size() - 2)},
    {"the_last_ride_with_details_deleted", 2, nullptr, annaDetails + staleDetails.substr(0, staleDetails.size() - 2)},
    {"a_ride_with_details_deleted", 0, nullptr, staleDetails + carlaDetails.substr(0, carlaDetails.size() - 2)},
    {"a_ride_without_details_corrected", 1, &carla, detailsFile},
    {"a_ride_without_details_deleted", 1, nullptr, detailsFile},
    {"a_ride_saved_as_it_was", 0, &anna, detailsFile},
};

struct Changes : InStep, ::testing::WithParamInterface<Change> {};

TEST_P(Changes, TheRidesLineFollowsItsRecord) {
  const Change& c = GetParam();
  dir.write("LOG.TRA", records({anna, bernd, carla}));
  dir.write("LOG.TRD", detailsFile);
  correct(c.record, c.after);
  EXPECT_EQ(details(), c.details);
  EXPECT_EQ(dir.read("LOG.BAK"), records({anna, bernd, carla}));
  // The details keep no backup: NAME.BAK is the training file's.
  EXPECT_EQ(filesInFolder(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Details, Changes, ::testing::ValuesIn(changes), test::CaseName());

TEST_F(InStep, ATrainingFileWithoutDetailsGetsNone) {
  dir.write("LOG.TRA", records({anna, bernd}));
  correct(0, &annaCorrected);
  correct(0, nullptr);
  EXPECT_FALSE(fs::exists(dir.path / "LOG.TRD"));
  EXPECT_EQ(dir.read("LOG.TRA"), records({bernd}));
}

TEST_F(InStep, OfRidesAlikeTheFirstHasTheLineWrittenLast) {
  // The same ride typed in again by hand: one line for two records.
  dir.write("LOG.TRA", records({anna, bernd, anna}));
  dir.write("LOG.TRD", annaDetails);
  correct(2, nullptr);
  EXPECT_EQ(details(), annaDetails);
  correct(0, &annaCorrected);
  EXPECT_EQ(details(), lineOf(annaCorrected, "anna.fit"));
  // Two lines for two rides alike: the second ride's is the first line.
  const std::string second = lineOf(anna, "zweite.fit");
  dir.write("LOG.TRA", records({anna, anna}));
  dir.write("LOG.TRD", second + annaDetails);
  correct(1, nullptr);
  EXPECT_EQ(details(), annaDetails);
}

TEST_F(InStep, DetailsThatCannotBeWrittenLeaveTheTrainingFileAsItWas) {
  // The training file's new version fits under the limit, the details'
  // does not.
  const std::string before = records({anna, bernd, carla});
  dir.write("LOG.TRA", before);
  dir.write("LOG.TRD", detailsFile);
  ASSERT_LT(before.size() + 10, detailsFile.size());
  const int error = test::inChildWithSizeLimit(before.size() + 10, [&] { correct(0, &annaCorrected); });
  EXPECT_EQ(error, err::diskFull);
  EXPECT_EQ(dir.read("LOG.TRA"), before);
  EXPECT_EQ(details(), detailsFile);
  EXPECT_EQ(filesInFolder(), 2u);
}

TEST_F(InStep, ATrainingFileThatCannotBeReplacedLeavesTheDetailsAsTheyWere) {
  // The backup's name is taken by a folder with something in it: the
  // training file's new version cannot take its place once the details'
  // is ready.
  const std::string before = records({anna, bernd, carla});
  dir.write("LOG.TRA", before);
  dir.write("LOG.TRD", detailsFile);
  fs::create_directory(dir.path / "LOG.BAK");
  dir.write("LOG.BAK/x", "x");
  const int error = test::runTimeErrorOf([&] { correct(2, nullptr); });
  EXPECT_NE(error, 0);
  EXPECT_EQ(dir.read("LOG.TRA"), before);
  EXPECT_EQ(details(), detailsFile);
  EXPECT_EQ(filesInFolder(), 3u);
}

TEST(LineOfRecord, TheFirstRecordTakesTheLastLine) {
  const std::size_t lines[] = {3, 7, 9};
  EXPECT_EQ(lineOfRecord(lines, 0), 9u);
  EXPECT_EQ(lineOfRecord(lines, 2), 3u);
  EXPECT_EQ(lineOfRecord(lines, 3), std::nullopt);
  EXPECT_EQ(lineOfRecord({}, 0), std::nullopt);
}

}  // namespace
}  // namespace zk
