// The tour input form: typing, saving on request, the end question.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/harness.h"
#include "support/records.h"
#include "tours/tours.h"

namespace zk {
namespace {

using test::tourrecord;

struct Input {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  int16_t savenamed = 1;
  std::string savefile = "TOUREN.TOU";

  bool run(std::string_view keys) {
    host.keys(keys);
    return test::runWithKit(host, kit, [&] { tourinput(kit, savenamed, savefile); });
  }
  std::vector<std::filesystem::path> files() const {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) out.push_back(e.path().filename());
    return out;
  }
  std::vector<std::vector<std::string>> records() {
    std::vector<std::vector<std::string>> out;
    InFile f(host.disk(), savefile);
    while (!atend(f)) out.push_back(readrecord(f, 15));
    return out;
  }
  std::string screen() { return test::screenText(kit.screen); }
};

TEST(TourInput, EmptyFormWithLabelsAndTitle) {
  Input in;
  EXPECT_FALSE(in.run(""));
  test::expectGolden("tours/input_form.txt", in.screen());
  EXPECT_NE(test::at(in.kit.screen, 25, 1, 80).find("Editieren"), std::string::npos);
  EXPECT_EQ(in.kit.screen.get(6, 23).attr, 32);  // editing starts in the country field
}

TEST(TourInput, EnteredTourIsAppendedWhenSaveIsAnswered) {
  Input in;
  ASSERT_TRUE(in.run("Frankreich{Enter}Elsass{Enter}Straßburg - Colmar,{Enter}Mulhouse{Enter}85{Esc}jj"))
      << in.screen();
  // Every field at its full width, also those the cursor never entered.
  auto want = tourrecord({"Frankreich", "Elsass", cp437::fromUtf8("Straßburg - Colmar,"), "Mulhouse", "85"});
  ASSERT_EQ(in.files().size(), 1u);
  // Quoted fields as wide as their masks: the comma in the route stays inside
  // its field, the length is right-aligned, the fields never entered are blank.
  auto blanks = [](std::size_t n) { return std::string(n, ' '); };
  std::string bytes = "\"Frankreich" + blanks(42) + "\",";
  bytes += "\"Elsass" + blanks(46) + "\",";
  bytes += "\"Stra\341burg - Colmar," + blanks(33) + "\",";
  bytes += "\"Mulhouse" + blanks(44) + "\",";
  bytes += "\"   85\",";
  bytes += "\"" + blanks(15) + "\",";
  for (int i = 0; i < 4; ++i) bytes += "\"" + blanks(52) + "\",";
  for (int i = 0; i < 4; ++i) bytes += "\"" + blanks(47) + "\",";
  bytes += "\"" + blanks(52) + "\"\r\n";
  EXPECT_EQ(in.dir.read(in.files()[0].string()), bytes);
  EXPECT_EQ(in.records(), std::vector<std::vector<std::string>>{want});
  EXPECT_EQ(in.host.keysLeft(), 0u);
  EXPECT_EQ(test::at(in.kit.screen, 25, 1, 80).find("Editieren"), std::string::npos);
}

TEST(TourInput, NoToTheEndQuestionGivesAnEmptyFormInField1) {
  Input in;
  // The second tour is ended at once: its fields must all be empty.
  ASSERT_TRUE(in.run("Schweiz{Esc}jn{Esc}jj")) << in.screen();
  auto recs = in.records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0][0], tourrecord({"Schweiz"})[0]);
  EXPECT_EQ(recs[1], tourrecord({}));
}

TEST(TourInput, DeclinedSaveWritesNothing) {
  Input in;
  ASSERT_TRUE(in.run("Schweiz{Esc}nj")) << in.screen();
  EXPECT_TRUE(in.files().empty());
}

TEST(TourInput, WithoutSaveNameEscInTheNameBoxSavesNothing) {
  Input in;
  in.savenamed = 0;
  // ESC in the name box: no save question, so the "j" answers the end question.
  ASSERT_TRUE(in.run("Schweiz{Esc}{Esc}j")) << in.screen();
  EXPECT_TRUE(in.files().empty());
  EXPECT_EQ(in.savenamed, 0);
  EXPECT_EQ(in.host.keysLeft(), 0u);
}

TEST(TourInput, WithoutSaveNameTheNameIsAskedWithTheTourExtension) {
  Input in;
  in.savenamed = 0;
  ASSERT_TRUE(in.run("Schweiz{Esc}reise{Enter}jnItalien{Esc}jj")) << in.screen();
  EXPECT_EQ(in.savefile, "reise   .tou");
  EXPECT_EQ(in.savenamed, 1);
  auto recs = in.records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0][0], tourrecord({"Schweiz"})[0]);
  EXPECT_EQ(recs[1][0], tourrecord({"Italien"})[0]);
}

TEST(TourInput, F1ShowsHelpAsksToSaveAndKeepsTheField) {
  Input in;
  // No help file here, so the help comes and goes with its beep. F1 in the
  // region field, save; back in the region field with the texts intact
  // ({End} keeps the text), amend it, finish and save again.
  ASSERT_TRUE(in.run("Schweiz{Enter}Wallis{F1}j{End}er Alpen{Esc}jj")) << in.screen();
  EXPECT_EQ(in.host.beeps, 1);
  auto recs = in.records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0][1], tourrecord({"", "Wallis"})[1]);
  EXPECT_EQ(recs[1][0], tourrecord({"Schweiz"})[0]);
  EXPECT_EQ(recs[1][1], tourrecord({"", "Walliser Alpen"})[1]);
}

TEST(TourInput, EditStatusLineIsBackAfterTheHelp) {
  Input in;
  in.savenamed = 0;
  EXPECT_FALSE(in.run("Schweiz{F1}"));
  EXPECT_NE(test::at(in.kit.screen, 25, 1, 80).find("Editieren"), std::string::npos);
  EXPECT_EQ(test::at(in.kit.screen, 6, 23, 7), "Schweiz");
}

TEST(TourInput, TrainingFileNeverReceivesTours) {
  const std::string training = "\"Anna\",\"01.05.2024\",\"42\",\"25\",\"80\",\"\"\r\n";
  // The keys typed with a training file as the save file, which stays as
  // it was; true when the input returned.
  const auto onTraining = [&](Input& in, std::string_view keys) {
    in.savefile = "TRAIN.TRA";
    in.dir.write("train.tra", training);
    const bool done = in.run(keys);
    EXPECT_EQ(in.dir.read("train.tra"), training) << keys;
    return done;
  };
  {
    // Asked for a fitting name: the tour goes to a tour file of that name.
    Input in;
    ASSERT_TRUE(onTraining(in, "Schweiz{Esc}jtouren{Enter}j")) << in.screen();
    EXPECT_EQ(in.records().size(), 1u);
    EXPECT_EQ(in.records()[0][0], tourrecord({"Schweiz"})[0]);
  }
  {
    // No name given: nothing is saved anywhere.
    Input in;
    ASSERT_TRUE(onTraining(in, "Schweiz{Esc}j{Esc}{Enter}j")) << in.screen();
    EXPECT_EQ(in.files().size(), 1u);
  }
}

TEST(TourInput, F10AbortsAndKeepsEarlierTours) {
  Input in;
  EXPECT_THROW(in.run("Schweiz{Esc}jnFrank{F10}"), Abort);
  auto recs = in.records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0][0], tourrecord({"Schweiz"})[0]);
}

}  // namespace
}  // namespace zk
