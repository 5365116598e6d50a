// Placeholder until the system services land.
#include "screenkit/sysserv.h"

namespace zk {
// The first four forward to the host's disk. The rest return fixed values for any input.
std::string curdrive(Kit& kit) { return kit.host.disk().curdrive(); }
std::string curdir(Kit& kit) { return kit.host.disk().curdir(); }
void chdrive(Kit& kit, std::string_view d) { kit.host.disk().chdrive(d); }
uint64_t diskfree(Kit& kit) { return kit.host.disk().freeBytes(); }
int adaptertype(Kit&) { return 4; }
int monochrome(Kit&) { return 0; }
// Ignores all its arguments and returns -1.
int compare(std::string_view, std::string_view, int, int, int) { return -1; }
}  // namespace zk
