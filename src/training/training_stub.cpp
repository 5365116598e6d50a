// Placeholder until the training log lands.
#include "training/training.h"

namespace zk {
void traininput(Kit&, int16_t&, std::string&) {}
void traineval(Kit&, std::string&, int16_t&, std::string&, int16_t&) {}
void trainprint(Kit&, std::string&, std::string&) {}
void trainhead(Kit&) {}
}  // namespace zk
