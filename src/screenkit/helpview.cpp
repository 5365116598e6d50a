// The help viewer. A help file is outside input: it may be truncated or
// damaged, so every read is checked against the file's real size and every
// table against its limit. The rule throughout is "show what can be shown and
// stop at the broken part":
//  - a short or wrong signature, or a line width W above 74, is refused with
//    kit error 21 (nothing is drawn);
//  - a directory entry that cannot be read ends the directory there (a topic
//    behind it counts as missing: empty title, no lines);
//  - a title or line whose bytes run past the end of the file ends the topic
//    with the lines read before it; more than 249 lines are cut at 249;
//  - a stored line longer than the W + 20 byte buffer is cut, and nothing is
//    drawn past column W;
//  - a link record cut off by the buffer's end ends the line; links beyond
//    the 166 of the link table are drawn as plain text and cannot be chosen;
//  - link targets above the highest topic number are not followed.
#include "screenkit/helpview.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/datafiles.h"
#include "platform/helpformat.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/fieldedit.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

using helpfile::DirEntry;

constexpr int lineTable = helpfile::maxLines + 1;  // offsets of lines 1 ... 249
constexpr int linkTable = helpfile::maxLinks;
constexpr int fieldWidth = 30;   // the search field
constexpr int searchCells = 39;  // its label and the field on the frame line

constexpr std::array<std::array<uint8_t, 9>, 5> presets{{
    {0x02, 0x31, 0xC4, 0x02, 0x3F, 0x30, 0x34, 0x7F, 0x31},
    {0x02, 0x70, 0xC4, 0x02, 0x7F, 0x70, 0x74, 0x0F, 0x71},
    {0x02, 0x17, 0xC4, 0x02, 0x1E, 0x17, 0x1B, 0xF0, 0x1F},
    {0x02, 0x80, 0xC4, 0x02, 0x8F, 0x80, 0x8C, 0x0F, 0x8B},
    {0x02, 0x07, 0xC4, 0x02, 0x0E, 0x07, 0x07, 0x70, 0x0F},
}};

// A read-only help file with bounds-checked positioned reads.
class HelpFile {
 public:
  explicit HelpFile(const std::filesystem::path& p) : f_(std::fopen(p.c_str(), "rb")) {
    if (f_ && std::fseek(f_, 0, SEEK_END) == 0) {
      long s = std::ftell(f_);
      size_ = s < 0 ? 0 : static_cast<uint64_t>(s);
      std::fseek(f_, 0, SEEK_SET);
    }
  }
  ~HelpFile() {
    if (f_) std::fclose(f_);
  }
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  bool ok() const { return f_ != nullptr; }
  uint64_t size() const { return size_; }
  uint64_t pos() const { return pos_; }
  bool seek(uint64_t at) {
    if (at > size_ || std::fseek(f_, static_cast<long>(at), SEEK_SET) != 0) return false;
    pos_ = at;
    return true;
  }
  // Reads exactly n bytes or fails (leaving the position undefined).
  bool read(void* buf, std::size_t n) {
    if (n > size_ - pos_) return false;
    if (n && std::fread(buf, 1, n, f_) != n) return false;
    pos_ += n;
    return true;
  }
  bool skip(uint64_t n) { return n <= size_ - pos_ && seek(pos_ + n); }
  bool byte(uint8_t& b) { return read(&b, 1); }

 private:
  std::FILE* f_;
  uint64_t size_ = 0, pos_ = 0;
};

struct Link {
  int row, col, len, target;
};

class Viewer {
 public:
  Viewer(Kit& kit, HelpFile& f, int width, int highest)
      : kit_(kit), f_(f), w_(width), highest_(highest), o_(kit.help.outfit) {
    top_ = kit.help.top;
    height_ = kit.help.height;
    left_ = (Screen::cols - w_ - 5) / 2 + 1;
    rows_ = height_ - 4 > 0 ? height_ - 4 : 0;
    lineOffsets_.resize(lineTable);
    buf_.resize(static_cast<std::size_t>(w_ + helpfile::lineSlack));
    links_.reserve(linkTable);
  }

  // Reads the directory entry by entry; calls fn(number, entry) until it
  // returns true. False when the entries ran out or could not be read.
  template <typename Fn>
  bool forEachEntry(Fn fn) {
    if (!f_.seek(helpfile::headerSize)) return false;
    auto read = [this](void* to, std::size_t n) { return f_.read(to, n); };
    for (int t = 0; t <= highest_; ++t) {
      DirEntry e;
      if (!helpfile::readEntry(read, e)) return false;
      if (fn(t, e)) return true;
    }
    return false;
  }

