// The six search criteria, checked on records as the input form stores them
// (every field padded to its mask width).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "support/cases.h"
#include "support/harness.h"
#include "support/records.h"
#include "tours/tourmatch.h"

namespace zk {
namespace {

using namespace std::string_view_literals;
using test::filled;

// The fields of a tour that the criteria look at; any field left out stays empty.
struct Tour {
  std::string_view country{}, region{}, route1{}, route2{}, length{}, sights1{}, sights2{};
};

// Puts each field in its place in a 15-field record: route lines at 2 and 3, length at 4, sights
// at 12 and 13. test::tourrecord then gives it the stored form.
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

// Only a–z and accented small letters are raised; æ and ß stay as they are.
TEST(TourMatch, UpperCaseCoversTheAccentedSmallLetters) {
  EXPECT_EQ(searchUpper("abz äöü éñåç æ ß 09/"_cp), "ABZ ÄÖÜ ÉÑÅÇ æ ß 09/"_cp);
}

// An empty part counts as absent even in empty text, so an empty term never matches.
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

// Each of these fills a line to its full width (52 for a route line, 47 for a sights line), so its
// text runs straight into the next line. "Kre" + "ms" then reads "KREMS".
const std::string full52(52, 'x');
const std::string route1kre = filled("Melk - Kre", 52);
const std::string sightsme = filled("Stift Me", 47);

// Criteria 1–5 are country, region, a from/to pair split at '/', a place in the route and a sight;
// 0 and 7 match nothing. A blank term "   " fails because its trailing blanks are dropped, leaving
// it empty. "Köln / Bonn" keeps its inner blanks: it seeks "Köln " and " Bonn", both found in
// "Köln - Bonn" but not in "Köln-Bonn".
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

// Shows the case name in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MatchTable : public ::testing::TestWithParam<Case> {};

TEST_P(MatchTable, Rule) {
  const Case& c = GetParam();
  EXPECT_EQ(tourMatch(makeQuery(c.field, c.term), record(c.tour)), c.match) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Criteria, MatchTable, ::testing::ValuesIn(cases), test::CaseName());

// Fields past the end of a short record count as not containing the term; the match does not fail
// on them.
TEST(TourMatch, RecordWithMissingFieldsDoesNotFail) {
  std::vector<std::string> shortrec = {"Frankreich"};
  EXPECT_TRUE(tourMatch(makeQuery(1, "frank"), shortrec));
  EXPECT_FALSE(tourMatch(makeQuery(4, "bonn"), shortrec));
}

// The plain rule, as the search applied it to every tour: the fields
// joined and raised, the term raised without its trailing blanks.
bool plainMatch(int field, std::string_view term, const std::vector<std::string>& rec) {
  // Joins field a with field b (b == 0 means field a alone), with no separator, and raises the
  // result. joined(2, 3) makes one text of both route lines.
  auto joined = [&](std::size_t a, std::size_t b) { return searchUpper(rec[a] + (b ? rec[b] : std::string())); };
  while (!term.empty() && term.back() == ' ') term.remove_suffix(1);
  // The part is raised here, so a term can be given as written.
  auto holds = [](const std::string& text, std::string_view part) {
    return !part.empty() && text.find(searchUpper(part)) != std::string::npos;
  };
  // Criterion 6, the length limit, is not covered here; it falls to false and is not used in the
  // comparison below.
  switch (field) {
    case 1: return holds(joined(0, 0), term);
    case 2: return holds(joined(1, 0), term);
    // Splits at the first slash only. A term without a slash, or with an empty part on either side
    // such as "/Bonn", never matches.
    case 3: {
      const auto slash = term.find('/');
      return slash != std::string_view::npos && holds(joined(2, 3), term.substr(0, slash)) &&
             holds(joined(2, 3), term.substr(slash + 1));
    }
    case 4: return holds(joined(2, 3), term);
    case 5: return holds(joined(12, 13), term);
    default: return false;
  }
}

// The tours of the demo file.
std::vector<std::vector<std::string>> demoTours() {
  std::vector<std::vector<std::string>> tours;
  // Each demo tour is read as 15 fields.
  InFile f(test::readFile(std::filesystem::path(ZIRKANO_SOURCE_DIR) / "demo" / "touren.tou"));
  while (!atend(f)) tours.push_back(readrecord(f, 15));
  return tours;
}

// Tours the search passes over without raising them are exactly those the
// plain rule does not find (and records the record lists' search passes
// over, likewise): pieces of one and of four characters of the
// demo tours' texts as terms, as written and raised, and pairs of them for
// the route, against every tour.
TEST(TourMatch, FindsWhatThePlainRuleFinds) {
  auto tours = demoTours();
  std::vector<std::string> terms;
  // Fixed terms cover a trailing blank ("Wien "), accented capitals and small letters, and the
  // lone blank and hyphen.
  for (std::string_view t : {"rosenheim"sv, "Wien "sv, "ÄÖÜ"_cp, "é"_cp, "ñ"_cp, "æ"_cp, "Æ"_cp, " "sv, "-"sv}) {
    terms.emplace_back(t);
  }
  for (const auto& tour : tours) {
    for (std::size_t f : {0, 1, 2, 3, 12, 13}) {
      const std::string& text = tour[f];
      // Every 11th position of each text field gives pieces of 1 and 4 characters. Odd positions
      // keep the case as written; even positions are raised first.
      for (std::size_t at = 0; at < text.size(); at += 11) {
        for (std::size_t n : {1, 4}) terms.push_back(at % 2 ? text.substr(at, n) : searchUpper(text.substr(at, n)));
      }
    }
  }
  // The table's tours are added after the terms are drawn, so the terms come from the demo tours
  // alone but are tried on both sets.
  for (const Case& c : cases) tours.push_back(record(c.tour));
  const std::size_t single = terms.size();
  // Pairs terms seven apart, such as terms[0] + "/" + terms[7]; the bound `single` keeps pairs
  // from being paired again.
  for (std::size_t i = 0; i + 7 < single; i += 7) terms.push_back(terms[i] + "/" + terms[i + 7]);
  int found = 0;
  for (int field = 1; field <= 5; ++field) {
    for (const auto& term : terms) {
      const TourQuery q = makeQuery(field, term);
      for (const auto& tour : tours) {
        const bool want = plainMatch(field, term, tour);
        ASSERT_EQ(tourMatch(q, tour), want) << "criterion " << field << " term '" << cp437::toUtf8(term) << "' tour "
                                            << cp437::toUtf8(tour[0]) << " " << cp437::toUtf8(tour[2]);
        found += want;
      }
    }
  }
  // Guards against passing only because nothing matched.
  EXPECT_GT(found, 1000);  // the terms do find tours
  // The record lists' search passes over fields with the same sieve: each
  // field on its own, as raised and searched plainly.
  for (const auto& term : terms) {
    const SearchPart part(searchUpper(term));
    for (const auto& tour : tours) {
      const std::vector<std::string_view> fields(tour.begin(), tour.end());
      bool want = false;
      for (const auto& field : tour)
        want = want || (!term.empty() && searchUpper(field).find(part.text) != std::string::npos);
      ASSERT_EQ(fieldsHold(fields, part), want)
          << "term '" << cp437::toUtf8(term) << "' tour " << cp437::toUtf8(tour[0]);
    }
  }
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
  // 32767.5 rounds to the even 32768 and -32768.6 to -32769, both outside the 16-bit range;
  // infinity and NaN have no value at all.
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

// The limits are strict: "<50" fails on 50. An empty or blank length behaves as 0 here: below 50
// and below 1, but not above 50. 12.4 rounds to 12 and 12.6 to 13 before the comparison. 99999 is
// out of range, so it fails both "<99999" and ">0". A term without a leading '<' or '>', including
// "=50" and the empty term, matches nothing.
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
  // Only the country and the length are set, so the length decides the match.
  Tour t{"D", "", "", "", c.length};
  EXPECT_EQ(tourMatch(makeQuery(6, c.term), record(t)), c.match)
      << "term '" << c.term << "' length '" << c.length << "'";
}

INSTANTIATE_TEST_SUITE_P(Criterion6, LengthTable, ::testing::ValuesIn(lengthcases), test::CaseName());

}  // namespace
}  // namespace zk
