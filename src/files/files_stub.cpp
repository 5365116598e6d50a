// Placeholder until the file services land.
#include "files/files.h"

namespace zk {
void diskinfo(Kit&) {}
void changedir(Kit&) {}
void showfiles(Kit&) {}
void loadfile(Kit&, int16_t& fileloaded, std::string&, int16_t&, int16_t&) { fileloaded = 1; }
int askload(Kit&) { return 0; }
void pickfile(Kit&, int&, int&, int, int, int, int, int, int) {}
}  // namespace zk