  int findTopic(std::string_view name, bool prefix) {
    int found = -1;
    forEachEntry([&](int t, const DirEntry& e) {
      bool hit = prefix ? std::string_view(e.name).starts_with(name) : e.name == name;
      if (hit) found = t;
      return hit;
    });
    return found;
  }

  void run(std::string_view startName) {
    int start = findTopic(startName, false);
    cur_ = {start < 0 ? 1 : start, 0, 1};
    openWindows();
    bool load = true;
    for (;;) {
      if (load) showTopic();
      showSelection();
      KeyPress k = getkey(kit_);
      if (k.word == key::esc) break;
      load = charOf(k.word) == 0 ? commandKey(scanOf(k.word)) : typedKey(k);
    }
    remember(cur_);
    closewindow(kit_);
    closewindow(kit_);
  }

  bool legend_ = false;

 private:
  struct Place {
    int topic, top, link;
  };

  // The help window, and row 25 saved under a window of colour 0.
  void openWindows() {
    openwindow(kit_, top_, left_, height_, w_ + 4, o_[1], o_[0], o_[3]);
    openwindow(kit_, 25, 1, 1, 80, 0, 0, 0);
    if (legend_) helplegend(kit_);
    for (int c = 0; c < w_ + 2; ++c) kit_.screen.put(top_ + 2, left_ + 1 + c, o_[2], o_[1]);
  }

  void showTopic() {
    loadTopic();
    drawTitle();
    cur_.top = clampTop(cur_.top);
    drawPage();
    clearkeys(kit_);
  }

  // A function or cursor key; true when another topic is to be shown.
  bool commandKey(uint8_t sc) {
    switch (sc) {
      case scan::right: select(sel() + 1); break;
      case scan::left:
      case scan::tab: select(sel() - 1); break;  // Shift + TAB
      case scan::down:
        if (perRow_) select(sel() + perRow_);
        break;
      case scan::up:
        if (perRow_) select(sel() - perRow_);
        break;
      case scan::home: select(1); break;
      case scan::end: select(static_cast<int>(links_.size())); break;
      case scan::pgdn: scroll(rows_); break;
      case scan::pgup: scroll(-rows_); break;
      case scan::f1: return go(0);
      case scan::altF1: return back();
      default: break;
    }
    return false;
  }

  // A key with a character code; true when another topic is to be shown.
  bool typedKey(const KeyPress& k) {
    const uint8_t ch = charOf(k.word), sc = scanOf(k.word);
    if (ch == '+' || (ch == '2' && sc == scan::down)) {  // Shift + keypad 2
      scroll(1);
    } else if (ch == '-' || (ch == '8' && sc == scan::up)) {
      scroll(-1);
    } else if (k.word == key::enter) {
      if (!links_.empty()) return go(links_[static_cast<std::size_t>(sel() - 1)].target);
    } else if (ch == chr::tab) {
      return back();
    } else if (ch >= 32) {
      return search(ch);
    }
    return false;
  }

  // The place that going back returns to.
  void remember(const Place& p) {
    kit_.help.prevTopic = p.topic;
    kit_.help.prevTopLine = p.top;
    kit_.help.prevLink = p.link;
  }

  int sel() const { return cur_.link; }

  int clampTop(int t) const {
    int highestTop = lines_ - rows_ > 0 ? lines_ - rows_ : 0;
    return t < 0 ? 0 : t > highestTop ? highestTop : t;
  }

  void loadTopic() {
    title_.clear();
    lines_ = 0;
    DirEntry entry;
    bool have = forEachEntry([&](int t, const DirEntry& e) {
      if (t != cur_.topic) return false;
      entry = e;
      return true;
    });
    if (!have || !f_.seek(entry.offset)) return;
    uint8_t tlen = 0;
    if (!f_.byte(tlen)) return;
    std::string t(tlen, ' ');
    if (!f_.read(t.data(), tlen)) return;
    title_ = std::move(t);
    int n = entry.lines < lineTable - 1 ? entry.lines : lineTable - 1;
    for (int i = 0; i < n; ++i) {
      uint64_t at = f_.pos();
      uint8_t len = 0;
      if (!f_.byte(len) || !f_.skip(len)) break;
      lineOffsets_[static_cast<std::size_t>(i)] = at;
      lines_ = i + 1;
    }
  }

  void drawTitle() {
    const uint8_t a = o_[4];
    for (int c = 0; c < w_ + 2; ++c) kit_.screen.put(top_ + 1, left_ + 1 + c, ' ', a);
    int x = 0;
    for (char ch : title_) {
      if (x >= w_) break;
      if (ch == '\t') {
        x += 8 - x % 8;
        continue;
      }
      // The title stands one column further in than the text.
      kit_.screen.put(top_ + 1, left_ + 3 + x, static_cast<uint8_t>(ch), a);
      ++x;
    }
  }

