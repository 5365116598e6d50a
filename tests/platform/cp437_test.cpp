/*
 * Checks the code-page 437 conversions: the byte-to-glyph table, the reverse lookups fromUnicode
 * and fromTyped, the _cp literal, and the UTF-8 conversions, where any character without a byte
 * becomes '?'.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace zk {
namespace {

TEST(Cp437, GlyphsOfControlCodesAndLineDrawing) {
  const std::pair<int, char32_t> spots[] = {
      {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0xB0, U'\u2591'}, {0xC9, U'\u2554'},
      {0xE1, U'\u00DF'}, {0x84, U'\u00E4'}, {0x01, U'\u263A'}, {0xCD, U'\u2550'}, {0xD5, U'\u2552'}, {0x41, U'A'},
  };
  for (auto [b, g] : spots) EXPECT_EQ(cp437::glyphs[static_cast<std::size_t>(b)], g) << std::hex << b;
}

TEST(Cp437, UpperHalfRoundTrips) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    // Every glyph of bytes 0x80 to 0xFF maps back to its own byte, so no two of them share a code
    // point.
    EXPECT_EQ(cp437::fromUnicode(cp437::glyphs[static_cast<std::size_t>(b)]), b) << std::hex << b;
  }
}

TEST(Cp437, ControlPicturesMapBackButAreNotTyped) {
  EXPECT_EQ(cp437::fromUnicode(U'\u2191'), 0x18);
  EXPECT_EQ(cp437::fromTyped(U'\u2191'), -1);
  EXPECT_EQ(cp437::fromTyped(U'\u00FC'), 0x81);
  EXPECT_EQ(cp437::fromUnicode(U'\u20AC'), -1);
  // fromUnicode also accepts a second code point for one byte: β lands on 0xE1, the byte the table
  // gives to ß.
  EXPECT_EQ(cp437::fromUnicode(U'\u03B2'), 0xE1);
}

TEST(Cp437, LiteralAndConversions) {
  constexpr auto s = "Größe ä═"_cp;
  static_assert(s.size() == 8);
  // The literal is split so that the hex escape ends before 'e', which is itself a hex digit and
  // would otherwise extend it; the split before 'b' below has the same reason.
  EXPECT_EQ(s, std::string_view("Gr\x94\xE1"
                                "e \x84\xCD"));
  EXPECT_EQ(cp437::toUtf8(s), "Größe ä═");
  EXPECT_EQ(cp437::fromUtf8("Fußweg €"), "Fu\xE1weg ?");
  // Malformed UTF-8 does not crash and becomes '?'.
  EXPECT_EQ(cp437::fromUtf8("a\xC3"), "a?");
  EXPECT_EQ(cp437::fromUtf8("\xFF"
                            "b"),
            "?b");
}

}  // namespace
}  // namespace zk
