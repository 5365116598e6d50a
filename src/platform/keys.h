// Key words as the keyboard BIOS delivers them: low byte character code,
// high byte scan code. One table of the key codes the program knows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

using KeyWord = uint16_t;

constexpr KeyWord makeKeyWord(uint8_t ch, uint8_t scan) { return static_cast<KeyWord>(scan << 8 | ch); }
constexpr uint8_t charOf(KeyWord k) { return static_cast<uint8_t>(k & 0xFF); }
constexpr uint8_t scanOf(KeyWord k) { return static_cast<uint8_t>(k >> 8); }

// A function, cursor or Alt key (character code 0) with this scan code.
constexpr bool isScan(KeyWord k, uint8_t scanCode) { return charOf(k) == 0 && scanOf(k) == scanCode; }

// Shift state bit that marks Alt held (or an Alt + keypad character).
inline constexpr uint8_t shiftAlt = 0x08;

struct KeyPress {
  KeyWord word = 0;
  uint8_t shift = 0;
};

// Character codes of the keys that lastkey and commandKey report by
// character, and of the control keys the editors act on.
namespace chr {
inline constexpr uint8_t backspace = 8, tab = 9, enter = 13, esc = 27;
inline constexpr uint8_t ctrlR = 18, ctrlU = 21, ctrlY = 25;
}  // namespace chr

namespace scan {
inline constexpr uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
inline constexpr uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67, f10 = 68,
                         f11 = 0x85, f12 = 0x86;
inline constexpr uint8_t home = 71, up = 72, pgup = 73, left = 75, right = 77, end = 79, down = 80, pgdn = 81, ins = 82,
                         del = 83;
inline constexpr uint8_t ctrlLeft = 115, ctrlRight = 116, ctrlEnd = 117, ctrlPgdn = 118, ctrlHome = 119, ctrlPgup = 132;
// Shift, Ctrl and Alt + F1; F2 ... F10 follow each of them.
inline constexpr uint8_t shiftF1 = 84, ctrlF1 = 94, altF1 = 104;
}  // namespace scan

namespace key {
// Function, cursor and Alt keys: character code 0 and the scan code.
constexpr KeyWord extended(uint8_t scanCode) { return makeKeyWord(0, scanCode); }

inline constexpr KeyWord enter = makeKeyWord(chr::enter, scan::enter), esc = makeKeyWord(chr::esc, scan::esc),
                         tab = makeKeyWord(chr::tab, scan::tab),
                         backspace = makeKeyWord(chr::backspace, scan::backspace),
                         space = makeKeyWord(' ', scan::space);
inline constexpr KeyWord up = extended(scan::up), down = extended(scan::down), left = extended(scan::left),
                         right = extended(scan::right), home = extended(scan::home), end = extended(scan::end),
                         pgup = extended(scan::pgup), pgdn = extended(scan::pgdn);
inline constexpr KeyWord ins = extended(scan::ins), del = extended(scan::del), ctrlLeft = extended(scan::ctrlLeft),
                         ctrlRight = extended(scan::ctrlRight), backtab = extended(scan::tab),
                         altF1 = extended(scan::altF1);
// F1 ... F12.
constexpr KeyWord f(int n) { return extended(static_cast<uint8_t>(n <= 10 ? scan::f1 + n - 1 : scan::f11 + n - 11)); }
// Ctrl + letter: the control code with the letter's scan code.
KeyWord ctrl(char letter);
// Alt + letter: character 0 and the letter's scan code.
KeyWord alt(char letter);
}  // namespace key

// Scan code of a US keyboard key that produces this ASCII character (its
// lower-case form), 0 if none. The umlauts sit where a German keyboard has
// them.
uint8_t scanForChar(uint8_t cp437Char);
// The letter whose key has this scan code ('A' ... 'Z'), 0 if none.
char letterForScan(uint8_t scan);
// The key word for a typed CP437 character (character and scan code).
KeyWord keyForChar(uint8_t cp437Char);

// Readable key names for scripts and diagnostics: "F1", "Enter", "Esc", "Up",
// "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "Tab",
// "BTab", "Bksp", "Space", "CtrlLeft", "CtrlRight", "AltF1", "Ctrl-A", "Alt-A".
std::optional<KeyWord> keyByName(std::string_view name);
std::string keyName(KeyWord k);

// Parses a key script: plain UTF-8 text is typed character by character,
// "{Name}" is a named key, "{{" a literal "{".
std::vector<KeyWord> parseKeys(std::string_view script);

}  // namespace zk

namespace zk {
// In a key script, "{Ahead}" marks the next key as typed ahead: it is already
// waiting when the program next looks, instead of arriving at a key wait.
inline constexpr KeyWord aheadMarker = 0xFFFF;
}  // namespace zk
