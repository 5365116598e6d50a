#include "screenkit/fieldedit.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/windows.h"

namespace zk {

bool isCharacter(const KeyPress& k) {
  return charOf(k.word) >= 32 || ((k.shift & shiftAlt) != 0 && charOf(k.word) != 0);
}

// --- EditLine ---

EditLine::Effect EditLine::apply(const KeyPress& k) {
  const KeyWord w = k.word;
  if (charOf(w) == chr::backspace) {
    if (pos == 0) {
      pos = -1;
      return Effect::moved;
    }
    --pos;
    erase();
    return Effect::changed;
  }
  if (charOf(w) != 0) return Effect::none;
  switch (scanOf(w)) {
    case scan::left: --pos; return Effect::moved;
    case scan::right: ++pos; return Effect::moved;
    case scan::home: pos = 0; return Effect::home;
    case scan::end: pos = behindText(); return Effect::end;
    case scan::del: erase(); return Effect::changed;
    case scan::ins: insert = !insert; return Effect::changed;
    case scan::ctrlRight: pos = std::min(wordRight(), width() - 1); return Effect::changed;
    case scan::ctrlLeft: pos = wordLeft(); return Effect::changed;
    default: return Effect::none;
  }
}

bool EditLine::isEditingKey(const KeyPress& k) {
  EditLine probe(" ");
  return probe.apply(k) != Effect::none;
}

void EditLine::type(uint8_t c) {
  auto i = static_cast<std::size_t>(pos);
  if (insert) {
    text.insert(i, 1, static_cast<char>(c));
    text.pop_back();
  } else {
    text[i] = static_cast<char>(c);
  }
  ++pos;
}

int EditLine::behindText() const { return static_cast<int>(trimRight(text).size()); }

// Deletes the character at the cursor; a blank enters at the end.
void EditLine::erase() {
  text.erase(static_cast<std::size_t>(pos), 1);
  text.push_back(' ');
}

// The first character of the next word (behind the next run of blanks), at
// most the position behind the text.
int EditLine::wordRight() const {
  const int limit = behindText();
  if (pos >= limit) return pos;
  int q = pos;
  while (q < width() && text[static_cast<std::size_t>(q)] != ' ') ++q;
  while (q < width() && text[static_cast<std::size_t>(q)] == ' ') ++q;
  return std::min(q, limit);
}

// The first character of the current or previous word.
int EditLine::wordLeft() const {
  if (pos <= 1) return 0;
  int q = pos - 1;
  while (q > 0 && text[static_cast<std::size_t>(q)] == ' ') --q;
  while (q > 0 && text[static_cast<std::size_t>(q - 1)] != ' ') --q;
  return q;
}

// --- EditCursor ---

EditCursor::EditCursor(Screen& s) : s_(s), start_(s.cursorStart), end_(s.cursorEnd) {
  s_.cursorStart = 13;
  s_.cursorEnd = 14;
}

EditCursor::~EditCursor() {
  s_.cursorStart = start_;
  s_.cursorEnd = end_;
}

// --- EditKeys ---

EditKeys::EditKeys(Kit& kit, bool typingReplaces) : kit_(kit), typingReplaces_(typingReplaces) {
  keyPressed(kit_);  // keys already typed reach the ring and are dropped with it
  stuffkeys(kit_, {key::end});
}

KeyPress EditKeys::take() {
  // Keys that did not fit back into the ring go first, before anything the
  // terminal still holds.
  while (!overflow_.empty() && !kit_.keyboard.full()) {
    kit_.keyboard.push(overflow_.front());
    overflow_.pop_front();
  }
  KeyPress k = getkey(kit_);
  ++taken_;
  return k;
}

void EditKeys::entered(const KeyPress& k) {
  if (!typingReplaces_ || taken_ != 2) return;
  // Keys typed after the first one (a fast typist, a paste) stay behind the
  // two: only type-ahead from before the edit is dropped. Pushed directly so
  // an Alt-typed character keeps its shift state.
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

// --- the mask-free editor ---

namespace {

bool isEndKey(const PlainField& f, uint8_t c) {
  return std::find(f.endKeys.begin(), f.endKeys.end(), c) != f.endKeys.end();
}

// Besides printable and Alt-typed keys, every control character that is no
// command of this editor is entered as it is.
bool entersAsCharacter(const PlainField& f, const KeyPress& k) {
  const uint8_t c = charOf(k.word);
  if (isCharacter(k)) return true;
  return c != 0 && c != chr::backspace && c != chr::ctrlY && c != chr::ctrlU && !isEndKey(f, c);
}

// Shows the part of the line around the cursor; `first` is the text
// position in the field's first cell.
void showPlain(Screen& scr, const PlainField& f, const EditLine& line, int& first) {
  const int shown = std::clamp(f.shown, 0, line.width());
  if (line.pos < first) first = line.pos;
  if (line.pos >= first + shown) first = line.pos - shown + 1;
  for (int i = 0; i < shown; ++i)
    scr.put(f.row, f.col + i, static_cast<uint8_t>(line.text[static_cast<std::size_t>(first + i)]), f.colour);
  scr.cursorRow = f.row;
  scr.cursorCol = f.col + line.pos - first;
}

// One key that does not end the edit; function keys and cursor keys other
// than the editing keys are ignored.
void plainKey(const PlainField& f, EditKeys& keys, EditLine& line, const KeyPress& k, const std::string& start) {
  const int n = line.width();
  if (n == 0) return;
  const uint8_t c = charOf(k.word);
  if (entersAsCharacter(f, k)) {
    line.type(c);
    line.pos = std::min(line.pos, n - 1);
    keys.entered(k);
  } else if (c == chr::ctrlY) {
    line.text.assign(static_cast<std::size_t>(n), ' ');
    line.pos = 0;
  } else if (c == chr::ctrlU) {
    line.text = start;
    line.pos = 0;
  } else {
    line.apply(k);
    line.pos = std::clamp(line.pos, 0, n - 1);
  }
}

}  // namespace

KeyPress simpleEdit(Kit& kit, const PlainField& field, std::string& text) {
  const std::string start = text;
  EditLine line(text);
  EditCursor cursor(kit.screen);
  EditKeys keys(kit, field.typingReplaces);
  int first = 0;
  for (;;) {
    showPlain(kit.screen, field, line, first);
    KeyPress k = keys.take();
    if (!entersAsCharacter(field, k) && isEndKey(field, charOf(k.word))) {
      text = line.text;
      return k;
    }
    plainKey(field, keys, line, k, start);
  }
}

}  // namespace zk
