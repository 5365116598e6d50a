// Help files for the tests of the viewer, the compiler and the help screens,
// written byte by byte so that every field (and every fault) is under the
// test's control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/helpformat.h"
#include "screenkit/kit.h"

namespace zk::test {

inline const std::string helpSignature{helpfile::signature};

struct RawTopic {
  std::string name;
  std::string title;
  std::vector<std::string> lines;  // stored line bytes
};

// A link record: 00, length, text, 2-byte topic.
inline std::string link(const std::string& text, int target) { return helpfile::linkRecord(text, target); }

inline std::string buildHelp(int width, const std::vector<RawTopic>& topics) {
  std::string dir, body;
  std::size_t dirSize = 0;
  for (const auto& t : topics) dirSize += helpfile::entrySize(t.name.size());
  for (const auto& t : topics) {
    dir += helpfile::entry(t.name, helpfile::headerSize + dirSize + body.size(), static_cast<int>(t.lines.size()));
    helpfile::appendCounted(body, t.title);
    for (const auto& l : t.lines) helpfile::appendCounted(body, l);
  }
  return helpfile::header({width, static_cast<int>(topics.size()) - 1}) + dir + body;
}

// Topic with `n` lines "Zeile 1" ... "Zeile n".
inline RawTopic numbered(const std::string& name, int n) {
  RawTopic t{name, "Titel " + name, {}};
  for (int i = 1; i <= n; ++i) t.lines.push_back("Zeile " + std::to_string(i));
  return t;
}

}  // namespace zk::test
