#include "datafile/search.h"

#include <algorithm>

namespace zk {

namespace {

// Capitals (and the blank and hyphen) from the most to the least common in
// German place names and texts; what is not named is rarer than all of them.
constexpr std::string_view commonFirst = " -ENISRATDHULCGMOBWFKZPV";

std::size_t rarity(char c) { return std::min(commonFirst.find(c), commonFirst.size()); }

// The two forms of a capital that raise to it: itself and its small letter
// (once, when it has none).
void formsOf(char capital, char* forms) {
  forms[0] = forms[1] = capital;
  for (int c = 0; c < 256; ++c) {
    if (searchCapitals[static_cast<std::size_t>(c)] == capital && static_cast<char>(c) != capital) {
      forms[1] = static_cast<char>(c);
    }
  }
}

// Bit 0: the text holds one of the first two bytes; bit 1: one of the
// other two. Written without an early end, so that it runs over many bytes
// at once.
unsigned holdsForms(std::string_view text, const std::array<char, 4>& forms) {
  unsigned char first = 0, second = 0;
  auto is = [](char c, char form) { return static_cast<unsigned char>(c == form); };
  for (char c : text) {
    first |= is(c, forms[0]) | is(c, forms[1]);
    second |= is(c, forms[2]) | is(c, forms[3]);
  }
  return first | static_cast<unsigned>(second) << 1;
}

}  // namespace

std::string searchUpper(std::string_view s) {
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = searchCapitals[static_cast<unsigned char>(s[i])];
  return out;
}

SearchPart::SearchPart(std::string raised) : text(std::move(raised)) {
  if (text.empty()) return;
  // The rarest letter, then the rarest other one (the same one again for a
  // part of a single letter).
  std::size_t first = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (rarity(text[i]) > rarity(text[first])) first = i;
  }
  std::size_t second = first;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != text[first] && (second == first || rarity(text[i]) > rarity(text[second]))) second = i;
  }
  formsOf(text[first], &sieve[0]);
  formsOf(text[second], &sieve[2]);
}

bool SearchPart::mayBeIn(std::string_view a, std::string_view b) const {
  return (holdsForms(a, sieve) | holdsForms(b, sieve)) == 3;
}

bool fieldsHold(std::span<const std::string_view> fields, const SearchPart& part) {
  if (part.text.empty()) return false;
  std::string raised;
  for (std::string_view field : fields) {
    if (!part.mayBeIn(field)) continue;
    raised.resize(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) raised[i] = searchCapitals[static_cast<unsigned char>(field[i])];
    if (raised.find(part.text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace zk
