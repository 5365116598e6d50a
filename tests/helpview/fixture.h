// Help files for the viewer's tests, written byte by byte so that every
// field (and every fault) is under the test's control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screenkit/kit.h"

namespace zk::test {

inline const std::string helpSignature =
    std::string("Quellborn Textdatei-Format   Kennung V2.0  ") + "\x0D\x0A\x07\x1A";

struct RawTopic {
  std::string name;
  std::string title;
  std::vector<std::string> lines;  // stored line bytes
};

// A link record: 00, length, text, 2-byte topic.
inline std::string link(const std::string& text, int target) {
  std::string s(1, '\0');
  s += static_cast<char>(text.size());
  s += text;
  s += static_cast<char>(target & 0xFF);
  s += static_cast<char>(target >> 8);
  return s;
}

inline std::string buildHelp(int width, const std::vector<RawTopic>& topics) {
  std::string dir, body;
  std::size_t dirSize = 0;
  for (const auto& t : topics) dirSize += 1 + t.name.size() + 4 + 1;
  for (const auto& t : topics) {
    uint32_t off = static_cast<uint32_t>(50 + dirSize + body.size());
    dir += static_cast<char>(t.name.size());
    dir += t.name;
    for (int k = 0; k < 4; ++k) dir += static_cast<char>((off >> (8 * k)) & 0xFF);
    dir += static_cast<char>(t.lines.size());
    body += static_cast<char>(t.title.size());
    body += t.title;
    for (const auto& l : t.lines) {
      body += static_cast<char>(l.size());
      body += l;
    }
  }
  std::string out = helpSignature;
  out += static_cast<char>(width);
  int highest = static_cast<int>(topics.size()) - 1;
  out += static_cast<char>(highest & 0xFF);
  out += static_cast<char>(highest >> 8);
  return out + dir + body;
}

// Topic with `n` lines "Zeile 1" ... "Zeile n".
inline RawTopic numbered(const std::string& name, int n) {
  RawTopic t{name, "Titel " + name, {}};
  for (int i = 1; i <= n; ++i) t.lines.push_back("Zeile " + std::to_string(i));
  return t;
}

}  // namespace zk::test
