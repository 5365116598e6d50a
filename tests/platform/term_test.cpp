// The terminal edge without a terminal: key decoding and colour mapping.
#include <curses.h>
#include <gtest/gtest.h>

#include "platform/term_keys.h"
#include "platform/term_render.h"
#include "support/cases.h"

namespace zk::term {
namespace {

// One row of the decode table: a label, the input, whether an ESC came just before it, the key
// words expected in order, and the shift state expected on the last of them (zero unless given).
struct DecodeCase {
  const char* what;
  Input in;
  bool escaped;
  std::vector<KeyWord> words;
  uint8_t shift = 0;
};
// Lets gtest print a case by its label instead of dumping its fields.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

// Six extra curses codes handed to decode and extraBindings; the table uses 600, 601, 602 and 604
// for Ctrl+Left, Ctrl+Right, Ctrl+Home and Ctrl+PgUp.
const ExtendedKeys ext{600, 601, 602, 603, 604, 605};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesBiosKeyWords) {
  const auto& c = GetParam();
  // One input can give zero, one or two words: an escaped input that does not combine with the ESC
  // yields the ESC word first and then its own.
  auto keys = decode(c.in, c.escaped, ext);
  std::vector<KeyWord> words;
  for (const auto& k : keys) words.push_back(k.word);
  EXPECT_EQ(words, c.words) << c.what;
  // The shift is only checked when some word came out, so the empty results (unknown key code,
  // NUL, a character outside code page 437) skip it.
  if (!keys.empty()) {
    EXPECT_EQ(keys.back().shift, c.shift) << c.what;
  }
}

// An Input built with true carries a curses key code, one built with false a character value.
constexpr Input code(int k) { return Input{true, k}; }
constexpr Input chr(int c) { return Input{false, c}; }

// Escaped letters become Alt words with shiftAlt set, escaped digits 1 to 9 and 0 give the same
// words as F1 to F10, and an escaped F1 becomes Alt+F1; the é row keeps a zero high byte because
// that character has no scan code.
INSTANTIATE_TEST_SUITE_P(
    Table, Decode,
    ::testing::Values(
        DecodeCase{"F1", code(KEY_F(1)), false, {0x3B00}}, DecodeCase{"F10", code(KEY_F(10)), false, {0x4400}},
        DecodeCase{"F11", code(KEY_F(11)), false, {0x8500}}, DecodeCase{"F12", code(KEY_F(12)), false, {0x8600}},
        DecodeCase{"Shift+F1", code(KEY_F(13)), false, {0x5400}},
        DecodeCase{"Alt+F1", code(KEY_F(49)), false, {key::altF1}}, DecodeCase{"up", code(KEY_UP), false, {0x4800}},
        DecodeCase{"down", code(KEY_DOWN), false, {0x5000}}, DecodeCase{"left", code(KEY_LEFT), false, {0x4B00}},
        DecodeCase{"right", code(KEY_RIGHT), false, {0x4D00}}, DecodeCase{"home", code(KEY_HOME), false, {0x4700}},
        DecodeCase{"end", code(KEY_END), false, {0x4F00}}, DecodeCase{"find as home", code(KEY_FIND), false, {0x4700}},
        DecodeCase{"select as end", code(KEY_SELECT), false, {0x4F00}},
        DecodeCase{"pgup", code(KEY_PPAGE), false, {0x4900}}, DecodeCase{"pgdn", code(KEY_NPAGE), false, {0x5100}},
        DecodeCase{"ins", code(KEY_IC), false, {0x5200}}, DecodeCase{"del", code(KEY_DC), false, {0x5300}},
        DecodeCase{"shift+tab", code(KEY_BTAB), false, {0x0F00}},
        DecodeCase{"keypad enter", code(KEY_ENTER), false, {0x1C0D}},
        DecodeCase{"backspace key", code(KEY_BACKSPACE), false, {0x0E08}},
        DecodeCase{"ctrl+left", code(600), false, {0x7300}}, DecodeCase{"ctrl+right", code(601), false, {0x7400}},
        DecodeCase{"ctrl+home", code(602), false, {0x7700}}, DecodeCase{"ctrl+pgup", code(604), false, {0x8400}},
        DecodeCase{"unknown key code", code(KEY_MOUSE), false, {}}, DecodeCase{"CR", chr(13), false, {0x1C0D}},
        DecodeCase{"LF", chr(10), false, {0x1C0D}}, DecodeCase{"ESC", chr(27), false, {0x011B}},
        DecodeCase{"DEL as backspace", chr(127), false, {0x0E08}}, DecodeCase{"BS", chr(8), false, {0x0E08}},
        DecodeCase{"tab", chr(9), false, {0x0F09}}, DecodeCase{"ctrl+a", chr(1), false, {0x1E01}},
        DecodeCase{"ctrl+r", chr(18), false, {0x1312}}, DecodeCase{"a", chr('a'), false, {0x1E61}},
        DecodeCase{"Z", chr('Z'), false, {0x2C5A}}, DecodeCase{"space", chr(' '), false, {0x3920}},
        DecodeCase{"digit", chr('5'), false, {0x0635}}, DecodeCase{"ä", chr(0xE4), false, {0x2884}},
        DecodeCase{"Ö", chr(0xD6), false, {0x2799}}, DecodeCase{"ü", chr(0xFC), false, {0x1A81}},
        DecodeCase{"ß", chr(0xDF), false, {0x0CE1}}, DecodeCase{"é without a scan code", chr(0xE9), false, {0x0082}},
        DecodeCase{"not in code page 437", chr(0x20AC), false, {}}, DecodeCase{"NUL", chr(0), false, {}},
        DecodeCase{"Alt+d", chr('d'), true, {0x2000}, shiftAlt},
        DecodeCase{"Alt+X", chr('X'), true, {0x2D00}, shiftAlt}, DecodeCase{"Alt+1 as F1", chr('1'), true, {0x3B00}},
        DecodeCase{"Alt+9 as F9", chr('9'), true, {0x4300}}, DecodeCase{"Alt+0 as F10", chr('0'), true, {0x4400}},
        DecodeCase{"ESC ESC", chr(27), true, {0x011B, 0x011B}},
        DecodeCase{"ESC then a comma", chr(','), true, {0x011B, 0x332C}},
        DecodeCase{"ESC then up", code(KEY_UP), true, {0x011B, 0x4800}},
        DecodeCase{"ESC before F1 is Alt+F1", code(KEY_F(1)), true, {key::altF1}, shiftAlt},
        DecodeCase{"ESC then ä", chr(0xE4), true, {0x011B, 0x2884}}),
    test::CaseName());

TEST(Bindings, CoverConsoleAndXtermSequences) {
  auto b = extraBindings(ext);
  // Finds the keycode bound to exactly this sequence, or -1 when none is.
  auto codeOf = [&](std::string_view seq) {
    for (const auto& x : b) {
      if (seq == x.sequence) return x.keycode;
    }
    return -1;
  };
  EXPECT_EQ(codeOf("\033[[A"), KEY_F(1));
  EXPECT_EQ(codeOf("\033[[E"), KEY_F(5));
  EXPECT_EQ(codeOf("\033[1;5D"), 600);
  EXPECT_EQ(codeOf("\033[1;5C"), 601);
  EXPECT_EQ(codeOf("\033[1~"), KEY_HOME);
  EXPECT_EQ(codeOf("\033[4~"), KEY_END);
  // Without a code for Ctrl+Left nothing is bound to it.
  ExtendedKeys none;
  // A binding with a keycode of zero or below would mean an extended key without a code was still
  // bound.
  for (const auto& x : extraBindings(none)) EXPECT_GT(x.keycode, 0) << x.sequence;
}

TEST(Colours, PcOrderSwapsRedAndBlue) {
  // Within each half of the sixteen, bits 0 and 2 trade places: PC 1 gives 4, PC 3 gives 6, PC 9
  // gives 12, while 0, 2, 5 and 7 stay put.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(ansiColour(pc), expected[pc]) << pc;
    // Applying the mapping twice returns the start value, so the same function converts in both
    // directions.
    EXPECT_EQ(ansiColour(ansiColour(pc)), pc) << pc;
  }
}

