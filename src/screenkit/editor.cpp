// The editors: lineedit (segments under an input mask), editfields (a form of
// lineedit fields) and inputbox (a framed box with a mask-free editor).
#include "screenkit/editor.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

constexpr std::size_t maxLength = 255;  // edit buffer size
constexpr std::size_t maxSegments = 15;

constexpr uint8_t ctrlR = 18, ctrlU = 21, ctrlY = 25;
constexpr uint8_t chBackspace = 8, chEnter = 13, chEsc = 27;

// A key to be entered as a character: printable, or typed with Alt.
// Alt + a letter key arrives with character code 0: that is a command key,
// never a character, or a NUL byte would end up in the text.
bool isCharacter(const KeyPress& k) {
  return charOf(k.word) >= 32 || ((k.shift & shiftAlt) != 0 && charOf(k.word) != 0);
}

// A function or cursor key (character code 0) with this scan code.
bool isScan(const KeyPress& k, uint8_t sc) { return charOf(k.word) == 0 && scanOf(k.word) == sc; }

bool isCode(const KeyPress& k, uint8_t ch) { return charOf(k.word) == ch; }

bool editable(char m) {
  switch (m) {
    case 'l':
    case 'L':
    case 'r':
    case 'R':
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
    case 'L':
    case 'R':
    case 'C':
    case 'X': return capital(c);
    case '#':
    case '@': return (c >= '0' && c <= '9') || c == '-' ? c : -1;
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

// Position behind the last non-blank character of s.
int behindLast(std::string_view s) {
  auto i = s.find_last_not_of(' ');
  return i == std::string_view::npos ? 0 : static_cast<int>(i) + 1;
}

std::string_view trimmed(std::string_view s) {
  auto a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  auto b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

int wordRight(std::string_view s, int p) {
  int n = static_cast<int>(s.size());
  int limit = behindLast(s);
  if (p >= limit) return p;
  int q = p;
  while (q < n && s[static_cast<std::size_t>(q)] != ' ') ++q;
  while (q < n && s[static_cast<std::size_t>(q)] == ' ') ++q;
  return std::min(q, limit);
}

int wordLeft(std::string_view s, int p) {
  if (p <= 1) return 0;
  int q = p - 1;
  while (q > 0 && s[static_cast<std::size_t>(q)] == ' ') --q;
  while (q > 0 && s[static_cast<std::size_t>(q - 1)] != ' ') --q;
  return q;
}

// Inserts (or overwrites) c at p; in insert mode the last character is lost.
void enter(std::string& s, int p, uint8_t c, bool insert) {
  auto i = static_cast<std::size_t>(p);
  if (insert) {
    s.insert(i, 1, static_cast<char>(c));
    s.pop_back();
  } else {
    s[i] = static_cast<char>(c);
  }
}

// Deletes the character at p; a blank enters at the end.
void remove(std::string& s, int p) {
  s.erase(static_cast<std::size_t>(p), 1);
  s.push_back(' ');
}

// Scan lines 13-14 while an editor runs; the previous shape comes back on
// every way out, the F10 abort included.
class EditCursor {
 public:
  explicit EditCursor(Screen& s) : s_(s), start_(s.cursorStart), end_(s.cursorEnd) {
    s_.cursorStart = 13;
    s_.cursorEnd = 14;
  }
  ~EditCursor() {
    s_.cursorStart = start_;
    s_.cursorEnd = end_;
  }
  EditCursor(const EditCursor&) = delete;
  EditCursor& operator=(const EditCursor&) = delete;

 private:
  Screen& s_;
  uint8_t start_, end_;
};

// Keys taken since an edit began. The edit starts with a single End in the
// key ring (type-ahead is dropped); when the user's first key is a character
// that is taken, the ring gets Ctrl-Y and that key again, so a typed value
// replaces the proposed one while cursor keys keep it.
class KeyCount {
 public:
  explicit KeyCount(Kit& kit) : kit_(kit) {
    keypressed(kit_);  // keys already typed reach the ring and are dropped with it
    stuffkeys(kit_, {key::end});
  }
  KeyPress take() {
    // Keys that did not fit back into the ring go first, before anything
    // the terminal still holds.
    while (!overflow_.empty() && !kit_.keyboard.full()) {
      kit_.keyboard.push(overflow_.front());
      overflow_.pop_front();
    }
    KeyPress k = getkey(kit_);
    ++taken_;
    return k;
  }
  // Called after a character was entered.
  void entered(const KeyPress& k) {
    if (taken_ != 2) return;
    // Keys typed after the first one (a fast typist, a paste) stay behind
    // the two: only type-ahead from before the edit is dropped. Pushed
    // directly so an Alt-typed character keeps its shift state.
    std::deque<KeyPress> keys{KeyPress{key::ctrl('Y'), 0}, k};
    while (auto w = kit_.keyboard.take()) keys.push_back(*w);
    for (const auto& b : overflow_) keys.push_back(b);
    overflow_.clear();
    while (!keys.empty() && !kit_.keyboard.full()) {
      kit_.keyboard.push(keys.front());
      keys.pop_front();
    }
    overflow_ = std::move(keys);  // the ring holds 15 keys; the rest waits here
  }

 private:
  Kit& kit_;
  int taken_ = 0;
  std::deque<KeyPress> overflow_;
};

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
    Screen& scr = kit_.screen;
    uint8_t before = scr.get(row_, col_).attr;
    showField(colour_);
    EditCursor cursor(scr);
    KeyCount keys(kit_);

    if (segs_.empty()) {
      // Nothing editable: characters are refused and the moving keys have
      // nowhere to go; any other key ends the edit as usual.
      scr.cursorRow = row_;
      scr.cursorCol = col_;
      for (;;) {
        KeyPress k = keys.take();
        if (isCharacter(k) || isScan(k, scan::left) || isScan(k, scan::right) || isScan(k, scan::home) ||
            isScan(k, scan::end) || isScan(k, scan::del) || isScan(k, scan::ins) || isScan(k, scan::ctrlLeft) ||
            isScan(k, scan::ctrlRight) || isCode(k, chBackspace) || isCode(k, ctrlR) || isCode(k, ctrlY))
          continue;
        showField(before);
        return k;
      }
    }

    int s = 1, p = 0;
    const int count = static_cast<int>(segs_.size());
    for (;;) {
      auto [k, q] = segment(keys, segs_[static_cast<std::size_t>(s - 1)], p);
      int next = s;
      if (isScan(k, scan::left)) {
        next = s - 1;
      } else if (isScan(k, scan::right)) {
        next = s + 1;
      } else if (isScan(k, scan::home)) {
        next = 1;
      } else if (isScan(k, scan::end)) {
        next = count;
      } else if (isCode(k, ctrlR)) {
        build(original_);
        showField(colour_);
        s = 1, p = 0;
        continue;
      } else if (isCode(k, ctrlY)) {
        blank();
        showField(colour_);
        s = 1, p = 0;
        continue;
      } else if (isPunct(charOf(k.word))) {
        next = s == 1 ? count : 1;
      } else {
        showField(before);
        return k;
      }
      next = std::clamp(next, 1, count);
      p = next != s ? 0 : q;
      s = next;
    }
  }

  std::string result() const { return buf_.substr(0, mask_.size()); }

 private:
  static bool isPunct(uint8_t c) { return c == ',' || c == '.' || c == '/' || c == '(' || c == ')'; }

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

  void showField(uint8_t attr) {
    for (std::size_t i = 0; i < mask_.size(); ++i)
      kit_.screen.put(row_, col_ + static_cast<int>(i), static_cast<uint8_t>(buf_[i]), attr);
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
      case '#':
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
      case '#': align(g, 'r'); return;
      case 'c':
      case 'C': align(g, 'c'); return;
      case '@': {
        for (int i = 0; i < g.len; ++i) {
          char& ch = buf_[static_cast<std::size_t>(g.start + i)];
          if (ch == ' ') ch = '0';
        }
        return;
      }
      default: return;
    }
  }

  void align(const Segment& g, char how) {
    auto n = static_cast<std::size_t>(g.len);
    std::string part = buf_.substr(static_cast<std::size_t>(g.start), n);
    std::string out;
    if (how == 'l') {  // leading blanks go, blanks fill the end
      auto a = part.find_first_not_of(' ');
      out = a == std::string::npos ? std::string() : part.substr(a);
      out.resize(n, ' ');
    } else if (how == 'r') {  // trailing blanks go, blanks fill the front
      out = part.substr(0, static_cast<std::size_t>(behindLast(part)));
      out.insert(0, n - out.size(), ' ');
    } else {
      std::string_view body = trimmed(part);
      out.assign((n - body.size()) / 2, ' ');
      out += body;
      out.resize(n, ' ');
    }
    buf_.replace(static_cast<std::size_t>(g.start), n, out);
  }

  struct Outcome {
    KeyPress key;
    int pos;
  };

  // Edits one segment from position p until a key it does not handle itself.
  Outcome segment(KeyCount& keys, const Segment& g, int p) {
    const int n = g.len;
    const char m = maskOf(g);
    bool insert = true;
    alignOnEntry(g);
    auto done = [&](KeyPress k) {
      alignOnExit(g);
      showSegment(g);
      return Outcome{k, p};
    };
    p = std::clamp(p, 0, n - 1);
    for (;;) {
      showSegment(g);
      kit_.screen.cursorRow = row_;
      kit_.screen.cursorCol = col_ + g.start + p;
      KeyPress k = keys.take();
      std::string seg = buf_.substr(static_cast<std::size_t>(g.start), static_cast<std::size_t>(n));
      bool moved = false;  // the range check applies
      uint8_t c = charOf(k.word);
      if ((m == '#' || m == '@') && isPunct(c)) return done(k);
      if (isCharacter(k)) {
        int v = accept(mask_[static_cast<std::size_t>(g.start + p)], c);
        if (v < 0) continue;
        enter(seg, p, static_cast<uint8_t>(v), insert);
        buf_.replace(static_cast<std::size_t>(g.start), static_cast<std::size_t>(n), seg);
        ++p;
        keys.entered(k);
        moved = true;
      } else if (isScan(k, scan::left)) {
        --p;
        moved = true;
      } else if (isScan(k, scan::right)) {
        ++p;
        moved = true;
      } else if (isScan(k, scan::home)) {
        p = 0;
        return done(k);
      } else if (isScan(k, scan::end)) {
        p = behindLast(seg);
        if (p < n) return done(k);
        moved = true;
      } else if (isScan(k, scan::del)) {
        remove(seg, p);
      } else if (isCode(k, chBackspace)) {
        if (p == 0) {
          --p;
          moved = true;
        } else {
          --p;
          remove(seg, p);
        }
      } else if (isScan(k, scan::ins)) {
        insert = !insert;
      } else if (isScan(k, scan::ctrlRight)) {
        p = std::min(wordRight(seg, p), n - 1);
      } else if (isScan(k, scan::ctrlLeft)) {
        p = wordLeft(seg, p);
      } else {
        return done(k);
      }
      buf_.replace(static_cast<std::size_t>(g.start), static_cast<std::size_t>(n), seg);
      if (moved) {
        if (p < 0) {
          p = 0;
          return done(KeyPress{key::left, 0});
        }
        if (p >= n) {
          p = n - 1;
          return done(KeyPress{key::right, 0});
        }
      }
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

// The mask-free editor of the input box: the field is the text itself, of
// which `shown` cells are on screen; a longer text scrolls under the cursor.
void simpleedit(Kit& kit, int row, int col, std::string& text, int shown) {
  Screen& scr = kit.screen;
  const int n = static_cast<int>(text.size());
  const int v = std::clamp(shown, 0, n);
  int first = 0;  // the text position in the field's first cell
  const std::string start = text;
  std::string t = text;
  const uint8_t attr = scr.get(row, col).attr;
  EditCursor cursor(scr);
  KeyCount keys(kit);
  bool insert = true;
  int p = 0;
  for (;;) {
    if (p < first) first = p;
    if (p >= first + v) first = p - v + 1;
    for (int i = 0; i < v; ++i)
      scr.put(row, col + i, static_cast<uint8_t>(t[static_cast<std::size_t>(first + i)]), attr);
    scr.cursorRow = row;
    scr.cursorCol = col + p - first;
    KeyPress k = keys.take();
    uint8_t c = charOf(k.word);
    bool alt = (k.shift & shiftAlt) != 0;
    bool character = (alt && c != 0) || c >= 32 ||
                     (c != 0 && c != chBackspace && c != chEnter && c != chEsc && c != ctrlY && c != ctrlU);
    if (character) {
      if (n == 0) continue;
      enter(t, p, c, insert);
      p = std::min(p + 1, n - 1);
      keys.entered(k);
    } else if (c == chEnter || c == chEsc) {
      break;
    } else if (c == chBackspace) {
      if (p > 0) remove(t, --p);
    } else if (c == ctrlY) {
      t.assign(static_cast<std::size_t>(n), ' ');
      p = 0;
    } else if (c == ctrlU) {
      t = start;
      p = 0;
    } else if (n == 0) {
      continue;
    } else if (isScan(k, scan::left)) {
      p = std::max(p - 1, 0);
    } else if (isScan(k, scan::right)) {
      p = std::min(p + 1, n - 1);
    } else if (isScan(k, scan::home)) {
      p = 0;
    } else if (isScan(k, scan::end)) {
      p = std::min(behindLast(t), n - 1);
    } else if (isScan(k, scan::del)) {
      remove(t, p);
    } else if (isScan(k, scan::ins)) {
      insert = !insert;
    } else if (isScan(k, scan::ctrlRight)) {
      p = std::min(wordRight(t, p), n - 1);
    } else if (isScan(k, scan::ctrlLeft)) {
      p = wordLeft(t, p);
    }
    // Other function and cursor keys are ignored.
  }
  text = t;
}

}  // namespace

uint8_t capital(uint8_t c) { return cp437::capital(c); }

void lineedit(Kit& kit, int row, int col, std::string_view mask, std::string& text, int colour) {
  if (mask.empty()) return;
  lineeditKey(kit, row, col, mask, text, colour);
}

void editfields(Kit& kit, int& field, std::span<const FieldPos> fields, std::span<std::string> texts, int colour) {
  const int count = static_cast<int>(std::min(fields.size(), texts.size()));
  if (count == 0) return;
  for (int i = 0; i < count; ++i) {
    const FieldPos& fp = fields[static_cast<std::size_t>(i)];
    std::string_view t = texts[static_cast<std::size_t>(i)];
    t = t.substr(0, std::min(fp.mask.size(), maxLength));  // keep to the field's width
    for (std::size_t j = 0; j < t.size(); ++j)
      kit.screen.putChar(fp.row, fp.col + static_cast<int>(j), static_cast<uint8_t>(t[j]));
  }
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
    if (exitKey(kit.editor.exitkeys, k.word)) break;
    if (isScan(k, scan::up)) {
      --f;
    } else if (isScan(k, scan::down)) {
      ++f;
    } else if (isScan(k, scan::pgup)) {
      f = 1;
    } else if (isScan(k, scan::pgdn)) {
      f = count;
    } else if (isCode(k, chEsc)) {
      break;
    } else if (isCode(k, chEnter)) {
      ++f;
    }
  }
  field = f;
}

void fieldkeys(Kit& kit, std::span<const uint8_t> keys) {
  kit.editor.exitkeys.fill(0);
  std::copy_n(keys.begin(), std::min(keys.size(), kit.editor.exitkeys.size()), kit.editor.exitkeys.begin());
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
  simpleedit(kit, row + 1, col + 2, text, shown);
  closewindow(kit);
}

}  // namespace zk
