// The FIT decoder under a fuzzer: any bytes at all are decoded, and every
// activity found is made into a training record and checked against the
// limits of a ride, so that each value goes through every conversion the
// import makes. Nothing may crash, hang or reach undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "import/activity.h"
#include "import/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zk::importer;
  const Decoded d = decodeFit(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const Activity& a : d.activities) {
    recordFields(a, "Fuzz", std::nullopt, "fuzz");
    impossible(a, 1717236000);
  }
  return 0;
}
