#include "shell/helpscreens.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "forms/help.h"
#include "forms/printing.h"
#include "forms/prompts.h"
#include "platform/datafiles.h"
#include "platform/errors.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "screenkit/helpformat.h"

namespace zk {

void readmanual(Kit& kit) { showHelpFile(kit, 3, 21, "lesezhb.hlp", "Einleitung"); }

void farewell(Kit& kit) { showHelpFile(kit, 3, 21, "reclame.hlp", "Programme"); }

void tipstricks(Kit& kit) {
  drawframe(kit, " T I P S  &  T R I C K S  U M'S  Z I R K A N O ");
  showHelpFile(kit, 4, 20, "ziktips.hlp", "Allgemeines");
}

namespace {

// The manual's text starts in print column 4; a help line is at most 74
// columns wide, so every line ends before column 80.
constexpr int manualColumn = 4;

// A stored help line as the viewer shows it, without its colours: a "~" is
// a blank, a link is its text and a blank, a tab goes to the viewer's next
// stop (every link before it on the line moves the stops two columns to the
// left); nothing past `width` columns.
std::string plainHelpLine(std::string_view stored, std::size_t width) {
  std::string out;
  int links = 0;
  for (std::size_t i = 0; i < stored.size() && out.size() < width;) {
    const auto b = static_cast<uint8_t>(stored[i++]);
    if (b == helpfile::highlightByte) {
      out += ' ';
    } else if (b == helpfile::tabByte) {
      const int x = static_cast<int>(out.size());
      out.resize(static_cast<std::size_t>(x + 8 - ((x + 2 * links) % 8 + 8) % 8), ' ');
    } else if (b == helpfile::linkByte) {
      // A link record cut off ends the line, as on the screen.
      if (i >= stored.size()) break;
      const std::size_t k = static_cast<uint8_t>(stored[i++]);
      if (i + k + 2 > stored.size()) break;
      out.append(stored.substr(i, k)).append(" ");
      i += k + 2;
      ++links;
    } else {
      out += static_cast<char>(b);
    }
  }
  out.resize(std::min(out.size(), width));
  return std::string(trimRight(out));
}

struct ManualTopic {
  std::string title;
  std::vector<std::string> lines;
};

// Reads what a bounded read can get from a help file: false when the bytes
// are not there.
class HelpReader {
 public:
  explicit HelpReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {}
  bool ok() const { return static_cast<bool>(in_); }
  bool read(void* to, std::size_t n) {
    in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in_.gcount()) == n;
  }
  bool seek(uint64_t at) {
    in_.clear();
    return static_cast<bool>(in_.seekg(static_cast<std::streamoff>(at)));
  }
  // A length byte and that many bytes.
  bool counted(std::string& text) {
    uint8_t n = 0;
    text.assign(0, ' ');
    if (!read(&n, 1)) return false;
    text.resize(n);
    return read(text.data(), n);
  }

 private:
  std::ifstream in_;
};

// The directory: where each topic starts and how many lines it has, in the
// order the topics stand in the file. The capitals the help compiler adds
// for the search point to topics already listed. An entry that cannot be
// read ends the directory, as in the viewer.
std::vector<helpfile::DirEntry> topicsInFileOrder(HelpReader& in, int highest) {
  std::vector<helpfile::DirEntry> entries;
  auto read = [&](void* to, std::size_t n) { return in.read(to, n); };
  for (int t = 0; t <= highest; ++t) {
    helpfile::DirEntry e;
    if (!helpfile::readEntry(read, e)) break;
    entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  entries.erase(
      std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.offset == b.offset; }),
      entries.end());
  return entries;
}

// Every topic of the manual as plain text. Error 53 when the file is in none
// of the help folders, 62 when it is no help file; a topic cut off by the
// end of the file keeps the lines before the cut.
std::vector<ManualTopic> manualTopics(Kit& kit) {
  const auto path = findDataFile(kit.host.disk(), "lesezhb.hlp");
  if (!path) raise(err::fileNotFound);
  HelpReader in(*path);
  if (!in.ok()) raise(err::fileNotFound);
  std::string head(helpfile::headerSize, '\0');
  const auto header = in.read(head.data(), head.size()) ? helpfile::readHeader(head) : std::nullopt;
  if (!header || header->width > helpfile::maxWidth) raise(err::inputPastEnd);
  const auto width = static_cast<std::size_t>(header->width);
  std::vector<ManualTopic> topics;
  for (const auto& e : topicsInFileOrder(in, header->highest)) {
    ManualTopic topic;
    std::string stored;
    if (!in.seek(e.offset) || !in.counted(stored)) continue;
    topic.title = plainHelpLine(stored, width);
    for (int i = 0; i < std::min(e.lines, helpfile::maxLines) && in.counted(stored); ++i) {
      topic.lines.push_back(plainHelpLine(stored, width));
    }
    topics.push_back(std::move(topic));
  }
  return topics;
}

// The manual as a report: each topic under its title in bold with a rule,
// two empty lines between topics. A title never stands alone at the foot of
// a sheet: it goes on the next one with the first lines of its text.
void printTopics(PrintStream& out, const std::vector<ManualTopic>& topics) {
  out.lines(2);
  for (const auto& topic : topics) {
    const int first = static_cast<int>(std::min<std::size_t>(topic.lines.size(), 3));
    if (!out.fits(3 + first + 1)) out.newSheet();
    // Emphasis takes a column in the count but none on paper.
    printTitle(out, manualColumn + 1, topic.title, manualColumn, static_cast<int>(topic.title.size()));
    out.newline();
    for (const auto& line : topic.lines) {
      if (!line.empty()) out.tab(manualColumn);
      out.text(line);
      out.newline();
    }
    out.lines(2);
  }
  out.finish();
}

}  // namespace

void printManual(Kit& kit, int16_t printeron) {
  if (printeron == 0) {
    msgbox(kit, 6);
    return;
  }
  // Read first: a missing or broken manual is reported before the printer
  // is asked for.
  const auto topics = manualTopics(kit);
  printOnEnter(kit, [&] {
    PrintStream out(kit.host.printer());
    printTopics(out, topics);
  });
  kit.host.printer().endJob();
}

}  // namespace zk
