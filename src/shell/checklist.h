// Tour checklists: the blank form, editing, saving and printing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screenkit/kit.h"

namespace zk {

void checkform(Kit& kit, int16_t printeron);
// A new checklist is saved under savefile, which may be mended to a
// checklist's name first.
void checklist(Kit& kit, int16_t printeron, const std::string& loadedfile, int16_t fileloaded, std::string& savefile,
               int16_t savenamed);
void checkprint(Kit& kit, int count, const std::string& listName, const std::string& tour,
                const std::vector<std::string>& items);  // items[k - 1] is item k
void checksave(Kit& kit, const std::string& file, const std::string& listName, const std::string& tour,
               const std::vector<std::string>& items, int count);

}  // namespace zk
