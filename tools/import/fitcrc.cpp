// The FIT check sum, CRC-16 with the reflected polynomial 0xA001. It covers
// every byte of a file, so it is the bulk of the work of reading one: where
// the processor multiplies without carries (PCLMULQDQ), 64 bytes are folded
// at a time; elsewhere sixteen table look-ups take sixteen bytes at a time.
#include <array>
#include <cstddef>
#include <cstdint>

#include "import/activity.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZIRKANO_FOLDED_CRC 1
#endif

namespace zk::importer {

namespace {

constexpr unsigned polynomial = 0xA001;  // x^16 + x^15 + x^2 + 1, bits reversed

// Table k holds the sum of a byte followed by k zero bytes, so the sixteen
// bytes of a block are summed by independent look-ups.
constexpr auto tables = [] {
  std::array<std::array<std::uint16_t, 256>, 16> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
    t[0][i] = static_cast<std::uint16_t>(c);
  }
  for (std::size_t k = 1; k < t.size(); ++k) {
    for (unsigned i = 0; i < 256; ++i)
      t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  }
  return t;
}();

std::uint16_t sliced(const unsigned char* p, std::size_t n, std::uint16_t crc) {
  for (; n >= 16; n -= 16, p += 16) {
    // The sum so far joins the block's first two bytes.
    unsigned c = tables[15][(p[0] ^ crc) & 0xFF] ^ tables[14][p[1] ^ (crc >> 8)];
    for (std::size_t i = 2; i < 16; ++i) c ^= tables[15 - i][p[i]];
    crc = static_cast<std::uint16_t>(c);
  }
  for (; n > 0; --n, ++p) crc = static_cast<std::uint16_t>((crc >> 8) ^ tables[0][(crc ^ *p) & 0xFF]);
  return crc;
}

#ifdef ZIRKANO_FOLDED_CRC

// Folding: a block of 16 bytes read as a polynomial of degree below 128
// (its first bit the highest power, as the sum takes the bits) can be
// replaced by any polynomial of the same remainder; with a starting sum of
// 0 the sum of a message depends only on that remainder. A block that lies
// d bits before the next one is moved onto it by multiplying its two halves
// by x^(d+64) and x^d modulo P(x) * x^16, the polynomial of a 32-bit sum
// whose upper half is this one. The factor for x^n, placed so that the
// carry-less product of a reversed 64-bit half with it lands in the bits of
// a block.
constexpr std::uint64_t factor(unsigned n) {
  unsigned r = 1;  // x^(n - 16) modulo P(x), highest power leftmost
  for (unsigned i = 16; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x18005;
  }
  std::uint64_t f = 0;
  for (unsigned b = 0; b < 16; ++b) {
    if ((r >> b) & 1) f |= std::uint64_t{1} << (48 - b);
  }
  return f;
}

__attribute__((target("pclmul,sse2"))) __m128i moved(__m128i block, __m128i factors) {
  return _mm_xor_si128(_mm_clmulepi64_si128(block, factors, 0x00), _mm_clmulepi64_si128(block, factors, 0x11));
}

__attribute__((target("pclmul,sse2"))) __m128i load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Four blocks in flight, each moved on by 512 bits at a time; at the end
// they are moved onto one another and the last block and the bytes after
// it are summed by table. At least 64 bytes.
__attribute__((target("pclmul,sse2"))) std::uint16_t folded(const unsigned char* p, std::size_t n, std::uint16_t crc) {
  const __m128i by512 = _mm_set_epi64x(static_cast<long long>(factor(512)), static_cast<long long>(factor(576)));
  const __m128i by128 = _mm_set_epi64x(static_cast<long long>(factor(128)), static_cast<long long>(factor(192)));
  // A starting sum is the same as those bits added to the first bytes.
  __m128i a = _mm_xor_si128(load(p), _mm_cvtsi32_si128(crc)), b = load(p + 16), c = load(p + 32), d = load(p + 48);
  for (p += 64, n -= 64; n >= 64; p += 64, n -= 64) {
    a = _mm_xor_si128(moved(a, by512), load(p));
    b = _mm_xor_si128(moved(b, by512), load(p + 16));
    c = _mm_xor_si128(moved(c, by512), load(p + 32));
    d = _mm_xor_si128(moved(d, by512), load(p + 48));
  }
  d = _mm_xor_si128(moved(_mm_xor_si128(moved(_mm_xor_si128(moved(a, by128), b), by128), c), by128), d);
  for (; n >= 16; p += 16, n -= 16) d = _mm_xor_si128(moved(d, by128), load(p));
  unsigned char last[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), d);
  return sliced(p, n, sliced(last, sizeof last, 0));
}

#endif

}  // namespace

std::uint16_t fitCrcPortable(std::string_view bytes, std::uint16_t crc) {
  return sliced(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), crc);
}

std::uint16_t fitCrc(std::string_view bytes, std::uint16_t crc) {
#ifdef ZIRKANO_FOLDED_CRC
  static const bool canFold = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") != 0;
  }();
  if (canFold && bytes.size() >= 64)
    return folded(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), crc);
#endif
  return fitCrcPortable(bytes, crc);
}

}  // namespace zk::importer
