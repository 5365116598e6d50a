// The development and speed model. Both are worked out in the x87 extended
// precision and rounded to single precision only when stored, in exactly this
// order, so the printed figures match the known tables to the last digit.
#include <bit>
#include <cmath>
#include <cstdint>

#include "gear/gear.h"
#include "platform/errors.h"
#include "platform/numbers.h"

namespace zk {

namespace {
// 2.54 as the single precision constant it has always been (2.5399999618...).
const float inch = std::bit_cast<float>(uint32_t{0x40228F5C});
}  // namespace

float development(int16_t wheelsize, int16_t c, int16_t s) {
  // The host's floating point would give infinity; the program reports it.
  if (s == 0) raise(err::divisionByZero);
  const long double pi = 4 * std::atan(1.0L);
  long double d = (static_cast<long double>(inch) * wheelsize) * pi;
  d = d * (static_cast<long double>(c) / static_cast<long double>(s));
  d = d / 100;
  return static_cast<float>(d);
}

float speed(float development, int16_t n) {
  long double v = static_cast<long double>(development) * n * 60 / 1000;
  return static_cast<float>(v);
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
    if (v > 32768) raise(err::overflow);  // stop before a long text runs away
  }
  return i16(negative ? -v : v);
}

}  // namespace zk
