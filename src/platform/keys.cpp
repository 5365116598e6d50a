/*
 * Converts between CP437 characters, key words and readable names: a compile-time table gives
 * printable ASCII characters their US keyboard scan codes, names map to key words both ways, and
 * parseKeys turns a script into key words with {Ahead} kept as a marker word.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>
#include <stdexcept>

#include "platform/cp437.h"

namespace zk {

namespace {

// US keyboard scan codes of the printable ASCII characters (by lower-case or
// unshifted form where the key has two).
constexpr std::array<uint8_t, 128> asciiScan = [] {
  // Each row lists keys left to right with consecutive scan codes from its start, so 'q' gets 0x10
  // and 'w' 0x11; a shifted character takes its key's code, so '!' gets 0x02 like '1'.
  std::array<uint8_t, 128> t{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  const uint8_t starts[] = {0x02, 0x10, 0x1E, 0x2B};
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i]; ++i) {
      t[static_cast<unsigned char>(rows[r][i])] = static_cast<uint8_t>(starts[r] + i);
      t[static_cast<unsigned char>(shifted[r][i])] = static_cast<uint8_t>(starts[r] + i);
    }
  }
  t[' '] = scan::space;
  t[chr::tab] = scan::tab;
  t[chr::enter] = scan::enter;
  t[chr::esc] = scan::esc;
  t[chr::backspace] = scan::backspace;
  return t;
}();

struct Named {
  std::string_view name;
  KeyWord word;
};

constexpr Named named[] = {
    {"Enter", key::enter},  {"Esc", key::esc},           {"Tab", key::tab},
    {"BTab", key::backtab}, {"Bksp", key::backspace},    {"Space", key::space},
    {"Up", key::up},        {"Down", key::down},         {"Left", key::left},
    {"Right", key::right},  {"Home", key::home},         {"End", key::end},
    {"PgUp", key::pgup},    {"PgDn", key::pgdn},         {"Ins", key::ins},
    {"Del", key::del},      {"CtrlLeft", key::ctrlLeft}, {"CtrlRight", key::ctrlRight},
    {"AltF1", key::altF1},
};

}  // namespace

uint8_t scanForChar(uint8_t c) {
  // A character below 128 without a key in the table gives 0.
  if (c < 128) return asciiScan[c];
  switch (c) {
    case 0x84:
    case 0x8E: return 0x28;  // ä Ä
    case 0x94:
    case 0x99: return 0x27;  // ö Ö
    case 0x81:
    case 0x9A: return 0x1A;  // ü Ü
    case 0xE1: return 0x0C;  // ß
    default: return 0;
  }
}

// Only lower-case letters are searched, so a punctuation key never matches; scan 0x1E gives 'A'.
char letterForScan(uint8_t s) {
  for (char c = 'a'; c <= 'z'; ++c) {
    if (asciiScan[static_cast<unsigned char>(c)] == s) return static_cast<char>(c - 32);
  }
  return 0;
}

KeyWord keyForChar(uint8_t c) { return makeKeyWord(c, scanForChar(c)); }

namespace key {
KeyWord ctrl(char letter) {
  char capital = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // Ctrl-C: 'C' - 'A' + 1 = 3, with scan code 0x2E of the C key.
  return makeKeyWord(static_cast<uint8_t>(capital - 'A' + 1), scanForChar(static_cast<uint8_t>(capital)));
}
KeyWord alt(char letter) {
  return makeKeyWord(0, scanForChar(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter)))));
}
}  // namespace key

std::optional<KeyWord> keyByName(std::string_view name) {
  for (const auto& n : named) {
    if (n.name == name) return n.word;
  }
  // Only digits may follow the F, and only 1 to 12 are accepted, so F0, F13 and F1x give nothing.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return key::f(n);
    return std::nullopt;
  }
  // The letter may be either case; key::ctrl and key::alt raise it to a capital.
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && std::isalpha(static_cast<unsigned char>(name[5])))
    return key::ctrl(name[5]);
  if (name.size() == 5 && name.substr(0, 4) == "Alt-" && std::isalpha(static_cast<unsigned char>(name[4])))
    return key::alt(name[4]);
  return std::nullopt;
}

namespace {

// Appends the number to the prefix; "F" + std::to_string(n) makes GCC 12
// warn (-Wrestrict) about the insert at the front it inlines.
std::string numbered(std::string_view prefix, int n) {
  std::string out(prefix);
  out += std::to_string(n);
  return out;
}

}  // namespace

std::string keyName(KeyWord k) {
  for (const auto& n : named) {
    if (n.word == k) return std::string(n.name);
  }
  // The named table comes first; any other key with character code 0 becomes F1 to F12, Alt and a
  // letter, or "scan" and the number, so scan 0x1E becomes Alt-A.
  uint8_t c = charOf(k), s = scanOf(k);
  if (c == 0) {
    if (s >= scan::f1 && s <= scan::f10) return numbered("F", s - scan::f1 + 1);
    if (s == scan::f11) return "F11";
    if (s == scan::f12) return "F12";
    if (char l = letterForScan(s)) return std::string("Alt-") + l;
    return numbered("scan", s);
  }
  if (c < 27 && c >= 1) return std::string("Ctrl-") + static_cast<char>('A' + c - 1);
  return cp437::toUtf8(std::string(1, static_cast<char>(c)));
}

std::vector<KeyWord> parseKeys(std::string_view script) {
  std::vector<KeyWord> out;
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] == '{') {
      // A lone brace without a closing one ends the script and drops the rest.
      if (i + 1 < script.size() && script[i + 1] == '{') {
        out.push_back(keyForChar('{'));
        i += 2;
        continue;
      }
      auto close = script.find('}', i);
      if (close == std::string_view::npos) break;
      auto name = script.substr(i + 1, close - i - 1);
      if (name == "Ahead") {
        out.push_back(aheadMarker);
      } else if (auto k = keyByName(name)) {
        out.push_back(*k);
      } else {
        throw std::invalid_argument("unknown key name in script: " + std::string(name));
      }
      i = close + 1;
      continue;
    }
    // Any other character must exist in code page 437, or the script is refused.
    int b = cp437::fromUnicode(cp437::decodeUtf8(script, i));
    if (b < 0) throw std::invalid_argument("character not in code page 437 in script");
    out.push_back(keyForChar(static_cast<uint8_t>(b)));
  }
  return out;
}

}  // namespace zk