  void drawPage() {
    links_.clear();
    perRow_ = 0;
    shown_ = 0;
    bool readable = cur_.top < lines_ && f_.seek(lineOffsets_[static_cast<std::size_t>(cur_.top)]);
    for (int r = 0; r < rows_; ++r) {
      int line = cur_.top + r;
      int len = -1;
      if (readable && line < lines_) {
        uint8_t stored = 0;
        if (f_.byte(stored)) {
          std::size_t keep = stored < buf_.size() ? stored : buf_.size();
          if (f_.read(buf_.data(), keep) && f_.skip(stored - keep)) len = static_cast<int>(keep);
        }
        if (len < 0) readable = false;
      }
      drawLine(top_ + 3 + r, len < 0 ? 0 : len);
    }
  }

  // Where the next character of a text row goes, in which colour, and the
  // links met on the row so far.
  struct Pen {
    int row;
    uint8_t attr;
    int x = 0;
    int onRow = 0;
  };

  // Nothing is drawn past W columns.
  void put(Pen& pen, uint8_t ch, uint8_t attr) {
    if (pen.x < w_) kit_.screen.put(pen.row, left_ + 2 + pen.x, ch, attr);
    ++pen.x;
  }

  // The stored line in buf_[0, len) on a text row, padded with blanks in
  // the colour current at its end.
  void drawLine(int row, int len) {
    const uint8_t normal = o_[5], high = o_[6];
    Pen pen{row, normal};
    int i = 0;
    while (i < len && pen.x < w_) {
      uint8_t b = buf_[static_cast<std::size_t>(i++)];
      if (b == helpfile::highlightByte) {
        pen.attr = pen.attr == normal ? high : normal;
        put(pen, ' ', pen.attr);
      } else if (b == helpfile::tabByte) {
        int stop = pen.x + 8 - ((pen.x + 2 * pen.onRow) % 8 + 8) % 8;
        while (pen.x < stop) put(pen, ' ', pen.attr);
      } else if (b == helpfile::linkByte) {
        if (!drawLink(pen, i, len)) break;
      } else {
        put(pen, b, pen.attr);
      }
    }
    while (pen.x < w_) put(pen, ' ', pen.attr);
    if (pen.onRow > perRow_) perRow_ = pen.onRow;
  }

  // The link record behind a link byte, from buf_[i]: its text in the link
  // colour, then a blank in the normal colour, which the text goes on in.
  // False when the record is cut off: the line ends there.
  bool drawLink(Pen& pen, int& i, int len) {
    const uint8_t normal = o_[5];
    if (i >= len) return false;
    const int k = buf_[static_cast<std::size_t>(i++)];
    if (i + k + 2 > len) return false;
    const int target = static_cast<int>(helpfile::readNumber(&buf_[static_cast<std::size_t>(i + k)], 2));
    const bool listed = links_.size() < linkTable;  // the others are plain text
    const int col = pen.x;
    for (int j = 0; j < k; ++j) put(pen, buf_[static_cast<std::size_t>(i + j)], listed ? o_[8] : normal);
    i += k + 2;
    pen.attr = normal;
    put(pen, ' ', pen.attr);
    ++pen.onRow;
    if (listed) {
      int vis = col >= w_ ? 0 : (col + k > w_ ? w_ - col : k);
      links_.push_back(Link{pen.row, left_ + 2 + col, vis, target});
    }
    return true;
  }

  void paintLink(int index, uint8_t attr) {
    if (index < 1 || index > static_cast<int>(links_.size())) return;
    const Link& l = links_[static_cast<std::size_t>(index - 1)];
    for (int c = 0; c < l.len; ++c) kit_.screen.putAttr(l.row, l.col + c, attr);
  }

  void select(int n) {
    int count = static_cast<int>(links_.size());
    if (count == 0) return;
    cur_.link = n > count ? 1 : n < 1 ? count : n;
  }

  void showSelection() {
    if (links_.empty()) return;
    select(cur_.link);
    if (shown_ != cur_.link) paintLink(shown_, o_[8]);
    paintLink(cur_.link, o_[7]);
    shown_ = cur_.link;
  }

  void scroll(int by) {
    int t = clampTop(cur_.top + by);
    if (t == cur_.top) return;
    cur_.top = t;
    drawPage();
  }

  bool go(int topic) {
    if (topic < 0 || topic > highest_) return false;
    remember(cur_);
    cur_ = {topic, 0, 1};
    return true;
  }

  bool back() {
    const HelpState& h = kit_.help;
    if (h.prevTopic < 0 || h.prevTopic > highest_) return false;
    Place prev{h.prevTopic, h.prevTopLine, h.prevLink};
    remember(cur_);
    cur_ = prev;
    return true;
  }

