// Placeholder until the tour collection lands.
#include "tours/tours.h"

namespace zk {
void tourinput(Kit&, int16_t&, std::string&) {}
void toursearch(Kit&, int16_t&, std::string&, int16_t&, std::array<std::string, 7>&, int16_t&) {}
void tourprint(Kit&, const std::vector<std::string>&) {}
}  // namespace zk
