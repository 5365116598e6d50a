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
#include "platform/helpformat.h"
#include "platform/printer.h"
#include "platform/text.h"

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

// The manual's help file, read a topic at a time.
class ManualFile {
 public:
  // Error 53 when the file is in none of the help folders, 62 when it is no
  // help file.
  explicit ManualFile(const Disk& disk);
  // Each topic in the order the topics stand in the file, one at a time. A
  // topic cut off by the end of the file keeps the lines before the cut.
  template <typename Fn>
  void forEachTopic(Fn fn);

 private:
  bool read(void* to, std::size_t n) {
    in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in_.gcount()) == n;
  }
  // A length byte and that many bytes.
  bool counted(std::string& text) {
    uint8_t n = 0;
    text.clear();
    if (!read(&n, 1)) return false;
    text.resize(n);
    return read(text.data(), n);
  }
  void readDirectory(int highest);

  std::ifstream in_;
  std::size_t width_ = 0;
  std::vector<helpfile::DirEntry> entries_;
};

ManualFile::ManualFile(const Disk& disk) {
  const auto path = findDataFile(disk, "lesezhb.hlp");
  if (path) in_.open(*path, std::ios::binary);
  if (!path || !in_) raiseError(err::fileNotFound);
  std::string head(helpfile::headerSize, '\0');
  const auto header = read(head.data(), head.size()) ? helpfile::readHeader(head) : std::nullopt;
  if (!header || header->width > helpfile::maxWidth) raiseError(err::inputPastEnd);
  width_ = static_cast<std::size_t>(header->width);
  readDirectory(header->highest);
}

// Where each topic starts and how many lines it has, in file order. The
// capitals the help compiler adds for the search point to topics already
// listed. An entry that cannot be read ends the directory, as in the viewer.
void ManualFile::readDirectory(int highest) {
  auto next = [&](void* to, std::size_t n) { return read(to, n); };
  for (int t = 0; t <= highest; ++t) {
    helpfile::DirEntry e;
    if (!helpfile::readEntry(next, e)) break;
    entries_.push_back(e);
  }
  auto byOffset = [](const auto& a, const auto& b) { return a.offset < b.offset; };
  auto sameOffset = [](const auto& a, const auto& b) { return a.offset == b.offset; };
  std::stable_sort(entries_.begin(), entries_.end(), byOffset);
  entries_.erase(std::unique(entries_.begin(), entries_.end(), sameOffset), entries_.end());
}

template <typename Fn>
void ManualFile::forEachTopic(Fn fn) {
  for (const auto& e : entries_) {
    in_.clear();
    ManualTopic topic;
    std::string stored;
    if (!in_.seekg(static_cast<std::streamoff>(e.offset)) || !counted(stored)) continue;
    topic.title = plainHelpLine(stored, width_);
    for (int i = 0; i < std::min(e.lines, helpfile::maxLines) && counted(stored); ++i) {
      topic.lines.push_back(plainHelpLine(stored, width_));
    }
    fn(topic);
  }
}

// One topic of the printed manual under its title in bold with a rule, two
// empty lines after it. A title never stands alone at the foot of a sheet:
// it goes on the next one with the first lines of its text.
void printTopic(PrintStream& out, const ManualTopic& topic) {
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

}  // namespace

void printManual(Kit& kit, int16_t printeron) {
  if (printeron == 0) {
    msgbox(kit, Notice::printerOff);
    return;
  }
  // Opened first: a missing or broken manual is reported before the
  // printer is asked for. The topics are read while they are printed.
  ManualFile manual(kit.host.disk());
  printOnEnter(kit, [&] {
    PrintStream out(kit.host.printer());
    out.lines(2);
    manual.forEachTopic([&](const ManualTopic& topic) { printTopic(out, topic); });
    out.finish();
  });
  kit.host.printer().endJob();
}

}  // namespace zk
