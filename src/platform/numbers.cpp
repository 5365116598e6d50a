#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/errors.h"

namespace zk {

int16_t i16(long long v) {
  if (v < -32768 || v > 32767) raiseError(err::overflow);
  return static_cast<int16_t>(v);
}

int16_t cint(double v) {
  if (!std::isfinite(v)) raiseError(err::overflow);
  double r = std::nearbyint(v);  // default rounding mode: half to even
  if (r < -32768.0 || r > 32767.0) raiseError(err::overflow);
  return static_cast<int16_t>(r);
}

std::string plainText(double v) {
  // Single precision shows seven significant digits.
  float f = static_cast<float>(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(f));
  std::string s = buf;
  auto epos = s.find('E');
  std::string mant = epos == std::string::npos ? s : s.substr(0, epos);
  std::string expo = epos == std::string::npos ? "" : s.substr(epos);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (!expo.empty()) {
    // 1.5E+08 -> 1.5E+08 ; keep two exponent digits as printed
    s = mant + expo;
  } else {
    s = mant;
  }
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);  // .5 not 0.5
  if (s.size() > 2 && s[0] == '-' && s[1] == '0' && s[2] == '.') s.erase(1, 1);
  if (s == "-0") s = "0";
  if (s[0] != '-') s.insert(s.begin(), ' ');
  return s;
}

std::string plain(double v) { return plainText(v) + " "; }

namespace {

// Every decimal digit of a finite double, as "%.Nf" writes it with enough
// places for its lowest binary digit (and at least `atLeast` places).
std::string exactDecimal(double v, int atLeast) {
  int exp = 0;
  std::frexp(v, &exp);
  // v is an integer of 53 bits times 2^(exp - 53); each binary place below the
  // point takes one decimal place.
  const int places = std::max(atLeast, 53 - exp);
  // Enough room for 309 integer digits, the sign, the point and the places.
  std::string s(static_cast<std::size_t>(places) + 320, '\0');
  auto r = std::to_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed, places);
  s.resize(static_cast<std::size_t>(r.ptr - s.data()));
  return s;
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// v rounded to `decimals` places, an exact half away from zero; no sign when
// the result is zero.
std::string roundedAway(double v, int decimals) {
  std::string s = exactDecimal(v, decimals + 1);
  const bool negative = s.front() == '-';
  if (negative) s.erase(0, 1);
  const auto point = s.find('.');
  std::string digits = s.substr(0, point) + s.substr(point + 1, static_cast<std::size_t>(decimals));
  // The expansion is exact, so a 5 at the next place means half or more.
  if (s[point + 1 + static_cast<std::size_t>(decimals)] >= '5') increment(digits);
  const auto intLength = digits.size() - static_cast<std::size_t>(decimals);
  std::string out = digits.substr(0, intLength);
  if (decimals > 0) out.append(".").append(digits.substr(intLength));
  if (negative && digits.find_first_not_of('0') != std::string::npos) out.insert(out.begin(), '-');
  return out;
}

}  // namespace

// The value is rounded as the program holds it: a single precision 28.25 is
// an exact half and goes up to 28.3, while 0.35 held in single precision lies
// just below 0.35 and shows 0.3. printf would send exact halves to the even
// neighbour, which printed reports never did.
std::string picture(double v, std::string_view pic) {
  int width = static_cast<int>(pic.size());
  auto dot = pic.find('.');
  int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pic.size() - dot - 1);
  std::string s;
  if (std::isfinite(v)) {
    s = roundedAway(v, decimals);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    s = buf;
  }
  if (static_cast<int>(s.size()) > width) s.insert(s.begin(), '%');
  return s;
}

}  // namespace zk
