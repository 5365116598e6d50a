// The German texts of the run-time error numbers: what the error window
// names, and the notices that refuse a thing before it becomes an error.
#pragma once

#include <string_view>

namespace zk {

// German text of a run-time error number ("" when it has none).
std::string_view errorText(int number);

}  // namespace zk
