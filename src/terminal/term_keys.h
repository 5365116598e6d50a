// Terminal input to BIOS key words. Pure: it sees only what get_wch
// returned, so it can be checked without a terminal.
#pragma once

#include <vector>

#include "platform/keys.h"

namespace zk::term {

// One input unit as get_wch delivers it.
struct Input {
  bool keycode = false;  // a curses KEY_* code rather than a character
  int value = 0;         // the KEY_* code or the Unicode character
};

// Key codes that exist only as extended key names (kLFT5 ...) and are
// numbered by ncurses at start-up; -1 where the terminal has none.
struct ExtendedKeys {
  int ctrlLeft = -1, ctrlRight = -1, ctrlHome = -1, ctrlEnd = -1, ctrlPgup = -1, ctrlPgdn = -1;
};

// The key words for one input unit. `escaped` says that a lone ESC came just
// before it (Alt held on terminals that send Alt as an ESC prefix). Usually
// one key; two when the ESC does not combine (ESC, then the key itself);
// none for input the program has no key for.
std::vector<KeyPress> decode(Input in, bool escaped, const ExtendedKeys& ext = {});

// Sequences that some terminals send but their description may lack, with
// the curses key code to bind them to (defined only where still unbound).
struct Binding {
  const char* sequence;
  int keycode;
};
std::vector<Binding> extraBindings(const ExtendedKeys& ext);

}  // namespace zk::term
