// The host the program runs on: a real terminal or the headless test host.
// It shows the screen, delivers keys, owns the printer and the disk view.
#pragma once

#include <unistd.h>

#include <filesystem>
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

  // Replaces the running program by the program file at path. Returns only
  // when that fails, with the error number to report.
  virtual int handover(const std::filesystem::path& program) = 0;
};

// What every host checks before a hand-over: 0 when program is a file this
// process may execute, otherwise the error number to report.
inline int handoverCheck(const std::filesystem::path& program) {
  if (::access(program.c_str(), F_OK) != 0) return err::fileNotFound;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0) {
    return err::notExecutable;
  }
  return 0;
}

}  // namespace zk
