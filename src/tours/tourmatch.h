// Which tours a search finds: the six criteria as a pure function of the
// search term and one record, so they can be checked without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace zk {

// Field numbers of a tour record (0-based indexes into the record).
namespace tourfield {
inline constexpr int country = 0, region = 1, route1 = 2, route2 = 3, length = 4, ridden = 5, cyclepaths = 6, maps = 7,
                     books = 8, lodging = 9, info1 = 10, info2 = 11, sights1 = 12, sights2 = 13, notes = 14;
inline constexpr int count = 15;
}  // namespace tourfield

// Search upper case: a-z and the accented small letters the tour texts use
// (ä ö ü é ñ å ç in code page 437) become capitals; everything else stays.
// Unlike the names' rule, ñ is raised as well and æ is not.
constexpr uint8_t searchCap(uint8_t c) {
  if (c == 0xA4) return 0xA5;  // ñ
  if (c == 0x91) return c;     // æ
  return cp437::capital(c);
}
std::string searchUpper(std::string_view s);
// The upper-cased part occurs somewhere in the upper-cased text; an empty
// part occurs nowhere.
bool contains(std::string_view text, std::string_view part);

// A tour's length as a whole number: the value rounded to the nearest, an
// exact half to the even neighbour. Nothing when it does not fit 16 bits or
// is not a number at all, so such a tour never satisfies a length limit.
std::optional<int16_t> roundLength(double value);

// An upper-cased part to look for, with the bytes a text must hold to hold
// it once raised: the forms, small and capital, of the part's two rarest
// letters. A tour without them is passed over without raising a byte.
struct SearchPart {
  std::string text;
  std::array<char, 4> sieve{};  // the first letter's two forms, then the second's
  SearchPart() = default;
  explicit SearchPart(std::string raised);
  // The raised text of a then b may hold the part: it holds both letters.
  bool mayBeIn(std::string_view a, std::string_view b) const;
};

// Everything a search derives from its term before the file is read.
struct TourQuery {
  int field = 0;         // 1 ... 6; anything else finds nothing
  SearchPart term;       // upper-cased, trailing blanks removed
  bool hasPair = false;  // criterion 3: the term held a "/"
  SearchPart fromplace;  // upper-cased, blanks kept
  SearchPart toplace;
  char sign = 0;  // criterion 6: '<', '>' or another first character
  float limit = 0;
};

TourQuery makeQuery(int field, std::string_view term);

// The tour matches the query. Missing fields count as empty. Nothing is
// copied for a record that does not match.
bool tourMatch(const TourQuery& q, std::span<const std::string_view> rec);
// The same for a record held as strings.
bool tourMatch(const TourQuery& q, const std::vector<std::string>& rec);

}  // namespace zk
