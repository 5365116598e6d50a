// The host the program runs on: a real terminal or the headless test host.
// It shows the screen, delivers keys, owns the printer and the disk view.
#pragma once

#include <optional>

#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace zk {

class Host {
 public:
  virtual ~Host() = default;

  // A key the user has already typed, without waiting; nothing if none.
  virtual std::optional<KeyPress> poll() = 0;
  // Shows the screen, then blocks until a key arrives (never spins). Throws
  // Quit when the host was asked to end the program.
  virtual KeyPress wait(const Screen& screen) = 0;
  // Shows the screen without waiting (used at the end of the program).
  virtual void present(const Screen&) {}
  virtual void beep() {}

  virtual Printer& printer() = 0;
  virtual Disk& disk() = 0;

  // Colours the display can show: 16 or more, 8, or 0 for monochrome.
  virtual int colours() const { return 16; }

  // Throws Quit when the host was asked to end the program. Long work that
  // waits for no key (a search through a large file) calls it now and then,
  // so that the request is acted on at once.
  virtual void checkQuit() {}
};

}  // namespace zk
