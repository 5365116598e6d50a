// The six search criteria, checked on records as the input form stores them
// (every field padded to its mask width).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/cp437.h"
#include "support/cases.h"
#include "support/records.h"
#include "tours/tourmatch.h"

namespace zk {
namespace {

using test::filled;

struct Tour {
  std::string_view country{}, region{}, route1{}, route2{}, length{}, sights1{}, sights2{};
};

std::vector<std::string> record(const Tour& t) {
  std::vector<std::string> rec(15);
  rec[0] = t.country;
  rec[1] = t.region;
  rec[2] = t.route1;
  rec[3] = t.route2;
  rec[4] = t.length;
  rec[12] = t.sights1;
  rec[13] = t.sights2;
  return test::tourrecord(rec);
}

TEST(TourMatch, UpperCaseCoversTheAccentedSmallLetters) {
  EXPECT_EQ(searchUpper("abz äöü éñåç æ ß 09/"_cp), "ABZ ÄÖÜ ÉÑÅÇ æ ß 09/"_cp);
}

TEST(TourMatch, EmptyPartIsContainedNowhere) {
  EXPECT_FALSE(contains("Frankreich", ""));
  EXPECT_FALSE(contains("", ""));
  EXPECT_TRUE(contains("Frankreich", "REICH"));
}

struct Case {
  const char* name;
  int field;
  std::string_view term;
  Tour tour;
  bool match;
};

const std::string full52(52, 'x');
const std::string route1kre = filled("Melk - Kre", 52);
const std::string sightsme = filled("Stift Me", 47);

const Case cases[] = {
    {"country small finds capitals", 1, "frank", {"FRANKEN"}, true},
    {"country small finds mixed", 1, "frank", {"Frankreich"}, true},
    {"country umlaut upper-cased", 1, "österreich"_cp, {"ÖSTERREICH"_cp}, true},
    {"country other letters", 1, "frank", {"Deutschland"}, false},
    {"country empty term", 1, "", {"Frankreich"}, false},
    {"country blank term", 1, "   ", {"Frankreich"}, false},
    {"country looks at country only", 1, "elsass", {"Frankreich", "Elsass"}, false},
    {"region", 2, "wachau", {"Österreich"_cp, "Niederösterreich - Wachau"_cp}, true},
    {"route both orders 1", 3, "Köln/Bonn"_cp, {"D", "", "von Köln nach Bonn"_cp}, true},
    {"route both orders 2", 3, "Köln/Bonn"_cp, {"D", "", "von Bonn nach Köln"_cp}, true},
    {"route one place missing", 3, "Köln/Bonn"_cp, {"D", "", "von Köln nach Koblenz"_cp}, false},
    {"route blanks kept, spaced route", 3, "Köln / Bonn"_cp, {"D", "", "Köln - Bonn"_cp}, true},
    {"route blanks kept, tight route", 3, "Köln / Bonn"_cp, {"D", "", "Köln-Bonn"_cp}, false},
    {"route place split over lines", 3, "melk/krems", {"A", "", route1kre, "ms - Wien"}, true},
    {"route split needs a full first line", 3, "melk/krems", {"A", "", "Melk - Kre", "ms - Wien"}, false},
    {"route without slash", 3, "Köln"_cp, {"D", "", "Köln - Bonn"_cp}, false},
    {"route empty from-place", 3, "/Bonn", {"D", "", "Köln - Bonn"_cp}, false},
    {"place", 4, "bonn", {"D", "", "Köln - Bonn"_cp}, true},
    {"place on second line", 4, "wien", {"A", "", "Passau - Melk", "Krems - Wien"}, true},
    {"place split over lines", 4, "krems", {"A", "", route1kre, "ms - Wien"}, true},
    {"places run together at full route1", 4, "xxxPassau", {"A", "", full52, "Passau"}, true},
    {"place absent", 4, "linz", {"A", "", "Passau - Melk"}, false},
    {"sight split over lines", 5, "stift melk", {"A", "", "", "", "", sightsme, "lk"}, true},
    {"sight on second line", 5, "dom", {"A", "", "", "", "", "Burg", "Dom"}, true},
    {"unknown criterion", 7, "a", {"A"}, false},
    {"no criterion", 0, "a", {"A"}, false},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MatchTable : public ::testing::TestWithParam<Case> {};

TEST_P(MatchTable, Rule) {
  const Case& c = GetParam();
  EXPECT_EQ(tourMatch(makeQuery(c.field, c.term), record(c.tour)), c.match) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Criteria, MatchTable, ::testing::ValuesIn(cases), test::CaseName());

TEST(TourMatch, RecordWithMissingFieldsDoesNotFail) {
  std::vector<std::string> shortrec = {"Frankreich"};
  EXPECT_TRUE(tourMatch(makeQuery(1, "frank"), shortrec));
  EXPECT_FALSE(tourMatch(makeQuery(4, "bonn"), shortrec));
}

TEST(TourLength, RoundsHalfToEven) {
  const struct {
    double v;
    int want;
  } rows[] = {{12.4, 12}, {12.6, 13}, {12.5, 12}, {13.5, 14}, {-2.5, -2}, {0, 0}, {32767.4, 32767}, {-32768, -32768}};
  for (auto r : rows) {
    auto got = roundLength(r.v);
    ASSERT_TRUE(got.has_value()) << r.v;
    EXPECT_EQ(*got, r.want) << r.v;
  }
}

TEST(TourLength, OutOfRangeOrNotANumberGivesNothing) {
  for (double v : {32767.5, 99999.0, -32768.6, 1e30, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(roundLength(v).has_value()) << v;
  }
}

// These read the length and the limit with the data-file number rule.
struct LengthCase {
  std::string_view term, length;
  bool match;
};

const LengthCase lengthcases[] = {
    {"<50", "", true},          {"<50", "49", true},    {"<50", "50", false},   {"<50", "51", false},
    {">50", "", false},         {">50", "49", false},   {">50", "50", false},   {">50", "51", true},
    {"<13", "12.4", true},      {">12", "12.6", true},  {"<13", "12.6", false}, {">12", "12.4", false},
    {"<99999", "99999", false}, {">0", "99999", false}, {"<1", " ", true},      {"50", "50", false},
    {"=50", "50", false},       {"", "50", false},
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << "'" << c.term << "' on '" << c.length << "'"; }

class LengthTable : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthTable, Limit) {
  const auto& c = GetParam();
  Tour t{"D", "", "", "", c.length};
  EXPECT_EQ(tourMatch(makeQuery(6, c.term), record(t)), c.match)
      << "term '" << c.term << "' length '" << c.length << "'";
}

INSTANTIATE_TEST_SUITE_P(Criterion6, LengthTable, ::testing::ValuesIn(lengthcases), test::CaseName());

}  // namespace
}  // namespace zk
