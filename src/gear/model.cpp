// The development and speed model. Both are worked out in the x87 extended
// precision and rounded to single precision only when stored, in exactly this
// order, so the printed figures match the known tables to the last digit.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "gear/gear.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace zk {

namespace {
// 2.54 as the single precision constant it has always been (2.5399999618...).
const float inch = std::bit_cast<float>(uint32_t{0x40228F5C});
}  // namespace

float development(int16_t wheelsize, int16_t c, int16_t s) {
  // The host's floating point would give infinity; the program reports it.
  if (s == 0) raiseError(err::divisionByZero);
  const long double pi = 4 * std::atan(1.0L);
  long double d = (static_cast<long double>(inch) * wheelsize) * pi;
  d = d * (static_cast<long double>(c) / static_cast<long double>(s));
  d = d / 100;
  return static_cast<float>(d);
}

float development(const GearSet& set, int16_t c, int16_t s) {
  if (!rollsOut(set)) return development(set.wheelsize, c, s);
  if (s == 0) raiseError(err::divisionByZero);
  const long double metres = static_cast<long double>(set.circumference) / 1000;
  return static_cast<float>(metres * (static_cast<long double>(c) / static_cast<long double>(s)));
}

namespace {

// The wheel's diameter in mm: from its roll-out, or its size in inches.
long double diameterMm(const GearSet& set) {
  if (rollsOut(set)) return set.circumference / (4 * std::atan(1.0L));
  return set.wheelsize * 25.4L;
}

long double ratio(int16_t c, int16_t s) {
  if (s == 0) raiseError(err::divisionByZero);
  return static_cast<long double>(c) / s;
}

}  // namespace

double gearInches(const GearSet& set, int16_t c, int16_t s) {
  return static_cast<double>(diameterMm(set) / 25.4L * ratio(c, s));
}

double gainRatio(const GearSet& set, int16_t c, int16_t s) {
  const long double crankMm = set.crank / 10.0L;
  return static_cast<double>(diameterMm(set) / 2 / crankMm * ratio(c, s));
}

float speed(float development, int16_t n) {
  long double v = static_cast<long double>(development) * n * 60 / 1000;
  return static_cast<float>(v);
}

std::string crankText(int16_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text.append(".").append(std::to_string(tenths % 10));
  return text;
}

std::optional<int16_t> crankFromText(std::string_view text) {
  const std::string_view t = trimBlanks(text);
  const std::size_t mark = t.find_first_of(".,");
  const std::string_view whole = t.substr(0, mark);
  const std::string_view tenth = mark == std::string_view::npos ? std::string_view() : t.substr(mark + 1);
  const auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || whole.size() > 3 || !digits(whole) || tenth.size() > 1 || !digits(tenth) ||
      (mark != std::string_view::npos && tenth.empty()))
    return std::nullopt;
  return static_cast<int16_t>(std::stoi(std::string(whole)) * 10 + (tenth.empty() ? 0 : tenth[0] - '0'));
}

int16_t fieldNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 32768) raiseError(err::overflow);  // stop before a long text runs away
  }
  return i16(negative ? -v : v);
}

}  // namespace zk
