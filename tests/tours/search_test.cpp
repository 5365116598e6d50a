// The tour search on a fixture file: what is shown, the j/n question, the
// printer prompt, the closing notice, and the printout.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/cases.h"
#include "support/harness.h"
#include "support/records.h"
#include "tours/tours.h"

namespace zk {
namespace {

using test::filled;
using test::quotedrecord;
using test::tourrecord;

std::string u(std::string_view utf8) { return cp437::fromUtf8(utf8); }

std::string fixturefile() {
  std::string f;
  f += quotedrecord(tourrecord(
      {"Frankreich", "Elsass", u("Köln - Bonn"), "", "49", "Mai 2023", "", "", "", "", "", "", "Kathedrale"}));
  f += quotedrecord(tourrecord({"FRANKEN", "Oberfranken", u("Bonn - Köln"), "", "50"}));
  f += quotedrecord(tourrecord({"Deutschland", "Rheinland", u("Köln-Bonn"), "", "51"}));
  f += quotedrecord(tourrecord({u("Österreich"), "Wachau", filled("Melk - Kre", 52), "ms - Wien", "", "", "", "", "",
                                "", "", "", filled("Stift Me", 47), "lk"}));
  f += quotedrecord(tourrecord({"Schweiz", "Bodensee", "Konstanz - Bregenz", "", "99999"}));
  return f;
}

struct Search {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  std::string loadedfile = "TOUREN  .TOU";  // as the file list hands it over
  int16_t printeron = 0;
  std::array<std::string, 7> searchcrit{};
  int16_t searchfield = 1;

  Search() { dir.write("touren.tou", fixturefile()); }

