#include "screenkit/sysserv.h"

#include "platform/disk.h"
#include "platform/text.h"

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
  return compareText(a, b, start, count, nocase);
}

}  // namespace zk
