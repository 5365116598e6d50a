// The training log: input form and evaluation.
#pragma once

#include <cstdint>
#include <string>

#include "screenkit/kit.h"

namespace zk {

void traininput(Kit& kit, int16_t& savenamed, std::string& savefile);
void traineval(Kit& kit, std::string& ridername, int16_t& fileloaded, std::string& loadedfile, int16_t& printeron);
void trainprint(Kit& kit, std::string& ridername, std::string& loadedfile);
void trainhead(Kit& kit);

}  // namespace zk
