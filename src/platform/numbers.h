// Numbers as the program sees them: checked 16-bit integers, single precision
// reals, round-half-even conversion, the plain number form and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zk {

// A value in 16 bits, or error 6 (overflow).
int16_t i16(long long v);
inline int16_t add16(int a, int b) { return i16(static_cast<long long>(a) + b); }
inline int16_t sub16(int a, int b) { return i16(static_cast<long long>(a) - b); }
inline int16_t mul16(int a, int b) { return i16(static_cast<long long>(a) * b); }

// Real to 16-bit integer: nearest value, an exact half to the even neighbour;
// error 6 when it does not fit.
int16_t cint(double v);

// Plain number form: a blank or "-", the value with up to seven significant
// digits without trailing zeros or trailing point, then one blank.
std::string plain(double v);
// The same without the trailing blank (number converted into a text).
std::string plainText(double v);

// Picture form: "##.##", "###.#", "####" ... exactly the picture's width,
// right-aligned, rounded to its decimals with an exact half away from zero,
// no minus sign on a zero; too wide gives "%" in front.
std::string picture(double v, std::string_view pic);

}  // namespace zk