  // The search field on the bottom frame row: "  Suche: " after a blank
  // searches a whole name, "  Finde: " after another character the start of
  // one. True when a topic was found.
  bool search(uint8_t first) {
    const int row = top_ + height_ - 1;
    const int labelCol = left_ + 2;
    std::vector<Cell> under;
    under.reserve(searchCells);
    for (int c = 0; c < searchCells; ++c) under.push_back(kit_.screen.get(row, labelCol + c));
    const bool full = first == ' ';
    putText(row, labelCol, full ? "  Suche: " : "  Finde: ", o_[5]);
    std::string text(fieldWidth, ' ');
    if (!full) text[0] = static_cast<char>(first);
    int found = -1;
    if (editSearch(row, left_ + 11, text)) {
      putText(row, labelCol, "moment.. ", o_[6]);
      const std::string name = helpfile::searchCapitals(trimRight(text));
      if (!name.empty()) found = findTopic(name, !full);
    }
    restoreFrame(row, under);
    return found >= 0 && go(found);
  }

  // The search text in the simple editor; a typed first character stays
  // (it opened the search). True when left with ENTER.
  bool editSearch(int row, int col, std::string& text) {
    Screen& scr = kit_.screen;
    const int oldRow = scr.cursorRow, oldCol = scr.cursorCol;
    PlainField field;
    field.row = row;
    field.col = col;
    field.shown = fieldWidth;
    field.colour = o_[7];
    field.typingReplaces = false;
    const KeyPress k = simpleEdit(kit_, field, text);
    scr.cursorRow = oldRow;
    scr.cursorCol = oldCol;
    return charOf(k.word) == chr::enter;
  }

  // The frame line comes back over the label and the field; cells past the
  // window (a very narrow help window) get back what lay there.
  void restoreFrame(int row, const std::vector<Cell>& under) {
    const Cell frame = kit_.screen.get(row, left_ + 1);
    const int labelCol = left_ + 2, rightFrame = left_ + w_ + 3;
    for (int c = 0; c < searchCells; ++c) {
      int col = labelCol + c;
      kit_.screen.putAt(Screen::index(row, col), col < rightFrame ? frame : under[static_cast<std::size_t>(c)]);
    }
  }

  void putText(int row, int col, std::string_view s, uint8_t attr) {
    for (char ch : s) kit_.screen.put(row, col++, static_cast<uint8_t>(ch), attr);
  }

  Kit& kit_;
  HelpFile& f_;
  const int w_, highest_;
  const std::array<uint8_t, 9> o_;
  int top_, height_, left_, rows_;

  std::vector<uint64_t> lineOffsets_;
  std::vector<uint8_t> buf_;
  std::vector<Link> links_;

  Place cur_{1, 0, 1};
  std::string title_;
  int lines_ = 0;
  int perRow_ = 0;
  int shown_ = 0;  // link painted as selected, 0 for none
};

}  // namespace

void help(Kit& kit, std::string_view file, std::string_view topic, int legend) {
  auto path = findDataFile(kit.host.disk(), file);
  if (!path) {
    kit.kitError = kiterr::helpFile;
    return;
  }
  HelpFile f(*path);
  if (!f.ok()) {
    kit.kitError = kiterr::helpFile;
    return;
  }
  std::string head(helpfile::headerSize, '\0');
  std::optional<helpfile::Header> h;
  if (f.read(head.data(), head.size())) h = helpfile::readHeader(head);
  if (!h || h->width > helpfile::maxWidth) {
    kit.kitError = kiterr::helpSignature;
    return;
  }
  std::unique_ptr<Viewer> v;
  try {
    v = std::make_unique<Viewer>(kit, f, h->width, h->highest);
  } catch (const std::bad_alloc&) {
    kit.kitError = kiterr::helpMemory;
    return;
  }
  v->legend_ = legend != 0;
  v->run(topic);
}

void helpoutfit(Kit& kit, int n) {
  if (n < 1 || n > 5) return;
  kit.help.outfit = presets[static_cast<std::size_t>(n - 1)];
}

void helpwindow(Kit& kit, int top, int height) {
  kit.help.top = top;
  kit.help.height = height;
}

void helplegend(Kit& kit) {
  const uint8_t a = kit.help.outfit[1], hi = kit.help.outfit[6];
  std::string text(" ^F1^-Index   ^\x18\x19 \x11--\x10^");
  text += "-Wählen   ^"_cp;
  text += "\x11\xC4\xBD^-Weiter   ^TAB^";
  text += "-Zurück   ^"_cp;
  text += "LEER^-Suche   ^ESC^-Beenden ";
  toggledLine(kit, 25, text, a, hi);
}

}  // namespace zk
