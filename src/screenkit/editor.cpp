// The editors: lineedit (segments under an input mask), editfields (a form of
// lineedit fields) and inputbox (a framed box with the mask-free editor).
#include "screenkit/editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/fieldedit.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

constexpr std::size_t maxLength = 255;  // edit buffer size
constexpr std::size_t maxSegments = 15;

bool isCode(const KeyPress& k, uint8_t ch) { return charOf(k.word) == ch; }

bool editable(char m) {
  switch (m) {
    case 'l':
    case 'L':
    case 'r':
    case 'R':
    case 'n':
    case 'w':
    case 'c':
    case 'C':
    case 'x':
    case 'X':
    case '$':
    case '#':
    case '@':
    case '?': return true;
    default: return false;
  }
}

// The character to store for c typed under mask character m, or -1 when the
// mask refuses it.
int accept(char m, uint8_t c) {
  switch (m) {
    case 'l':
    case 'r':
    case 'c':
    case 'x':
    case '$': return c;
    // A number of the data forms: the decimal comma the keyboard offers is
    // stored as the point the values are read with.
    case 'n': return c == ',' ? '.' : c;
    case 'L':
    case 'R':
    case 'C':
    case 'X': return capital(c);
    case '#':
    case '@':
    case 'w': return (c >= '0' && c <= '9') || c == '-' ? c : -1;
    case '?':
      switch (c) {
        case 'j':
        case 'n':
        case 'y':
        case 'J':
        case 'N':
        case 'Y': return capital(c);
        default: return -1;
      }
    default: return -1;
  }
}

// In a number segment these jump between the first and the last segment.
bool isPunct(uint8_t c) { return c == ',' || c == '.' || c == '/' || c == '(' || c == ')'; }
// In a whole-number segment ("w") a decimal point or comma ends the edit:
// the caller is told that a fraction was meant, rather than losing it.
bool isDecimalMark(uint8_t c) { return c == ',' || c == '.'; }

// The range check of a segment: a cursor before its start leaves it to the
// left, one past its end to the right.
std::optional<KeyPress> leaves(EditLine& line) {
  if (line.pos < 0) {
    line.pos = 0;
    return KeyPress{key::left, 0};
  }
  if (line.pos >= line.width()) {
    line.pos = line.width() - 1;
    return KeyPress{key::right, 0};
  }
  return std::nullopt;
}

struct Segment {
  int start;
  int len;
};

class LineEditor {
 public:
  LineEditor(Kit& kit, int row, int col, std::string_view mask, std::string_view text, int colour)
      : kit_(kit),
        row_(row),
        col_(col),
        mask_(mask.substr(0, maxLength)),
        original_(text.substr(0, maxLength)),
        colour_(static_cast<uint8_t>(colour)) {
    build(original_);
  }

  // Runs the edit; returns the ending key. The buffer holds the result.
  KeyPress run() {
    const uint8_t before = kit_.screen.get(row_, col_).attr;
    showField(colour_);
    EditCursor cursor(kit_.screen);
    EditKeys keys(kit_, true);
    KeyPress k = segs_.empty() ? runWithoutSegments(keys) : runSegments(keys);
    showField(before);
    return k;
  }

  std::string result() const { return buf_.substr(0, mask_.size()); }

 private:
  // Nothing editable: characters are refused and the editing keys have
  // nowhere to go; any other key ends the edit as usual.
  KeyPress runWithoutSegments(EditKeys& keys) {
    placeCursor(0);
    for (;;) {
      KeyPress k = keys.take();
      if (!isCharacter(k) && !EditLine::isEditingKey(k) && !isCode(k, chr::ctrlR) && !isCode(k, chr::ctrlY)) return k;
    }
  }

  KeyPress runSegments(EditKeys& keys) {
    const int count = static_cast<int>(segs_.size());
    int s = 1, p = 0;
    for (;;) {
      auto [k, q] = segment(keys, segs_[static_cast<std::size_t>(s - 1)], p);
      if (startsOver(k)) {
        s = 1, p = 0;
        continue;
      }
      std::optional<int> next = nextSegment(k, s);
      if (!next) return k;
      const int n = std::clamp(*next, 1, count);
      p = n != s ? 0 : q;
      s = n;
    }
  }

  // Ctrl-R brings back the text the edit began with, Ctrl-Y blanks the
  // field; either way editing goes on in the first segment.
  bool startsOver(const KeyPress& k) {
    if (isCode(k, chr::ctrlR)) {
      build(original_);
    } else if (isCode(k, chr::ctrlY)) {
      blank();
    } else {
      return false;
    }
    showField(colour_);
    return true;
  }

