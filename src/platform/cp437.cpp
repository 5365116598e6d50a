/*
 * Converts between code page 437 bytes and UTF-8: toUtf8 encodes each byte's glyph via appendUtf8,
 * and fromUtf8 decodes one sequence at a time and writes '?' for characters without a byte.
 */
#include "platform/cp437.h"

namespace zk::cp437 {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Example: é (U+00E9) gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // decodeUtf8 moves i past the whole sequence; malformed input yields U+FFFD, which has no byte
    // here, so it too becomes '?'.
    int b = fromUnicode(decodeUtf8(utf8, i));
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

std::string toUtf8(std::string_view cp) {
  std::string out;
  out.reserve(cp.size() * 2);
  for (char ch : cp) appendUtf8(out, glyphs[static_cast<unsigned char>(ch)]);
  return out;
}

}  // namespace zk::cp437
