#include "datafile/dates.h"

#include <cstdio>

namespace zk {

namespace {

using namespace std::chrono;

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The day, month and year of d in a layout of printf.
std::string formatted(const char* layout, const Date& d, bool yearFirst) {
  const int y = static_cast<int>(d.year());
  const unsigned m = static_cast<unsigned>(d.month()), day = static_cast<unsigned>(d.day());
  char buf[32];
  if (yearFirst) {
    std::snprintf(buf, sizeof buf, layout, y, m, day);
  } else {
    std::snprintf(buf, sizeof buf, layout, day, m, y);
  }
  return buf;
}

}  // namespace

std::optional<Date> readDate(std::string_view text) {
  // Day, month and year as the digits between the dots, in one pass: the
  // statistics read every date of the file.
  int part[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0}, k = 0;
  for (const char c : trimmed(text)) {
    if (c == '.' && k < 2) {
      ++k;
    } else if (c >= '0' && c <= '9' && digits[k] < 4) {
      part[k] = part[k] * 10 + (c - '0');
      ++digits[k];
    } else {
      return std::nullopt;
    }
  }
  const auto dayOrMonth = [](std::size_t n) { return n == 1 || n == 2; };
  if (k != 2 || !dayOrMonth(digits[0]) || !dayOrMonth(digits[1]) || (digits[2] != 2 && digits[2] != 4)) {
    return std::nullopt;
  }
  int y = part[2];
  if (digits[2] == 2) y += y < 80 ? 2000 : 1900;
  // "0026" is a slip of the keyboard, not a ride in the first millennium.
  if (y < 1000) return std::nullopt;
  const Date date{year{y}, month{static_cast<unsigned>(part[1])}, day{static_cast<unsigned>(part[0])}};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string dateText(const Date& d) { return formatted("%02u.%02u.%04d", d, false); }

std::string isoDate(const Date& d) { return formatted("%04d-%02u-%02u", d, true); }

}  // namespace zk