  // True when the search ran to its end; false when it waits for a key.
  bool run(int field, std::string term, std::string_view keys) {
    searchfield = static_cast<int16_t>(field);
    searchcrit[static_cast<std::size_t>(field)] = std::move(term);
    host.keys(keys);
    return test::runWithKit(host, kit, [&] { toursearch(kit, loadedfile, printeron, searchcrit, searchfield); });
  }
  std::string row(int r, int col, int n) { return test::at(kit.screen, r, col, n); }
  std::string screen() { return test::screenText(kit.screen); }
};

// The countries of the printed tours, in order.
std::vector<std::string> printedcountries(const std::string& bytes) {
  std::vector<std::string> out;
  const std::string tag = "Land/Staat: ";
  for (auto p = bytes.find(tag); p != std::string::npos; p = bytes.find(tag, p + 1)) {
    auto start = p + tag.size();
    auto end = bytes.find("\r\n", start);
    std::string c = bytes.substr(start, end - start);
    while (!c.empty() && c.back() == ' ') c.pop_back();
    out.push_back(cp437::toUtf8(c));
  }
  return out;
}

struct CriterionCase {
  int field;
  std::string term;  // UTF-8
  std::vector<std::string> found;
};

void PrintTo(const CriterionCase& c, std::ostream* os) { *os << c.field << " '" << c.term << "'"; }

class Criteria : public ::testing::TestWithParam<CriterionCase> {};

// Every shown tour is answered "j" and printed, so the printout lists what
// the search found; the closing notice takes the last key.
TEST_P(Criteria, FindsTheMatchingTours) {
  const auto& c = GetParam();
  Search s;
  s.printeron = 1;
  std::string keys;
  for (std::size_t i = 0; i < c.found.size(); ++i) keys += "j{Enter}";
  keys += "{Enter}";
  ASSERT_TRUE(s.run(c.field, cp437::fromUtf8(c.term), keys)) << s.screen();
  EXPECT_EQ(s.host.keysLeft(), 0u);
  EXPECT_EQ(printedcountries(s.host.capture().bytes), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Search, Criteria,
    ::testing::Values(CriterionCase{1, "frank", {"Frankreich", "FRANKEN"}}, CriterionCase{2, "rhein", {"Deutschland"}},
                      CriterionCase{3, "köln/bonn", {"Frankreich", "FRANKEN", "Deutschland"}},
                      CriterionCase{3, "Köln / Bonn", {"Frankreich"}}, CriterionCase{3, "melk/krems", {"Österreich"}},
                      CriterionCase{3, "Köln", {}}, CriterionCase{4, "krems", {"Österreich"}},
                      CriterionCase{5, "stift melk", {"Österreich"}},
                      CriterionCase{6, "<50", {"Frankreich", "Österreich"}}, CriterionCase{6, ">50", {"Deutschland"}},
                      CriterionCase{6, "50", {}}, CriterionCase{1, "", {}}),
    test::CaseName());

TEST(TourSearch, ShowsEachTourAndWaitsForSmallJOrN) {
  Search s;
  EXPECT_FALSE(s.run(1, "frank", ""));
  test::expectGolden("tours/search_first.txt", s.screen());
  EXPECT_NE(s.row(22, 20, 25).find("Weitersuchen (j/n)"), std::string::npos);

  Search upper;
  EXPECT_FALSE(upper.run(1, "frank", "JN"));  // capitals do not answer
  EXPECT_EQ(upper.row(6, 10, 22), "Land/Staat: Frankreich");

  Search next;
  EXPECT_FALSE(next.run(1, "frank", "Jj"));
  EXPECT_EQ(next.row(6, 10, 22), "Land/Staat: FRANKEN   ");
  EXPECT_EQ(next.row(7, 10, 24), "Region    : Oberfranken ");
  EXPECT_EQ(next.row(8, 22, 14), "Bonn - Köln   ");

  Search done;
  EXPECT_FALSE(done.run(1, "frank", "Jjn"));
  EXPECT_NE(done.screen().find("Kein entsprechender (mehr)"), std::string::npos);

  Search ended;
  EXPECT_TRUE(ended.run(1, "frank", "Jjn{Enter}"));
  EXPECT_EQ(ended.row(6, 2, 77), std::string(77, ' '));
  EXPECT_TRUE(ended.host.capture().bytes.empty());
}

TEST(TourSearch, F1AtTheQuestionShowsHelpAndAsksAgain) {
  Search s;
  // No help file here: the help only beeps; the notice at the end beeps too.
  ASSERT_TRUE(s.run(1, "frank", "{F1}n{Enter}")) << s.screen();
  EXPECT_EQ(s.host.beeps, 2);
  EXPECT_EQ(s.host.keysLeft(), 0u);
}

TEST(TourSearch, F10AtTheQuestionOrThePrinterPromptAborts) {
  Search q;
  EXPECT_THROW(q.run(1, "frank", "{F10}"), Abort);
  Search p;
  p.printeron = 1;
  EXPECT_THROW(p.run(1, "frank", "j{F10}"), Abort);
}

TEST(TourSearch, ALaterTourCoversAnOverlongEarlierOne) {
  // Written by other means: unquoted fields, one far longer than the form's.
  Search s;
  s.dir.write("touren.tou", "Frankreich " + std::string(60, 'x') + ",a,b,c,1,d,e,f,g,h,i,j,k,l,m\r\n" +
                                "FRANKEN,a,b,c,2,d,e,f,g,h,i,j,k,l,m\r\n");
  EXPECT_FALSE(s.run(1, "frank", "j"));
  EXPECT_EQ(s.row(6, 10, 70), "Land/Staat: FRANKEN" + std::string(51, ' '));
  EXPECT_EQ(s.kit.screen.get(6, 80).ch, 0xBA);  // the frame stays
}

TEST(TourSearch, NoStopsTheSearchAtOnce) {
  Search s;
  EXPECT_FALSE(s.run(1, "frank", "n"));
  EXPECT_NE(s.screen().find("Kein entsprechender (mehr)"), std::string::npos);
  EXPECT_EQ(s.row(17, 10, 30), "Sehenswürdigkeiten: Kathedrale");  // beside the notice
}

TEST(TourSearch, NothingFoundGivesTheNoticeOnly) {
  Search s;
  EXPECT_FALSE(s.run(2, "Toskana", ""));
  EXPECT_NE(s.screen().find("Datensatz vorhanden !"), std::string::npos);
  EXPECT_EQ(s.row(6, 2, 18), std::string(18, ' '));  // no tour was shown
}

TEST(TourSearch, PrinterPromptFollowsEveryShownTourAlsoAfterNo) {
  Search s;
  s.printeron = 1;
  // First tour: go on, skip printing; second: stop, print.
  ASSERT_TRUE(s.run(1, "frank", "j{Esc}n{Enter}{Enter}")) << s.screen();
  EXPECT_EQ(printedcountries(s.host.capture().bytes), std::vector<std::string>{"FRANKEN"});
}

// Keys that are no answer to the printer prompt print nothing. ";" and "D"
// carry the codes of F1 and F10: typed, they show no help and do not abort
// either.
TEST(TourSearch, OtherKeysAtThePrinterPromptPrintNothing) {
  for (const char* keys : {"jx{Enter}", "j;{Enter}", "jD{Enter}"}) {
    Search s;
    s.printeron = 1;
    ASSERT_TRUE(s.run(2, "elsass", keys)) << keys << s.screen();
    EXPECT_TRUE(s.host.capture().bytes.empty()) << keys;
    EXPECT_EQ(s.host.beeps, 1) << keys;  // the closing notice only, no help
  }
}

TEST(TourSearch, BlankFileNameGivesMessage3) {
  Search s;
  s.loadedfile = "        .TOU";
  ASSERT_FALSE(s.run(1, "frank", ""));
  EXPECT_NE(s.screen().find("Datei-Namen einzugeben"), std::string::npos);
  Search t;
  t.loadedfile = "        .TOU";
  EXPECT_TRUE(t.run(1, "frank", "{Enter}"));
}

TEST(TourSearch, FileErrorsAreRaised) {
  Search missing;
  missing.loadedfile = "FEHLT.TOU";
  EXPECT_RUNTIME_ERROR(err::fileNotFound, missing.run(1, "frank", ""));

  Search cut;
  cut.dir.write("touren.tou", "\"Frankreich\",\"Elsass\",\"Colmar\"\r\n");
  EXPECT_RUNTIME_ERROR(err::inputPastEnd, cut.run(1, "frank", ""));
}

TEST(TourSearch, EmptyFileFindsNothing) {
  Search s;
  s.dir.write("touren.tou", "");
  EXPECT_TRUE(s.run(1, "frank", "{Enter}"));
  EXPECT_TRUE(s.host.capture().bytes.empty());
}

TEST(TourPrint, Printout) {
  test::TempDir dir;
  HeadlessHost host(dir.path);
  Kit kit(host);
  auto rec = tourrecord({"Deutschland", u("Bayern - Altmühltal"), "Gunzenhausen - Treuchtlingen -",
                         u("Eichstätt - Kelheim"), "166", "Juni 2022", u("Altmühltal-Radweg, gut beschildert"),
                         "ADFC-Radtourenkarte Blatt 18", u("bikeline Altmühltal-Radweg"),
                         "Gasthof Zur Post, Beilngries", "Bahn ab Kelheim", "Schifffahrt Kelheim - Weltenburg",
                         "Kloster Weltenburg, Befreiungshalle", "Burg Prunn", u("Steigungen nur bei Eichstätt")});
  tourprint(kit, rec);
  const std::string& out = host.capture().bytes;
  test::expectGolden("tours/tourprint.prn", out);
  // Spot checks that do not depend on the golden file.
  EXPECT_EQ(out.substr(0, 6),
            "\r\n\r\n\x1B"
            "E");
  EXPECT_EQ(out.substr(out.size() - 6), "\r\r\n\f\r\n");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The sample file a newcomer starts with: every tour complete, every field
// within its width, and the search finds tours in it.
TEST(DemoFile, ReadsWholeAndIsSearchable) {
  const auto demo = std::filesystem::path(ZIRKANO_SOURCE_DIR) / "demo";
  HeadlessHost host(demo);
  int count = 0;
  {
    InFile f(host.disk(), "TOUREN.TOU");
    while (!atend(f)) {
      auto rec = readrecord(f, 15);
      ++count;
      for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(rec[i].size(), static_cast<std::size_t>(test::tourwidths[i]))
            << "tour " << count << " field " << i + 1;
      }
    }
  }
  EXPECT_GE(count, 10);

  Kit kit(host);
  int16_t printeron = 1, searchfield = 4;
  std::string loadedfile = "TOUREN.TOU";
  std::array<std::string, 7> searchcrit{};
  searchcrit[4] = "koblenz";  // the Mosel tour only
  host.keys("j{Enter}{Enter}");
  ASSERT_TRUE(test::runWithKit(host, kit, [&] { toursearch(kit, loadedfile, printeron, searchcrit, searchfield); }))
      << test::screenText(kit.screen);
  EXPECT_EQ(printedcountries(host.capture().bytes), std::vector<std::string>{"Deutschland"});
}

// A request to end the program (SIGTERM) is acted on during a long search,
// between two tours, not only when the file has been read to its end.
TEST(SearchQuit, EndsTheSearchBetweenTours) {
  Search s;
  std::string many;
  for (int i = 0; i < 2000; ++i) many += quotedrecord(tourrecord({"Schweiz", "Bodensee", "Konstanz - Bregenz"}));
  s.dir.write("touren.tou", many);
  s.host.quitAt = 3;
  EXPECT_THROW(s.run(1, "Island", ""), Quit);
  EXPECT_EQ(s.host.quitChecks, 3);
  // Without the request the same search reads all 2000 tours.
  Search all;
  all.dir.write("touren.tou", many);
  EXPECT_FALSE(all.run(1, "Island", ""));
  EXPECT_NE(all.screen().find("Kein entsprechender (mehr)"), std::string::npos);
  EXPECT_EQ(all.host.quitChecks, 2000);
}

}  // namespace
}  // namespace zk
