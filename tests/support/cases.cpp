/*
 * Turns the text a case's PrintTo produces into a test name. It scans the text left to right:
 * ASCII letters and digits are kept, German umlauts and sharp s become ASCII spellings from the
 * table, comparison signs become words of their own, and every other run of characters becomes a
 * pending gap. The gap is written as one '_' only when something follows.
 */
#include "support/cases.h"

#include <utility>

namespace zk::test {

namespace {

// UTF-8 umlauts and sharp s as ASCII letters.
constexpr std::pair<std::string_view, std::string_view> letters[] = {
    {"\xC3\xA4", "ae"}, {"\xC3\xB6", "oe"}, {"\xC3\xBC", "ue"}, {"\xC3\x84", "Ae"},
    {"\xC3\x96", "Oe"}, {"\xC3\x9C", "Ue"}, {"\xC3\x9F", "ss"},
};
// Comparison signs as words of their own, so that "<50" and ">50" differ.
constexpr std::pair<char, std::string_view> signs[] = {{'<', "lt"}, {'>', "gt"}, {'=', "eq"}};

// Only ASCII digits and letters count, so the bytes of any UTF-8 sequence missing from the table
// fall to the gap branch instead of reaching the name.
bool asciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// put writes the pending '_' only when out already holds something, so separators at the start
// vanish. For example, " <50" gives "lt_50": the blank sets the gap, "lt" goes into the still
// empty out without '_', and the sign's second gap puts '_' before "5".
std::string testName(std::string_view text) {
  std::string out;
  bool gap = false;
  auto put = [&](std::string_view part) {
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += part;
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    const char c = text[i];
    bool done = false;
    // The umlaut test runs before the alnum test because those bytes are not ASCII. A match skips
    // the whole sequence and sets no gap, so "Länge" becomes "Laenge".
    for (const auto& [utf8, ascii] : letters) {
      if (!done && rest.starts_with(utf8)) {
        put(ascii);
        i += utf8.size();
        done = true;
      }
    }
    // The gap is set both before and after the word, so a sign always stands apart from its
    // neighbours: "a<b" becomes "a_lt_b".
    for (const auto& [sign, word] : signs) {
      if (!done && c == sign) {
        gap = true;
        put(word);
        gap = true;
        ++i;
        done = true;
      }
    }
    if (done) continue;
    if (asciiAlnum(c))
      put(rest.substr(0, 1));
    else
      gap = true;
    ++i;
  }
  // Text that is empty or holds only separators still yields a name, "_".
  return out.empty() ? "_" : out;
}

}  // namespace zk::test
