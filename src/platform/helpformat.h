// The ".hlp" help-file format, as the help compiler writes it and the viewer
// reads it. All numbers are little-endian, offsets count from the file's
// start:
//   header     the signature, W (1 byte: the width of a text line), the
//              highest topic number (2 bytes)
//   directory  one entry per topic, topic 0 first, back to back
//   topics     the title (length byte, bytes), then per line a length byte
//              and the stored line
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk::helpfile {

inline constexpr std::string_view signature = "Quellborn Textdatei-Format   Kennung V2.0  \x0D\x0A\x07\x1A";
static_assert(signature.size() == 47);
// The directory starts behind the signature, W and the highest topic number.
inline constexpr std::size_t headerSize = signature.size() + 1 + 2;

// What the viewer can show: W keeps the window and its shadow inside 80
// columns; its tables hold so many lines per topic and links per page.
inline constexpr int maxWidth = 74;
inline constexpr int maxName = 67;
inline constexpr int maxLines = 249;
inline constexpr int maxLinks = 166;
// A stored line, link records included, takes at most W + lineSlack bytes.
inline constexpr int lineSlack = 20;

// Bytes of a stored line with a meaning of their own.
inline constexpr uint8_t highlightByte = 0x7E;  // "~": highlight on or off
inline constexpr uint8_t tabByte = 0x09;
inline constexpr uint8_t linkByte = 0x00;  // then length, text, 2-byte topic

inline void appendNumber(std::string& out, uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

inline uint32_t readNumber(const uint8_t* bytes, int count) {
  uint32_t v = 0;
  for (int k = count - 1; k >= 0; --k) v = v << 8 | bytes[k];
  return v;
}

// A length byte and the bytes: names, titles and stored lines.
inline void appendCounted(std::string& out, std::string_view bytes) {
  out += static_cast<char>(bytes.size());
  out += bytes;
}

struct Header {
  int width = 0;
  int highest = 0;  // highest topic number
};

inline std::string header(const Header& h) {
  std::string out(signature);
  appendNumber(out, static_cast<uint64_t>(h.width), 1);
  appendNumber(out, static_cast<uint64_t>(h.highest), 2);
  return out;
}

// The header's fields from the file's first headerSize bytes; nothing when
// the signature differs.
inline std::optional<Header> readHeader(std::string_view bytes) {
  if (bytes.size() < headerSize || bytes.substr(0, signature.size()) != signature) return std::nullopt;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + signature.size();
  return Header{static_cast<int>(p[0]), static_cast<int>(readNumber(p + 1, 2))};
}

// One directory entry: the name (counted), the 32-bit offset of the topic,
// the number of its lines (1 byte).
struct DirEntry {
  std::string name;
  uint32_t offset = 0;
  int lines = 0;
};

inline constexpr std::size_t entrySize(std::size_t nameLength) { return 1 + nameLength + 4 + 1; }

inline std::string entry(std::string_view name, uint64_t offset, int lines) {
  std::string out;
  appendCounted(out, name);
  appendNumber(out, offset, 4);
  appendNumber(out, static_cast<uint64_t>(lines), 1);
  return out;
}

// Reads one entry through read(buffer, count), which gives false when the
// bytes are not there.
template <typename Read>
bool readEntry(Read&& read, DirEntry& e) {
  uint8_t length = 0, lines = 0;
  uint8_t offset[4];
  if (!read(&length, 1)) return false;
  e.name.resize(length);
  if (!read(e.name.data(), length) || !read(offset, 4) || !read(&lines, 1)) return false;
  e.offset = readNumber(offset, 4);
  e.lines = lines;
  return true;
}

inline std::string linkRecord(std::string_view text, int target) {
  std::string out(1, static_cast<char>(linkByte));
  appendCounted(out, text);
  appendNumber(out, static_cast<uint64_t>(target), 2);
  return out;
}

// Topic names are searched in capitals: a-z and the umlauts ä, ö, ü are
// raised, nothing else (unlike the editors' capitals).
constexpr uint8_t searchCapital(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c == 0x84) return 0x8E;  // ä
  if (c == 0x94) return 0x99;  // ö
  if (c == 0x81) return 0x9A;  // ü
  return c;
}

inline std::string searchCapitals(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(searchCapital(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace zk::helpfile
