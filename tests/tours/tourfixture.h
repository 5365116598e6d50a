// Tour records as the input form stores them, and a tour file written in the
// quoted field syntax, for the search and input scenarios.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zk::test {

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
