// Placeholder until the checklists land.
#include "shell/checklist.h"

namespace zk {
// Every function here ignores its arguments and returns without effect.
void checkform(Kit&, int16_t&) {}
void checklist(Kit&, int16_t&, std::string&, int16_t&, std::string&, int16_t&) {}
// Nothing is printed or saved.
void checkprint(Kit&, int, const std::string&, const std::string&, const std::vector<std::string>&) {}
void checksave(Kit&, const std::string&, const std::string&, const std::string&, const std::vector<std::string>&,
               int) {}
}  // namespace zk
