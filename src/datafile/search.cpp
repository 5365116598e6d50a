#include "datafile/search.h"

namespace zk {

std::string searchUpper(std::string_view s) {
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = searchCapitals[static_cast<unsigned char>(s[i])];
  return out;
}

bool fieldsHold(std::span<const std::string_view> fields, std::string_view raisedPart) {
  if (raisedPart.empty()) return false;
  std::string raised;
  for (std::string_view field : fields) {
    raised.resize(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) raised[i] = searchCapitals[static_cast<unsigned char>(field[i])];
    if (raised.find(raisedPart) != std::string::npos) return true;
  }
  return false;
}

}  // namespace zk
