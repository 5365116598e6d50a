// Placeholder until the data-file syntax lands.
#include "training/datafile.h"

namespace zk {
// Every reader here sees an empty file: atend reports the end at once, readfield gives nothing,
// and readrecord gives n empty fields. Figures read as 0, and neither names nor save names ever
// match.
std::string readfield(InFile&) { return {}; }
bool atend(InFile&) { return true; }
std::vector<std::string> readrecord(InFile&, int n) { return std::vector<std::string>(static_cast<std::size_t>(n)); }
void saverecord(const Disk&, std::string_view, const std::vector<std::string>&) {}
std::string encoderecord(const std::vector<std::string>&) { return {}; }
float fieldvalue(std::string_view) { return 0; }
bool namematch(std::string_view, std::string_view) { return false; }
bool fitsavename(Kit&, std::string&, std::string_view) { return false; }
}  // namespace zk
