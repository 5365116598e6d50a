#include "platform/numbers.h"

#include <cmath>
#include <cstdio>

#include "platform/errors.h"

namespace zk {

int16_t i16(long long v) {
  if (v < -32768 || v > 32767) raise(err::overflow);
  return static_cast<int16_t>(v);
}

int16_t cint(double v) {
  if (!std::isfinite(v)) raise(err::overflow);
  double r = std::nearbyint(v);  // default rounding mode: half to even
  if (r < -32768.0 || r > 32767.0) raise(err::overflow);
  return static_cast<int16_t>(r);
}

std::string plaintext(double v) {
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

std::string plain(double v) { return plaintext(v) + " "; }

std::string picture(double v, std::string_view pic) {
  int width = static_cast<int>(pic.size());
  auto dot = pic.find('.');
  int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pic.size() - dot - 1);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  std::string s = buf;
  if (static_cast<int>(s.size()) > width) s.insert(s.begin(), '%');
  return s;
}

}  // namespace zk
