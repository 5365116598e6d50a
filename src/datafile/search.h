// How searches in the data files compare texts: small letters and capitals
// alike, as the tour search has always raised them. The tour search and the
// record lists of the correction search with it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace zk {

// Search upper case: a-z and the accented small letters the tour texts use
// (ä ö ü é ñ å ç in code page 437) become capitals; everything else stays.
// Unlike the names' rule, ñ is raised as well and æ is not.
constexpr uint8_t searchCap(uint8_t c) {
  if (c == 0xA4) return 0xA5;  // ñ
  if (c == 0x91) return c;     // æ
  return cp437::capital(c);
}

// searchCap for every byte, so raising a text is one look-up per byte.
inline constexpr std::array<char, 256> searchCapitals = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<char>(searchCap(static_cast<uint8_t>(c)));
  return t;
}();

std::string searchUpper(std::string_view s);

// A raised part to look for, with the bytes a text must hold to hold it
// once raised: the forms, small and capital, of the part's two rarest
// letters. A text without them is passed over without raising a byte.
struct SearchPart {
  std::string text;
  std::array<char, 4> sieve{};  // the first letter's two forms, then the second's
  SearchPart() = default;
  explicit SearchPart(std::string raised);
  // The raised text of a then b may hold the part: it holds both letters.
  bool mayBeIn(std::string_view a, std::string_view b = {}) const;
};

// The part occurs in one of the fields raised; an empty part occurs
// nowhere.
bool fieldsHold(std::span<const std::string_view> fields, const SearchPart& part);

}  // namespace zk
