#include "terminal/term_keys.h"

#include <curses.h>

#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/cp437.h"

namespace zk::term {

namespace {

struct CodeKey {
  int code;
  KeyWord word;
};

// Function keys by their curses number: F1-F12 themselves; in xterm's
// numbering F13-F22 are Shift + F1-F10, F25-F34 Ctrl + F1-F10, F49 Alt + F1.
std::optional<KeyWord> functionKey(int code) {
  const int n = code - KEY_F0;
  if (n >= 1 && n <= 12) return key::f(n);
  if (n >= 13 && n <= 22) return key::extended(static_cast<uint8_t>(scan::shiftF1 + n - 13));
  if (n >= 25 && n <= 34) return key::extended(static_cast<uint8_t>(scan::ctrlF1 + n - 25));
  if (n == 49) return key::altF1;
  return std::nullopt;
}

// Every other curses key code the program knows, in one place.
constexpr CodeKey codeTable[] = {
    {KEY_UP, key::up},
    {KEY_DOWN, key::down},
    {KEY_LEFT, key::left},
    {KEY_RIGHT, key::right},
    {KEY_HOME, key::home},
    {KEY_END, key::end},
    {KEY_PPAGE, key::pgup},
    {KEY_NPAGE, key::pgdn},
    {KEY_IC, key::ins},
    {KEY_DC, key::del},
    {KEY_BTAB, key::backtab},
    {KEY_ENTER, key::enter},
    {KEY_BACKSPACE, key::backspace},
    // Keypad and the vt220 editing block as some terminals report them.
    {KEY_A1, key::home},
    {KEY_A3, key::pgup},
    {KEY_C1, key::end},
    {KEY_C3, key::pgdn},
    {KEY_FIND, key::home},
    {KEY_SELECT, key::end},
    {KEY_LL, key::end},
    {KEY_SLEFT, key::left},
    {KEY_SRIGHT, key::right},
};

// Control characters that are keys of their own rather than Ctrl+letter.
constexpr CodeKey controlTable[] = {
    {chr::enter, key::enter},         {'\n', key::enter},    {chr::esc, key::esc}, {chr::tab, key::tab},
    {chr::backspace, key::backspace}, {127, key::backspace},
};

// Alt+1 ... Alt+9, Alt+0 stand in for F1 ... F10 where a desktop terminal
// keeps those keys for itself.
KeyWord altDigit(int c) { return key::f(c == '0' ? 10 : c - '0'); }

std::vector<KeyPress> plain(Input in, const ExtendedKeys& ext) {
  if (in.keycode) {
    const std::array<std::pair<int, KeyWord>, 6> extended = {{
        {ext.ctrlLeft, key::ctrlLeft},
        {ext.ctrlRight, key::ctrlRight},
        {ext.ctrlHome, key::extended(scan::ctrlHome)},
        {ext.ctrlEnd, key::extended(scan::ctrlEnd)},
        {ext.ctrlPgup, key::extended(scan::ctrlPgup)},
        {ext.ctrlPgdn, key::extended(scan::ctrlPgdn)},
    }};
    for (const auto& [code, word] : extended) {
      if (code >= 0 && code == in.value) return {KeyPress{word, 0}};
    }
    if (auto f = functionKey(in.value)) return {KeyPress{*f, 0}};
    for (const auto& k : codeTable) {
      if (k.code == in.value) return {KeyPress{k.word, 0}};
    }
    return {};
  }
  for (const auto& k : controlTable) {
    if (k.code == in.value) return {KeyPress{k.word, 0}};
  }
  if (in.value >= 1 && in.value <= 26) return {KeyPress{key::ctrl(static_cast<char>('A' + in.value - 1)), 0}};
  if (in.value < 0) return {};
  int b = cp437::fromTyped(static_cast<char32_t>(in.value));
  if (b < 0) return {};
  return {KeyPress{keyForChar(static_cast<uint8_t>(b)), 0}};
}

// Sequences of keys every terminal has, in the spellings of the common ones.
constexpr Binding fixedBindings[] = {
    // Linux console.
    {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
    // vt100/xterm and vt220/rxvt function keys.
    {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)},
    // Cursor keys in both cursor modes: not every terminal obeys the
    // application mode that keypad() asks for.
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},
    // Home and End in their many spellings.
    {"\033[1~", KEY_HOME},
    {"\033[7~", KEY_HOME},
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[8~", KEY_END},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    {"\033[Z", KEY_BTAB},
};

}  // namespace

std::vector<KeyPress> decode(Input in, bool escaped, const ExtendedKeys& ext) {
  if (escaped && !in.keycode) {
    int c = in.value;
    if (c >= '0' && c <= '9') return {KeyPress{altDigit(c), 0}};
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return {KeyPress{key::alt(static_cast<char>(c)), shiftAlt}};
  }
  // Terminals that send Alt as an ESC prefix do so for F1 too; Alt + F1 is
  // the help's way back.
  if (escaped && in.keycode && in.value == KEY_F(1)) return {KeyPress{key::altF1, shiftAlt}};
  std::vector<KeyPress> out;
  if (escaped) out.push_back(KeyPress{key::esc, 0});
  for (const auto& k : plain(in, ext)) out.push_back(k);
  return out;
}

std::vector<Binding> extraBindings(const ExtendedKeys& ext) {
  std::vector<Binding> b(std::begin(fixedBindings), std::end(fixedBindings));
  // Ctrl + cursor keys, where the terminal has them.
  const std::pair<int, std::vector<const char*>> ctrlKeys[] = {
      {ext.ctrlLeft, {"\033[1;5D", "\033[5D", "\033Od"}},
      {ext.ctrlRight, {"\033[1;5C", "\033[5C", "\033Oc"}},
      {ext.ctrlHome, {"\033[1;5H"}},
      {ext.ctrlEnd, {"\033[1;5F"}},
      {ext.ctrlPgup, {"\033[5;5~"}},
      {ext.ctrlPgdn, {"\033[6;5~"}},
  };
  for (const auto& [code, sequences] : ctrlKeys) {
    if (code < 0) continue;
    for (const char* sequence : sequences) b.push_back({sequence, code});
  }
  return b;
}

}  // namespace zk::term
