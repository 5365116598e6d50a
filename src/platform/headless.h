// The program without a terminal: an in-memory screen, a scripted key queue
// and a captured printer. Running out of keys at a key wait ends the run with
// ScriptExhausted (carrying the screen) instead of hanging.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"

namespace zk {

struct ScriptExhausted {
  std::string screen;  // the screen as UTF-8 lines when the keys ran out
};

class CapturePrinter : public Printer {
 public:
  void put(uint8_t b) override;
  std::string bytes;
  int failWith = 0;    // error number raised by the next byte, if not 0
  int failAfter = -1;  // bytes accepted before failing (-1: fail at once)
};

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(const std::filesystem::path& cwd = std::filesystem::current_path(),
                        std::string_view drives = {});

  // Appends keys to the script (see parseKeys; "{Ahead}" marks type-ahead).
  void keys(std::string_view script);
  std::size_t keysLeft() const { return script_.size(); }

  std::optional<KeyPress> poll() override;
  KeyPress wait(const Screen& screen) override;
  void beep() override { ++beeps; }
  Printer& printer() override { return printer_; }
  Disk& disk() override { return disk_; }
  int colours() const override { return colourCount; }
  // Counts the calls; throws Quit from call quitAt on (0: never).
  void checkQuit() override;

  CapturePrinter& capture() { return printer_; }
  int beeps = 0;
  int colourCount = 16;
  int waits = 0;  // how often the program blocked for a key
  int quitChecks = 0;
  int quitAt = 0;

 private:
  struct Scripted {
    KeyWord word;
    bool ahead;
  };
  std::deque<Scripted> script_;
  CapturePrinter printer_;
  Disk disk_;
};

}  // namespace zk
