#include "screenkit/sysserv.h"

#include "platform/cp437.h"

#include "platform/disk.h"

namespace zk {

std::string curdrive(Kit& kit) { return kit.host.disk().curdrive(); }

std::string curdir(Kit& kit) { return kit.host.disk().curdir(); }

void chdrive(Kit& kit, std::string_view drive) { kit.host.disk().chdrive(drive); }

// The real free space: a 32-bit product of the DOS figures would wrap on
// today's disks and show nonsense.
uint64_t diskfree(Kit& kit) { return kit.host.disk().freeBytes(); }

// The terminal's colours stand for the video adapter: 16 or more is a
// VGA-class display, a few colours a colour graphics adapter, none a
// monochrome adapter.
int adaptertype(Kit& kit) {
  if (kit.adapter < 0) {
    int n = kit.host.colours();
    kit.adapter = n >= 16 ? 4 : n > 0 ? 2 : 1;
  }
  return kit.adapter;
}

int monochrome(Kit& kit) { return adaptertype(kit) == 1 ? -1 : 0; }

int compare(std::string_view a, std::string_view b, int start, int count, int nocase) {
  // Positions beyond either text count as blanks, so nothing is read past
  // the end of a shorter string.
  auto at = [](std::string_view s, long i) -> uint8_t {
    return (i >= 1 && i <= static_cast<long>(s.size())) ? static_cast<uint8_t>(s[static_cast<std::size_t>(i - 1)])
                                                        : uint8_t{' '};
  };
  for (long i = start; i < static_cast<long>(start) + count; ++i) {
    uint8_t x = at(a, i), y = at(b, i);
    if (x == y) continue;
    if (nocase != 0 && (cp437::capital(x) == y || cp437::capital(y) == x)) continue;
    return 0;
  }
  return -1;
}

}  // namespace zk
