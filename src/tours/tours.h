// The tour collection: input form, search and printout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screenkit/kit.h"

namespace zk {

void tourinput(Kit& kit, int16_t& savenamed, std::string& savefile);
void toursearch(Kit& kit, const std::string& loadedfile, int16_t printeron,
                const std::array<std::string, 7>& searchcrit, int16_t searchfield);
void tourprint(Kit& kit, const std::vector<std::string>& record);
// The tours of the loaded file in a list, to correct or delete one.
void tourcorrect(Kit& kit, std::string& loadedfile);

}  // namespace zk
