/*
 * Text helpers on code page 437 capitals: blank trimming, upper-casing, and a 1-based positional
 * comparison whose -1 for "equal" sameNoCase reuses over whole texts.
 */
#include "platform/text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace zk {

std::string_view trimRight(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  // An empty or all-blank text has no non-blank, so npos yields an empty view.
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string_view trimBlanks(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : trimRight(s.substr(b));
}

std::string upperText(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(cp437::capital(static_cast<uint8_t>(c)));
  return out;
}

bool sameNoCase(std::string_view a, std::string_view b) {
  // The size check comes first because the blank padding would otherwise let "AB" match "AB ".
  return a.size() == b.size() && compareText(a, b, 1, static_cast<int>(a.size()), 1) == -1;
}

int compareText(std::string_view a, std::string_view b, int start, int count, int nocase) {
  // Positions beyond either text count as blanks, so nothing is read past
  // the end of a shorter string.
  auto at = [](std::string_view s, long i) -> uint8_t {
    return (i >= 1 && i <= static_cast<long>(s.size())) ? static_cast<uint8_t>(s[static_cast<std::size_t>(i - 1)])
                                                        : uint8_t{' '};
  };
  // A count of zero or less reports equal. Example: a = "ab", b = "ab  ", start 1, count 4:
  // positions 3 and 4 of a read as blanks, giving -1.
  for (long i = start; i < static_cast<long>(start) + count; ++i) {
    uint8_t x = at(a, i), y = at(b, i);
    if (x == y) continue;
    // Either side may hold the small letter, so both directions are tried.
    if (nocase != 0 && (cp437::capital(x) == y || cp437::capital(y) == x)) continue;
    return 0;
  }
  return -1;
}

}  // namespace zk
