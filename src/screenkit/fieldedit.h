// What every editor of the kit shares: the editing of one line of fixed
// width, the cursor shape while editing, the start of an edit with its End
// key, and the mask-free editor of the input box and the help search.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>

#include "platform/keys.h"
#include "screenkit/kit.h"

namespace zk {

// A key to be entered as a character: printable, or typed with Alt. Alt + a
// letter key arrives with character code 0: that is a command key, never a
// character, or a NUL byte would end up in the text.
bool isCharacter(const KeyPress& k);

// One line of fixed width being edited: the text, the cursor and insert
// mode. The cursor keys may move the cursor out of 0 ... width - 1; what
// that means is the business of the editor using the line.
class EditLine {
 public:
  explicit EditLine(std::string start) : text(std::move(start)) {}

  // What an editing key did to the line.
  enum class Effect { none, changed, moved, home, end };
  // Cursor keys, Home, End, Del, Backspace, Ins and Ctrl + cursor left and
  // right; any other key has no effect.
  Effect apply(const KeyPress& k);
  static bool isEditingKey(const KeyPress& k);

  // c at the cursor (in insert mode the rest moves right and the last
  // character is lost); the cursor moves on, past the end if need be.
  void type(uint8_t c);
  int width() const { return static_cast<int>(text.size()); }
  // The position behind the last non-blank character.
  int behindText() const;

  std::string text;
  int pos = 0;
  bool insert = true;

 private:
  void erase();
  int wordRight() const;
  int wordLeft() const;
};

// Scan lines 13-14 while an editor runs; the previous shape comes back on
// every way out, the F10 abort included.
class EditCursor {
 public:
  explicit EditCursor(Screen& s);
  ~EditCursor();
  EditCursor(const EditCursor&) = delete;
  EditCursor& operator=(const EditCursor&) = delete;

 private:
  Screen& s_;
  uint8_t start_, end_;
};

// The keys of one edit. The edit starts with a single End in the key ring
// (type-ahead is dropped). With typingReplaces, when the user's first key is
// a character that is taken, the ring gets Ctrl-Y and that key again, so a
// typed value replaces the proposed one while cursor keys keep it.
class EditKeys {
 public:
  EditKeys(Kit& kit, bool typingReplaces);
  KeyPress take();
  // Called after a character was entered.
  void entered(const KeyPress& k);

 private:
  Kit& kit_;
  const bool typingReplaces_;
  int taken_ = 0;
  std::deque<KeyPress> overflow_;  // keys that did not fit back into the ring
};

// The keys that end the mask-free editor: ENTER and ESC.
inline constexpr uint8_t enterOrEsc[] = {chr::enter, chr::esc};

// Where and how the mask-free editor shows its field.
struct PlainField {
  int row = 0, col = 0;
  int shown = 0;  // cells on screen; a longer text scrolls under the cursor
  uint8_t colour = 0;
  // Character codes that end the edit; every other control character but
  // Backspace, Ctrl-Y and Ctrl-U is entered as a character.
  std::span<const uint8_t> endKeys = enterOrEsc;
  bool typingReplaces = true;  // a first typed character replaces the text
};

// Edits text in place (its length is the field's width) until an end key;
// returns that key.
KeyPress simpleEdit(Kit& kit, const PlainField& field, std::string& text);

}  // namespace zk
