/*
 * Feeds the headless host from a key queue: keys() tags each key that follows {Ahead}, poll()
 * releases only tagged keys, and wait() takes any key in order.
 */
#include "platform/headless.h"

#include "platform/errors.h"

namespace zk {

void CapturePrinter::put(uint8_t b) {
  if (failWith != 0) {
    // With failAfter 2, two bytes are stored and the third raises failWith; with -1 the first byte
    // raises it.
    if (failAfter <= 0) raiseError(failWith);
    --failAfter;
  }
  bytes += static_cast<char>(b);
}

HeadlessHost::HeadlessHost(const std::filesystem::path& cwd, std::string_view drives) : disk_(cwd, drives) {}

void HeadlessHost::keys(std::string_view script) {
  bool ahead = false;
  for (KeyWord k : parseKeys(script)) {
    if (k == aheadMarker) {
      ahead = true;
      continue;
    }
    script_.push_back({k, ahead});
    ahead = false;
  }
}

std::optional<KeyPress> HeadlessHost::poll() {
  if (!script_.empty() && script_.front().ahead) {
    KeyPress k{script_.front().word, 0};
    script_.pop_front();
    return k;
  }
  return std::nullopt;
}

KeyPress HeadlessHost::wait(const Screen& screen) {
  ++waits;
  if (script_.empty()) throw ScriptExhausted{screen.dump()};
  KeyPress k{script_.front().word, 0};
  script_.pop_front();
  return k;
}

void HeadlessHost::checkQuit() {
  // The count rises on every call, so with quitAt 3 the third call and every later one throw.
  if (++quitChecks >= quitAt && quitAt > 0) throw Quit{};
}

}  // namespace zk
