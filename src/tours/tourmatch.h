// Which tours a search finds: the six criteria as a pure function of the
// search term and one record, so they can be checked without a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/search.h"

namespace zk {

// Field numbers of a tour record (0-based indexes into the record).
namespace tourfield {
inline constexpr int country = 0, region = 1, route1 = 2, route2 = 3, length = 4, ridden = 5, cyclepaths = 6, maps = 7,
                     books = 8, lodging = 9, info1 = 10, info2 = 11, sights1 = 12, sights2 = 13, notes = 14;
inline constexpr int count = 15;
}  // namespace tourfield

// The upper-cased part occurs somewhere in the upper-cased text; an empty
// part occurs nowhere.
bool contains(std::string_view text, std::string_view part);

// A tour's length as a whole number: the value rounded to the nearest, an
// exact half to the even neighbour. Nothing when it does not fit 16 bits or
// is not a number at all, so such a tour never satisfies a length limit.
std::optional<int16_t> roundLength(double value);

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