  // The segment a key that left segment s leads to; nothing when the key
  // ends the edit.
  std::optional<int> nextSegment(const KeyPress& k, int s) const {
    const int count = static_cast<int>(segs_.size());
    const KeyWord w = k.word;
    if (isScan(w, scan::left)) return s - 1;
    if (isScan(w, scan::right)) return s + 1;
    if (isScan(w, scan::home)) return 1;
    if (isScan(w, scan::end)) return count;
    if (maskOf(segs_[static_cast<std::size_t>(s - 1)]) == 'w' && isDecimalMark(charOf(w))) return std::nullopt;
    if (isPunct(charOf(w))) return s == 1 ? count : 1;
    return std::nullopt;
  }

  void build(std::string_view text) {
    buf_.assign(maxLength, ' ');
    buf_.replace(0, std::min(text.size(), mask_.size()), text.substr(0, mask_.size()));
    literals();
    segs_.clear();
    for (std::size_t i = 0; i < mask_.size();) {
      if (!editable(mask_[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < mask_.size() && editable(mask_[j])) ++j;
      // Positions of runs beyond the segment limit stay as they are.
      if (segs_.size() < maxSegments) segs_.push_back({static_cast<int>(i), static_cast<int>(j - i)});
      i = j;
    }
  }

  void literals() {
    for (std::size_t i = 0; i < mask_.size(); ++i)
      if (!editable(mask_[i])) buf_[i] = mask_[i];
  }

  void blank() {
    std::fill(buf_.begin(), buf_.end(), ' ');
    literals();
  }

  void placeCursor(int at) {
    kit_.screen.cursorRow = row_;
    kit_.screen.cursorCol = col_ + at;
  }

  void showField(uint8_t attr) {
    for (std::size_t i = 0; i < mask_.size(); ++i)
      kit_.screen.put(row_, col_ + static_cast<int>(i), static_cast<uint8_t>(buf_[i]), attr);
  }

  std::string segmentText(const Segment& g) const {
    return buf_.substr(static_cast<std::size_t>(g.start), static_cast<std::size_t>(g.len));
  }

  void store(const Segment& g, std::string_view text) {
    buf_.replace(static_cast<std::size_t>(g.start), static_cast<std::size_t>(g.len), text);
  }

  void showSegment(const Segment& g) {
    uint8_t attr = kit_.screen.get(row_, col_ + g.start).attr;
    for (int i = 0; i < g.len; ++i)
      kit_.screen.put(row_, col_ + g.start + i, static_cast<uint8_t>(buf_[static_cast<std::size_t>(g.start + i)]),
                      attr);
  }

  char maskOf(const Segment& g) const { return mask_[static_cast<std::size_t>(g.start)]; }

  void alignOnEntry(const Segment& g) {
    switch (maskOf(g)) {
      case 'r':
      case 'R':
      case 'n':
      case '#':
      case 'w':
      case '@': return;
      default: align(g, 'l');
    }
  }

  void alignOnExit(const Segment& g) {
    switch (maskOf(g)) {
      case 'l':
      case 'L': align(g, 'l'); return;
      case 'r':
      case 'R':
      case 'n':
      case '#':
      case 'w': align(g, 'r'); return;
      case 'c':
      case 'C': align(g, 'c'); return;
      case '@': {
        std::string text = segmentText(g);
        std::replace(text.begin(), text.end(), ' ', '0');
        store(g, text);
        return;
      }
      default: return;
    }
  }

  // Left: leading blanks go, blanks fill the end; right: trailing blanks go,
  // blanks fill the front; centred: the text without blanks in the middle.
  void align(const Segment& g, char how) {
    const auto n = static_cast<std::size_t>(g.len);
    const std::string part = segmentText(g);
    const std::string_view body = how == 'r' ? trimRight(part) : trimBlanks(part);
    const std::size_t front = how == 'r' ? n - body.size() : how == 'c' ? (n - body.size()) / 2 : 0;
    std::string out(front, ' ');
    out += body;
    out.resize(n, ' ');
    store(g, out);
  }

  struct Outcome {
    KeyPress key;
    int pos;
  };

  // Edits one segment from position p until a key it does not handle itself.
  Outcome segment(EditKeys& keys, const Segment& g, int p) {
    alignOnEntry(g);
    EditLine line(segmentText(g));
    line.pos = std::clamp(p, 0, g.len - 1);
    for (;;) {
      showSegment(g);
      placeCursor(g.start + line.pos);
      const KeyPress k = keys.take();
      const std::optional<KeyPress> leaving = segmentKey(keys, g, line, k);
      store(g, line.text);
      if (leaving) {
        alignOnExit(g);
        showSegment(g);
        return {*leaving, line.pos};
      }
    }
  }

  // One key in a segment: the key that leaves the segment, or nothing.
  std::optional<KeyPress> segmentKey(EditKeys& keys, const Segment& g, EditLine& line, const KeyPress& k) {
    const uint8_t c = charOf(k.word);
    const char m = maskOf(g);
    if ((m == '#' || m == '@') && isPunct(c)) return k;
    if (m == 'w' && isDecimalMark(c)) return k;
    if (isCharacter(k)) {
      const int v = accept(mask_[static_cast<std::size_t>(g.start + line.pos)], c);
      if (v < 0) return std::nullopt;  // refused
      line.type(static_cast<uint8_t>(v));
      keys.entered(k);
      return leaves(line);
    }
    switch (line.apply(k)) {
      case EditLine::Effect::changed: return std::nullopt;
      case EditLine::Effect::moved: return leaves(line);
      // End behind the text of a full segment goes on to the next one.
      case EditLine::Effect::end: return line.pos < line.width() ? std::optional(k) : leaves(line);
      default: return k;
    }
  }

  Kit& kit_;
  int row_, col_;
  std::string_view mask_;
  std::string original_;
  uint8_t colour_;
  std::string buf_;
  std::vector<Segment> segs_;
};

KeyPress lineeditKey(Kit& kit, int row, int col, std::string_view mask, std::string& text, int colour) {
  LineEditor ed(kit, row, col, mask, text, colour);
  KeyPress k = ed.run();
  text = ed.result();
  return k;
}

bool exitKey(const std::array<uint8_t, 50>& list, KeyWord w) {
  uint8_t c = charOf(w), sc = scanOf(w);
  for (std::size_t i = 0; i < list.size(); i += 2) {
    if (c != 0 ? c == list[i] : sc == list[i + 1]) return true;
  }
  return false;
}

}  // namespace

uint8_t capital(uint8_t c) { return cp437::capital(c); }

void lineedit(Kit& kit, int row, int col, std::string_view mask, std::string& text, int colour) {
  if (mask.empty()) return;
  lineeditKey(kit, row, col, mask, text, colour);
}

namespace {

// The texts of all fields, characters only: the screen's attributes stay.
void writeTexts(Kit& kit, std::span<const FieldPos> fields, std::span<std::string> texts, int count) {
  for (int i = 0; i < count; ++i) {
    const FieldPos& fp = fields[static_cast<std::size_t>(i)];
    std::string_view t = texts[static_cast<std::size_t>(i)];
    t = t.substr(0, std::min(fp.mask.size(), maxLength));  // keep to the field's width
    for (std::size_t j = 0; j < t.size(); ++j)
      kit.screen.putChar(fp.row, fp.col + static_cast<int>(j), static_cast<uint8_t>(t[j]));
  }
}

// The field a key that ended field f leads to; nothing when it ends the form.
std::optional<int> nextField(Kit& kit, const KeyPress& k, int f, int count) {
  const KeyWord w = k.word;
  if (exitKey(kit.editor.exitKeys, w) || isCode(k, chr::esc)) return std::nullopt;
  if (isScan(w, scan::up)) return f - 1;
  if (isScan(w, scan::down)) return f + 1;
  if (isScan(w, scan::pgup)) return 1;
  if (isScan(w, scan::pgdn)) return count;
  if (isCode(k, chr::enter)) return f + 1;
  return f;  // any other key: the same field again
}

}  // namespace

void editfields(Kit& kit, int& field, std::span<const FieldPos> fields, std::span<std::string> texts, int colour) {
  const int count = static_cast<int>(std::min(fields.size(), texts.size()));
  if (count == 0) return;
  writeTexts(kit, fields, texts, count);
  int f = field;
  for (;;) {
    if (f < 1) f = count;
    if (f > count) f = 1;
    const FieldPos& fp = fields[static_cast<std::size_t>(f - 1)];
    KeyPress k;
    if (fp.mask.empty()) {
      k = getkey(kit);  // a field without a mask still needs a key to move on
    } else {
      k = lineeditKey(kit, fp.row, fp.col, fp.mask, texts[static_cast<std::size_t>(f - 1)], colour);
    }
    std::optional<int> next = nextField(kit, k, f, count);
    if (!next) break;
    f = *next;
  }
  field = f;
}

void fieldkeys(Kit& kit, std::span<const uint8_t> keys) {
  kit.editor.exitKeys.fill(0);
  std::copy_n(keys.begin(), std::min(keys.size(), kit.editor.exitKeys.size()), kit.editor.exitKeys.begin());
}

void inputbox(Kit& kit, int row, int col, std::string_view title, std::string& text) {
  inputbox(kit, row, col, title, text, static_cast<int>(std::min(text.size(), maxLength)));
}

void inputbox(Kit& kit, int row, int col, std::string_view title, std::string& text, int shown) {
  if (text.size() > maxLength) text.resize(maxLength);
  const int n = static_cast<int>(text.size());
  shown = std::clamp(shown, std::min(1, n), n);
  const auto& pal = kit.menu.palette;
  openwindow(kit, row, col, 3, shown + 4, pal[8], pal[7], pal[9]);
  wtitle(kit, 1, title, pal[12]);
  wcolour(kit, pal[11]);
  PlainField field;
  field.row = row + 1;
  field.col = col + 2;
  field.shown = shown;
  field.colour = kit.screen.get(field.row, field.col).attr;  // the box's field colour
  simpleEdit(kit, field, text);
  closewindow(kit);
}

}  // namespace zk