// The attribute byte, the terminal's colour count (0 for none) and the look expected for that
// pair.
struct LookCase {
  uint8_t attr;
  int colours;
  Look look;
};

TEST(Colours, AttributeToLookPerColourDepth) {
  // Worked: 0x9E has foreground 14 and background 9; ansiColour turns them into 11 and 12, and
  // with 8 colours 11 drops to 3 plus bold while 12 folds to 4.
  const LookCase cases[] = {
      {31, 16, {15, 4, false, false}},     // white on blue
      {116, 16, {1, 7, false, false}},     // red on grey
      {0xF1, 256, {4, 15, false, false}},  // blue on bright white background
      {31, 8, {7, 4, true, false}},        // bright fg becomes bold
      {0x9E, 8, {3, 4, true, false}},      // bright bg folds to normal
      {112, 0, {-1, -1, false, true}},     // grey background: reverse
      {31, 0, {-1, -1, true, false}},      // dark background, bright text
      {7, 0, {-1, -1, false, false}},
  };
  for (const auto& c : cases) {
    Look l = lookFor(c.attr, c.colours);
    // The look is printed field by field so a failure shows what came out.
    EXPECT_EQ(l, c.look) << int(c.attr) << " with " << c.colours << " colours: " << l.fg << "/" << l.bg << " bold "
                         << l.bold << " reverse " << l.reverse;
  }
}

}  // namespace
}  // namespace zk::term
