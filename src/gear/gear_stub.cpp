// Placeholder until the gear calculator lands.
#include "gear/gear.h"

namespace zk {
float development(int16_t, int16_t, int16_t) { return 0; }
float speed(float, int16_t) { return 0; }
void gearcalc(Kit&, int16_t&) {}
void geartable(Kit&, int&, int&, int, int, int, int, int, GearSet&) {}
void gearprint(Kit&, const GearSet&) {}
}  // namespace zk
