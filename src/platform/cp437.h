// Code page 437: the program's own character set. Texts inside the program are
// CP437 byte strings; Unicode appears only at the terminal edge and in sources.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace zk::cp437 {

// The glyph of every byte, including the pictures of the control codes
// (0x01 is a smiling face, 0x18/0x19 are the up and down arrows, ...).
inline constexpr std::array<char32_t, 256> glyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022', U'\u25D8', U'\u25CB',
    U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C', U'\u25BA', U'\u25C4', U'\u2195', U'\u203C',
    U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194',
    U'\u25B2', U'\u25BC', U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',      U'0',      U'1',
    U'2',      U'3',      U'4',      U'5',      U'6',      U'7',      U'8',      U'9',      U':',      U';',
    U'<',      U'=',      U'>',      U'?',      U'@',      U'A',      U'B',      U'C',      U'D',      U'E',
    U'F',      U'G',      U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',      U'X',      U'Y',
    U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',      U'`',      U'a',      U'b',      U'c',
    U'd',      U'e',      U'f',      U'g',      U'h',      U'i',      U'j',      U'k',      U'l',      U'm',
    U'n',      U'o',      U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302', U'\u00C7', U'\u00FC',
    U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7', U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF',
    U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5', U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2',
    U'\u00FB', U'\u00F9', U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA', U'\u00BF', U'\u2310',
    U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB', U'\u2591', U'\u2592', U'\u2593', U'\u2502',
    U'\u2524', U'\u2561', U'\u2562', U'\u2556', U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C',
    U'\u255B', U'\u2510', U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567', U'\u2568', U'\u2564',
    U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B', U'\u256A', U'\u2518', U'\u250C', U'\u2588',
    U'\u2584', U'\u258C', U'\u2590', U'\u2580', U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3',
    U'\u00B5', U'\u03C4', U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248', U'\u00B0', U'\u2219',
    U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Byte for a Unicode character, or -1 when code page 437 has none. Characters
// below 0x80 are themselves (control codes included); beyond that the glyph
// table is searched, so the pictures of the control codes map back too.
constexpr int fromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 1; i < 256; ++i) {
    if ((i < 0x20 || i >= 0x7F) && glyphs[static_cast<std::size_t>(i)] == c) return i;
  }
  if (c == U'\u03B2') return 0xE1;  // beta is commonly typed for sharp s
  return -1;
}

// Byte for a character typed by the user: only printable characters count.
constexpr int fromTyped(char32_t c) {
  int b = fromUnicode(c);
  return (b >= 0x20 && b != 0x7F) ? b : -1;
}

// Decodes one UTF-8 sequence from s at i; returns U+FFFD on malformed input.
constexpr char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'\uFFFD';
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return U'\uFFFD';
    auto n = static_cast<unsigned char>(s[i]);
    if ((n & 0xC0) != 0x80) return U'\uFFFD';
    c = (c << 6) | (n & 0x3F);
    ++i;
  }
  return c;
}

// Raising to a capital: a-z and the accented letters that have a capital
// in code page 437 (ä ö ü é å ç æ); every other byte stays.
constexpr uint8_t capital(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    default: return c;
  }
}

// Appends the UTF-8 form of a Unicode character.
void appendUtf8(std::string& out, char32_t c);

// UTF-8 text to CP437; characters without a CP437 byte become '?'.
std::string fromUtf8(std::string_view utf8);
// CP437 text to UTF-8 (using the display glyphs).
std::string toUtf8(std::string_view cp);

namespace detail {
template <std::size_t N>
struct Utf8Lit {
  char text[N];
  constexpr Utf8Lit(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <Utf8Lit S>
constexpr std::size_t convertedLength() {
  std::string_view v(S.text, sizeof(S.text) - 1);
  std::size_t i = 0, n = 0;
  while (i < v.size()) {
    decodeUtf8(v, i);
    ++n;
  }
  return n;
}

template <Utf8Lit S>
struct Converted {
  static constexpr std::size_t size = convertedLength<S>();
  static constexpr std::array<char, size + 1> bytes = [] {
    std::array<char, size + 1> out{};
    std::string_view v(S.text, sizeof(S.text) - 1);
    std::size_t i = 0, n = 0;
    while (i < v.size()) {
      int b = fromUnicode(decodeUtf8(v, i));
      if (b < 0) throw "character not in code page 437";  // compile-time error
      out[n++] = static_cast<char>(b);
    }
    return out;
  }();
};

// The characters of a literal as a terminated array, for the form below that
// receives them one by one.
template <char... Cs>
inline constexpr char spelled[] = {Cs..., '\0'};
}  // namespace detail

}  // namespace zk::cp437

namespace zk {
// German text in the source, CP437 bytes in the program: "Größe"_cp.
#ifdef __clang__
// Clang crashes (14 at least) when the notes of a failed constant evaluation
// print a literal of the class-type form below, which happens for a global
// std::string made from one. It prints the character-pack form, a GNU
// extension both compilers have long accepted, without trouble.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
template <typename Char, Char... Cs>
constexpr std::string_view operator""_cp() {
  static_assert(std::is_same_v<Char, char>, "_cp takes plain string literals");
  using C = cp437::detail::Converted<cp437::detail::Utf8Lit(cp437::detail::spelled<Cs...>)>;
  return std::string_view(C::bytes.data(), C::size);
}
#pragma clang diagnostic pop
#else
template <cp437::detail::Utf8Lit S>
constexpr std::string_view operator""_cp() {
  using C = cp437::detail::Converted<S>;
  return std::string_view(C::bytes.data(), C::size);
}
#endif
}  // namespace zk
