// Field texts and records as the program's input forms leave them: every
// field padded to its mask width. Shared by the data-file, training and tour
// tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zk::test {

// s with blanks after it up to n characters (cut when longer).
inline std::string pad(std::string_view s, std::size_t n) {
  std::string out(s);
  out.resize(n, ' ');
  return out;
}

// A line typed to the last position of a field `width` wide, ending in
// `tail`: a search term must not find text that runs across two such lines.
inline std::string filled(std::string_view tail, std::size_t width) {
  return std::string(width - tail.size(), '-') + std::string(tail);
}

// The mask widths of the tour form's 15 fields.
inline constexpr int tourwidths[15] = {52, 52, 52, 52, 5, 15, 52, 52, 52, 52, 47, 47, 47, 47, 52};

// Fields padded to their mask widths: left-aligned texts get blanks after,
// the two right-aligned ones (length, date ridden) blanks before.
inline std::vector<std::string> tourrecord(std::vector<std::string> fields) {
  fields.resize(15);
  for (std::size_t i = 0; i < 15; ++i) {
    auto& f = fields[i];
    auto w = static_cast<std::size_t>(tourwidths[i]);
    if (f.size() >= w) continue;
    if (i == 4 || i == 5)
      f.insert(0, w - f.size(), ' ');
    else
      f.resize(w, ' ');
  }
  return fields;
}

// Every field double-quoted, separated by commas, the record ended by CR LF.
inline std::string quotedrecord(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += '"' + fields[i] + '"';
  }
  return out + "\r\n";
}

}  // namespace zk::test
