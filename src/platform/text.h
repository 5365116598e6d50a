// Small text helpers shared by every layer: blanks trimmed, letters compared
// without regard to case (code page 437 capitals).
#pragma once

#include <string>
#include <string_view>

namespace zk {

// s without its trailing blanks.
std::string_view trimRight(std::string_view s);
// s without its leading and trailing blanks.
std::string_view trimBlanks(std::string_view s);
// s with every letter raised to its code page 437 capital.
std::string upperText(std::string_view s);
// Equal texts, capitals and small letters alike.
bool sameNoCase(std::string_view a, std::string_view b);
// -1 when count characters of a and b from start (1-based) are equal, else 0;
// positions beyond either text count as blanks. nocase != 0 ignores case.
int compareText(std::string_view a, std::string_view b, int start, int count, int nocase);

}  // namespace zk
