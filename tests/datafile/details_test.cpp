// The ride details beside a training file: the key of a record, the fields
// of a line, the companion's name and the reading of a details file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/details.h"
#include "support/cases.h"

namespace zk {
namespace {

using Fields = std::vector<std::string>;

// Names and remarks keep their trailing blanks as written, so the key must cover them; the flip
// test below relies on this.
const Fields ride = {"Anna Berg                ", "14.05.2023", " 45.7", "30.0", "87", "ride                      "};

// One row of the key table: a printed name, six fields and the expected sixteen hex digits.
struct KeyCase {
  const char* name;
  Fields record;
  const char* key;
};
// Lets gtest print a failing case by its name rather than by its fields.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The keys are FNV-1a 64 over each field's length in four bytes (least
// significant first) and its bytes, worked out by a separate script.
const KeyCase keyCases[] = {
    {"imported_ride", ride, "f06c7cab7c9fe9e8"},
    {"six_empty_fields", {"", "", "", "", "", ""}, "81d23fd7003c2305"},
    // The same bytes divided otherwise into fields are another record.
    {"ab_c", {"ab", "c", "", "", "", ""}, "46bbc63c950c20d6"},
    {"a_bc", {"a", "bc", "", "", "", ""}, "6aa9dc7a675671da"},
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, SixteenHexDigitsOfTheFieldsAsWritten) {
  const KeyCase& c = GetParam();
  // The key is checked three ways: from the fields directly, from the fields after encodeRecord
  // and a RecordReader read of width 6, and through readKey parsing the expected text back to the
  // same number.
  EXPECT_EQ(keyText(recordKey(c.record)), c.key);
  // The fields as the reader gives them back have the same key.
  InFile in(encodeRecord(c.record));
  RecordReader reader(in);
  EXPECT_EQ(keyText(recordKey(reader.read(6))), c.key);
  EXPECT_EQ(readKey(c.key), recordKey(c.record));
}

INSTANTIATE_TEST_SUITE_P(Details, KeyTable, ::testing::ValuesIn(keyCases), test::CaseName());

TEST(DetailKey, EveryFieldCountsEvenTheRemarkAndItsBlanks) {
  for (std::size_t i = 0; i < ride.size(); ++i) {
    Fields changed = ride;
    // Swaps the last byte of field i between a blank and 'x'. The date's '3' becomes a blank and
    // the remark's blank becomes 'x', so trailing blanks alone must change the key.
    changed[i].back() = changed[i].back() == ' ' ? 'x' : ' ';
    EXPECT_NE(recordKey(changed), recordKey(ride)) << i;
  }
}

TEST(DetailKey, OnlyHexDigitsOfTheRightLengthAreAKey) {
  EXPECT_EQ(readKey("00000000000000ff"), 255u);
  EXPECT_EQ(readKey("F06C7CAB7C9FE9E8"), 0xf06c7cab7c9fe9e8u);
  // Refused: empty text, too few digits, a leading or trailing blank, seventeen digits, a letter
  // past 'f' and a sign. Capital hex digits are accepted, as the line above shows.
  for (const char* text : {"", "ff", "f06c7cab7c9fe9e8 ", " f06c7cab7c9fe9e8", "f06c7cab7c9fe9e80", "g06c7cab7c9fe9e8",
                           "+06c7cab7c9fe9e8"}) {
    EXPECT_FALSE(readKey(text)) << text;
  }
}

// Only the extension's last character changes, keeping its case, so 'A' becomes 'D' and 'a'
// becomes 'd'. Folders and blanks before the dot stay as they are.
TEST(CompanionName, LastLetterOfTheExtensionBecomesDInItsCase) {
  EXPECT_EQ(companionName("LOG.TRA"), "LOG.TRD");
  EXPECT_EQ(companionName("training.tra"), "training.trd");
  EXPECT_EQ(companionName("Fahrten.Tra"), "Fahrten.Trd");
  EXPECT_EQ(companionName("D:\\DATEN\\LOG     .TRA"), "D:\\DATEN\\LOG     .TRD");
  EXPECT_EQ(companionName("/home/anna/touren/log.trA"), "/home/anna/touren/log.trD");
}

// For example, 53.388 at two decimals gives "53.39", while 308.0 loses its zeros and the point.
// -0.0001 rounds to zero and is printed without a sign, and an absent value gives an empty field.
TEST(DetailNumber, DecimalPointAtMostTheDecimalsNoTrailingZeros) {
  EXPECT_EQ(detailNumber(10699.36, 3), "10699.36");
  EXPECT_EQ(detailNumber(60.363, 3), "60.363");
  EXPECT_EQ(detailNumber(308.0, 3), "308");
  EXPECT_EQ(detailNumber(53.388, 2), "53.39");
  EXPECT_EQ(detailNumber(142.5, 0), "142");  // half to even, as printf rounds
  EXPECT_EQ(detailNumber(143.5, 0), "144");
  EXPECT_EQ(detailNumber(0.0, 0), "0");
  EXPECT_EQ(detailNumber(-0.0001, 2), "0");
  EXPECT_EQ(detailNumber(std::nullopt, 2), "");
}

TEST(DetailLine, FieldsInTheirOrderAndBack) {
  RideDetails d;
  d.start = "2011-06-26T23:18:39+02:00";
  d.elapsed = 11741.57;
  d.moving = 10699.36;
  d.ascent = 299;
  d.descent = 287;
  d.hrAvg = 166;
  d.hrMax = 191;
  d.maxSpeed = 53.388;
  d.file = "sample-activity.fit";
  // The key comes first, then the detail fields in order. The two fields left unset in d come out
  // empty.
  const Fields expect = {"f06c7cab7c9fe9e8",
                         "2011-06-26T23:18:39+02:00",
                         "11741.57",
                         "10699.36",
                         "299",
                         "287",
                         "166",
                         "191",
                         "",
                         "",
                         "53.39",
                         "sample-activity.fit"};
  const Fields fields = detailFields(recordKey(ride), d);
  ASSERT_EQ(fields, expect);
  // encodeRecord quotes every field, puts commas between them and ends the line with CR LF.
  EXPECT_EQ(encodeRecord(fields),
            "\"f06c7cab7c9fe9e8\",\"2011-06-26T23:18:39+02:00\",\"11741.57\",\"10699.36\",\"299\",\"287\",\"166\","
            "\"191\",\"\",\"\",\"53.39\",\"sample-activity.fit\"\r\n");
  const std::vector<std::string_view> views(fields.begin(), fields.end());
  const RideDetails back = detailsOf(views);
  EXPECT_EQ(back.start, d.start);
  EXPECT_EQ(back.moving, 10699.36);
  EXPECT_EQ(back.ascent, 299);
  EXPECT_FALSE(back.powerAvg);
  EXPECT_FALSE(back.powerMax);
  // The value read back is the rounded text 53.39, not the 53.388 that was set.
  EXPECT_EQ(back.maxSpeed, 53.39);
  EXPECT_EQ(back.file, "sample-activity.fit");
}

TEST(DetailLine, NumbersThatCannotBeReadAreAbsent) {
  // Every field starts empty, and only the four set here are parsed. Blanks around digits are
  // accepted, while a decimal comma, a word or "nan" leaves the value absent.
  Fields fields(details::count);
  fields[details::ascent] = " 120 ";
  fields[details::descent] = "12,5";
  fields[details::hrAvg] = "viel";
  fields[details::moving] = "nan";
  const std::vector<std::string_view> views(fields.begin(), fields.end());
  const RideDetails d = detailsOf(views);
  EXPECT_EQ(d.ascent, 120);
  EXPECT_FALSE(d.descent);
  EXPECT_FALSE(d.hrAvg);
  EXPECT_FALSE(d.moving);
}

// Builds a details line with only its key and ascent filled in.
std::string line(const char* key, const char* ascent) {
  Fields f(details::count);
  f[details::key] = key;
  f[details::ascent] = ascent;
  return encodeRecord(f);
}

TEST(ForEachDetail, ALineCutShortAtTheEndIsNone) {
  const std::string whole = line("0000000000000001", "10") + line("0000000000000002", "20");
  std::vector<std::string> keys;
  auto collect = [&keys](std::span<const std::string_view> l) { keys.emplace_back(l[details::key]); };
  // A Ctrl-Z behind whole lines is a normal end, so forEachDetail returns true.
  InFile complete(whole + "\x1A");
  EXPECT_TRUE(forEachDetail(complete, collect));
  EXPECT_EQ(keys.size(), 2u);
  keys.clear();
  // The trailing line stops inside a quote. forEachDetail returns false, but the whole lines
  // before it have already reached collect.
  InFile cut(whole + "\"0000000000000003\",\"2024-");
  EXPECT_FALSE(forEachDetail(cut, collect));
  EXPECT_EQ(keys, (std::vector<std::string>{"0000000000000001", "0000000000000002"}));
}

TEST(DetailsByKey, EachLineGoesToOneRecordTheLastWrittenFirst) {
  DetailsByKey<int> byKey;
  byKey.add(7, 1);
  byKey.add(3, 2);
  byKey.add(7, 3);
  // sort comes after every add and before any take. take hands each stored value out once, then
  // nullptr, and a key never added (5) also gives nullptr.
  byKey.sort();
  // Two records alike: the line written last, then the one before.
  const int* first = byKey.take(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, 3);
  EXPECT_EQ(*byKey.take(7), 1);
  EXPECT_EQ(byKey.take(7), nullptr);
  EXPECT_EQ(*byKey.take(3), 2);
  EXPECT_EQ(byKey.take(3), nullptr);
  EXPECT_EQ(byKey.take(5), nullptr);
}

}  // namespace
}  // namespace zk
